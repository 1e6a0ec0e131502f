// SPDX-License-Identifier: MIT
// Note lists turned into exact Standard MIDI File bytes, and bad note lists refused
// with their line.
#include "make-midi/MidiWriter.h"
#include "make-midi/NoteList.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns note-list text into MIDI bytes and compares them with bytes worked out by hand. Make joins
// the two stages, ReadNoteList and then EncodeMidi, so a fault in either shows up as a byte
// difference. The refusal cases stop at the first stage and look at the line and text carried by
// NoteListError. The parameterised suites feed tables of cases to one test body each, and the
// final test rebuilds the tune kept in the source tree and compares it with the stored file.
Bytes Make(const std::string& noteList) {
    return makemidi::EncodeMidi(makemidi::ReadNoteList(noteList));
}

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector, not
// an error, so it surfaces as a mismatch in the comparison.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MidiFile, TinyNoteListGivesExactBytes) {
    // The & lets C4 start with C3 instead of after it. At 96 ticks a quarter C4 sounds from 0 to
    // 96 and again to 144, the rest runs to 192 and the chord to 240. C3 lasts four quarters, to
    // 384, so its note-off comes 384 - 240 = 144 ticks later: 1 * 128 + 16, written 0x81 0x10.
    const Bytes file = Make("division 96\n"
                            "time 3/4\n"
                            "tempo 120\n"
                            "track \"T\"\n"
                            "channel 2 program 10 volume 100\n"
                            "C3:w:90& C4:q:100 C4:e r:e E4+G4:e   # over a held C3\n");
    // Each event repeats its status byte; there is no running status. A chunk length counts the
    // bytes after itself: 8 + 7 + 4 = 19 for the first track, and 12 of set-up, nine note events
    // of 4, one of 5 and the 4-byte end, 57, for the second. Channels and programs count from 0 in
    // the file, so channel 2 gives 0x91 and program 10 gives 9.
    const Bytes expected{'M',  'T',  'h',  'd', 0,    0,    0,    6,
                         0,    1,    0,    2,   0,    96, // format 1, 2 tracks, 96 a quarter
                         'M',  'T',  'r',  'k', 0,    0,    0,    19, //
                         0,    0xFF, 0x58, 4,   3,    2,    24,   8,  // 3/4, a click a quarter
                         0,    0xFF, 0x51, 3,   0x07, 0xA1, 0x20,     // 500000 us a quarter
                         0,    0xFF, 0x2F, 0,                         //
                         'M',  'T',  'r',  'k', 0,    0,    0,    57, //
                         0,    0xFF, 0x03, 1,   'T',                  // track name
                         0,    0xC1, 9,                               // program 10 on channel 2
                         0,    0xB1, 7,    100,                       // volume
                         0,    0x91, 48,   90,                        // C3 held
                         0,    0x91, 60,   100,                       // C4 with it
                         96,   0x81, 60,   64,                        // C4 off after a quarter,
                         0,    0x91, 60,   80,                        //   before it sounds again
                         48,   0x81, 60,   64,                        //
                         48,   0x91, 64,   80,                        // after the rest, the chord
                         0,    0x91, 67,   80,                        //   at the default velocity
                         48,   0x81, 64,   64,                        //
                         0,    0x81, 67,   64,                        //
                         0x81, 0x10, 0x81, 48,  64,                   // C3 off at 384, 144 later
                         0,    0xFF, 0x2F, 0};                        // the track ends with it
    EXPECT_EQ(file, expected);
}

struct DeltaCase {
    // Doubles as the delta under test, since a quarter note lasts this many ticks.
    int division;
    Bytes delta; // a quarter note's delta time as a variable-length quantity
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DeltaCase.
void PrintTo(const DeltaCase& c, std::ostream* out) {
    *out << "division " << c.division;
}

class DeltaTime : public testing::TestWithParam<DeltaCase> {};

TEST_P(DeltaTime, QuarterNoteDeltaIsEncodedAtTheEdgesOfEachLength) {
    const DeltaCase& c = GetParam();
    // The rest puts one quarter before the note-on and the note's length puts another before the
    // note-off, so the delta appears twice in the track.
    const Bytes file =
        Make("division " + std::to_string(c.division) + "\ntrack \"x\"\nchannel 1\nr:q C4:q\n");
    Bytes track{0, 0xFF, 0x03, 1, 'x'};
    track.insert(track.end(), c.delta.begin(), c.delta.end());
    track.insert(track.end(), {0x90, 60, 80});
    track.insert(track.end(), c.delta.begin(), c.delta.end());
    track.insert(track.end(), {0x80, 60, 64, 0, 0xFF, 0x2F, 0});

    // An assertion, because the indexing below relies on the size: 14 bytes of header, 12 for a
    // first track that holds just its end marker (8 + 4), and 8 for the head of the second track,
    // whose body therefore starts at 34.
    ASSERT_EQ(file.size(), 14U + 12U + 8U + track.size());
    EXPECT_EQ(file[12], c.division >> 8);
    EXPECT_EQ(file[13], c.division & 0xFF);
    // The low byte of the big-endian chunk length; enough by itself because the track is far
    // shorter than 256 bytes.
    EXPECT_EQ(file[33], track.size());
    EXPECT_EQ(Bytes(file.begin() + 34, file.end()), track);
}

// Each byte carries seven bits, with the top bit set on all but the last. 127 is the last value
// for one byte and 128 the first for two; 0x3FFF and 0x4000 are the same edge between two and
// three. 0x7FFF is the largest division in ticks a quarter, as the field's top bit selects another
// kind of timing.
INSTANTIATE_TEST_SUITE_P(VlqEdges, DeltaTime,
                         testing::Values(DeltaCase{127, {0x7F}}, DeltaCase{128, {0x81, 0x00}},
                                         DeltaCase{0x3FFF, {0xFF, 0x7F}},
                                         DeltaCase{0x4000, {0x81, 0x80, 0x00}},
                                         DeltaCase{0x7FFF, {0x81, 0xFF, 0x7F}}),
                         [](const testing::TestParamInfo<DeltaCase>& param) {
                             // GoogleTest takes letters, digits and underscores in a case name,
                             // and the names must differ within the suite.
                             return "Division" + std::to_string(param.param.division);
                         });

TEST(MidiFile, LongestDeltaTakesFourBytes) {
    // 2048 whole notes at 32767 a quarter: 0x0FFFE000 ticks, just under the 0x0FFFFFFF limit.
    const Bytes file = Make("division 32767\ntrack \"x\"\nr:w*2048\n");
    // A rest makes no event of its own, so its length lands in the delta of the end marker: the
    // name's last byte, four delta bytes, then FF 2F 00.
    const Bytes end(file.end() - 8, file.end());
    EXPECT_EQ(end, (Bytes{'x', 0xFF, 0xFF, 0xC0, 0x00, 0xFF, 0x2F, 0}));
}

struct BadCase {
    const char* noteList;
    int line;
    const char* message;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.noteList);
}

class BadNoteList : public testing::TestWithParam<BadCase> {};

TEST_P(BadNoteList, IsRefusedWithItsLine) {
    const BadCase& c = GetParam();
    try {
        makemidi::ReadNoteList(c.noteList);
        // Reached when nothing was thrown. An exception of another type passes the handler below
        // and GoogleTest reports it as a failure.
        FAIL() << "accepted: " << c.noteList;
    } catch (const makemidi::NoteListError& error) {
        EXPECT_EQ(error.Line(), c.line);
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

// The bar case leans on the defaults: a half note of 960 ticks means 480 a quarter, and four
// quarters make the bar of 1920. The longest-time case is one whole note past the limit: 2049 * 4
// * 32767 = 268558332, over 0x0FFFFFFF = 268435455.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadNoteList,
    testing::Values(
        BadCase{"track \"a\"\nchannel 1\n\nC4:q H4:q\n", 4,
                "line 4: unknown pitch 'H4' (write a name such as C4, F#5 or Bb2, or a note "
                "number 0 to 127)"},
        BadCase{"track \"a\"\nchannel 1\nC4:h |\nC4:w |\n", 3,
                "line 3: bar line 960 ticks into bar 1 (a bar is 1920 ticks)"},
        BadCase{"track \"a\"\nC4:q\n", 2,
                "line 2: set the channel before the first note, program or controller"},
        BadCase{"tempo 120\nC4:q\n", 2,
                "line 2: 'notes' belongs in a track: start one with track \"name\""},
        BadCase{"track \"a\"\ntempo 90\n", 2, "line 2: 'tempo' belongs before the first track"},
        BadCase{"track \"a\"\nchannel 17\n", 2,
                "line 2: a channel must be a whole number from 1 to 16, not '17'"},
        BadCase{"division 32767\ntrack \"a\"\nr:w*2049\n", 3,
                "line 3: the track runs past the longest time a MIDI file can hold"},
        BadCase{"track \"a\n", 1, "line 1: a quoted text is not closed"}));

TEST(MidiFile, BundledTuneIsWhatItsNoteListMakes) {
    std::ifstream in(TAVRO_SOURCE_DIR "/assets/src/music-notes.txt");
    const std::string notes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing note list reads as an empty string; stopping here tells that apart from a tune
    // that differs.
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(Make(notes), ReadFile(TAVRO_SOURCE_DIR "/assets/music.mid"))
        << "run scripts/make-music after editing assets/src/music-notes.txt";
}

} // namespace
