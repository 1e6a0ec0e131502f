// SPDX-License-Identifier: MIT
#include "music/MidiFile.h"

#include "MidiBuilder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace miditest;
using midi::ReadMidiFile;
using midi::Refusal;

namespace {

// 96 ticks a quarter at the default tempo: a tick is 500/96 ms.
constexpr std::uint16_t Ppq96 = 96;

// A note on at tick 0 and its note off 0x60 = 96 ticks later, which is one quarter at Ppq96. There
// is no End of Track: Track() adds one, while Chunk() leaves it out, and some cases rely on that.
Bytes NoteTrackEvents() {
    return {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x40};
}

} // namespace

// A file by name with the track count and the length in whole milliseconds that the reader must
// find.
struct RealFile {
    const char* name;
    std::uint16_t tracks;
    std::int64_t lengthMs;
};

class RealFiles : public testing::TestWithParam<RealFile> {};

TEST_P(RealFiles, AcceptedWithTheirLength) {
    const Bytes bytes = ReadBytes(OpenMsxFolder() / GetParam().name);
    // An empty result is taken to mean that the music package is not installed. The test fails
    // with that hint instead of a confusing NotMidi refusal.
    ASSERT_FALSE(bytes.empty()) << "install openttd-openmsx (scripts/install-deps)";
    const auto result = ReadMidiFile(bytes);
    ASSERT_EQ(result.refusal, Refusal::None);
    EXPECT_EQ(result.tune.format, 1);
    // trackCount and the list of tracks are separate results, so both are compared with the
    // expected number.
    EXPECT_EQ(result.tune.trackCount, GetParam().tracks);
    EXPECT_EQ(result.tune.tracks.size(), GetParam().tracks);
    EXPECT_EQ(result.tune.lengthMs, GetParam().lengthMs);
}

// Lengths agree with FluidSynth's own player to a few ms (FluidPlayerAgreesTest.cpp).
INSTANTIATE_TEST_SUITE_P(
    OpenMsx, RealFiles,
    testing::Values(
        RealFile{"5432gone_redfarn.mid", 6, 60001}, RealFile{"be_sharp_bw_redfarn.mid", 5, 139359},
        RealFile{"busy_schedule.mid", 17, 131646}, RealFile{"chemistry_lab.mid", 7, 129327},
        RealFile{"chuggachugga.mid", 7, 83868}, RealFile{"keep_on_rolling.mid", 12, 196153},
        RealFile{"linns_basket.mid", 8, 240125}, RealFile{"modern_motion.mid", 11, 154005},
        RealFile{"moo_redfarn.mid", 3, 146001}, RealFile{"run_for_your_life.mid", 6, 245646},
        RealFile{"train_filled_with_cash.mid", 5, 69888}, RealFile{"tttheme2.mid", 14, 103256}),
    [](const testing::TestParamInfo<RealFile>& param) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so the
        // extension is cut off at the dot: "tttheme2.mid" becomes "tttheme2". A new file needs a
        // name that fits this rule and differs from the others before its first dot.
        std::string name = param.param.name;
        return name.substr(0, name.find('.'));
    });

TEST(MidiFile, BundledTuneIsAccepted) {
    const Bytes bytes = ReadBytes(BundledTune());
    if (bytes.empty()) {
        // Skips where the installed files would fail: a missing bundled tune is tolerated, but one
        // that is present must be accepted and last between one and two minutes.
        GTEST_SKIP() << "no bundled tune yet";
    }
    const auto result = ReadMidiFile(bytes);
    ASSERT_EQ(result.refusal, Refusal::None);
    EXPECT_GE(result.tune.lengthMs, 60000);
    EXPECT_LE(result.tune.lengthMs, 120000);
}

// One broken input, the refusal it must get and the words that identify it when the check fails.
struct Damaged {
    const char* what;
    Bytes bytes;
    Refusal refusal;
};

TEST(MidiFile, DamagedFilesAreRefused) {
    const Bytes header = Header(1, 1, Ppq96);
    // Takes the track's bytes exactly as given, for cases where the End of Track itself is missing
    // or wrong, or where the data must stop in the middle of an event.
    auto withTrackData = [&](const Bytes& data) {
        Bytes file = header;
        Append(file, Chunk("MTrk", data));
        return file;
    };
    // Adds a proper End of Track through Track(), so the fault in the given events is the only one
    // in the file.
    auto withEvents = [&](const Bytes& events) {
        Bytes file = header;
        Append(file, Track(events));
        return file;
    };
    Bytes pastEnd = header;
    // The chunk announces 0x100 = 256 bytes, but only 4 follow. Those 4 form a valid End of Track,
    // so it is the length alone that is wrong.
    Append(pastEnd, Bytes{'M', 'T', 'r', 'k', 0x00, 0x00, 0x01, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    // Four bytes of seven bits each give 0x0FFFFFFF = 268435455 ticks. At 500/96 ms a tick that is
    // about 388 hours.
    const Bytes hugeDelta{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x64}; // the largest delta

    const std::vector<Damaged> cases = {
        {"empty", {}, Refusal::NotMidi},
        {"text", Bytes{'H', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'},
         Refusal::NotMidi},
        {"header of 5 bytes", Chunk("MThd", {0, 1, 0, 1, 0}), Refusal::BadHeader},
        {"header cut off", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, Refusal::BadHeader},
        {"format 3", File(3, Ppq96, {Track({})}), Refusal::BadFormat},
        {"zero tracks", Header(1, 0, Ppq96), Refusal::NoTracks},
        {"zero division", File(0, 0, {Track({})}), Refusal::BadDivision},
        {"23 frames a second", File(0, 0xE928, {Track({})}), Refusal::BadDivision},
        {"no ticks per frame", File(0, 0xE700, {Track({})}), Refusal::BadDivision},
        {"chunk length past the end", pastEnd, Refusal::ChunkPastEnd},
        {"second track's header cut off",
         [&] {
             Bytes file = File(1, Ppq96, {Track({})});
             // Byte 11 is the low byte of the header's track count: 4 bytes of type, 4 of length
             // and 2 of format come before the count's two bytes. File() wrote 1 there, and the
             // stub appended next is to be read as an announced second track.
             file[11] = 2;
             Append(file, {'M', 'T', 'r'});
             return file;
         }(),
         Refusal::ChunkPastEnd},
        {"fewer tracks than announced",
         [&] {
             Bytes file = Header(1, 2, Ppq96);
             Append(file, Track({}));
             // A chunk of unknown type does not count as a track, so one of the two announced is
             // still missing at the end of the file.
             Append(file, Chunk("XFIH", {1, 2, 3}));
             return file;
         }(),
         Refusal::MissingTracks},
        {"five-byte delta", withEvents({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x64}),
         Refusal::BadNumber},
        {"data byte first", withEvents({0x00, 0x3C, 0x64}), Refusal::NoRunningStatus},
        {"running status across a meta event",
         withEvents({0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x3C, 0x00}),
         Refusal::NoRunningStatus},
        {"running status across a sysex",
         withEvents({0x00, 0x90, 0x3C, 0x64, 0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3C, 0x00}),
         Refusal::NoRunningStatus},
        {"status as data byte", withEvents({0x00, 0x90, 0x3C, 0x80}), Refusal::BadDataByte},
        {"song position pointer", withEvents({0x00, 0xF2, 0x00, 0x00}), Refusal::BadStatus},
        {"timing clock", withEvents({0x00, 0xF8}), Refusal::BadStatus},
        {"tempo of 2 bytes", withEvents({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}),
         Refusal::BadMetaLength},
        {"end of track with data", withTrackData({0x00, 0xFF, 0x2F, 0x01, 0x00}),
         Refusal::BadMetaLength},
        {"tempo 0",
         [&] {
             // The delta of 0 comes first, since Tempo() returns only the meta event without the
             // time before it.
             Bytes events{0x00};
             Append(events, Tempo(0));
             return withEvents(events);
         }(),
         Refusal::BadTempo},
        {"no end of track", withTrackData(NoteTrackEvents()), Refusal::MissingEndOfTrack},
        {"note cut by the chunk end", withTrackData({0x00, 0x90, 0x3C}), Refusal::EventPastEnd},
        {"sysex longer than its track", withTrackData({0x00, 0xF0, 0x10, 0x01, 0x02}),
         Refusal::EventPastEnd},
        {"meta longer than its track", withTrackData({0x00, 0xFF, 0x01, 0x7F, 'a'}),
         Refusal::EventPastEnd},
        {"a delta of 388 hours", withEvents(hugeDelta), Refusal::TooLong},
        {"ticks past a signed 32-bit count",
         [&] {
             Bytes events;
             // Nine deltas add up to 2415919095 ticks, past 2147483647, while eight would give
             // 2147483640 and still fit. With 0x7FFF = 32767 ticks a quarter the whole lasts only
             // about ten hours at the default tempo, so the tick count is what this case puts to
             // the test.
             for (int i = 0; i < 9; ++i) {
                 Append(events, hugeDelta);
             }
             return File(0, 0x7FFF, {Track(events)});
         }(),
         Refusal::TooLong},
    };
    for (const Damaged& c : cases) {
        // Reads every case even after a mismatch, and the label tells which one failed.
        EXPECT_EQ(ReadMidiFile(c.bytes).refusal, c.refusal) << c.what;
    }
}

TEST(MidiFile, RealFileCutAnywhereIsRefused) {
    const Bytes whole = ReadBytes(OpenMsxFolder() / "moo_redfarn.mid");
    // Guards the cuts below: a missing file reads as empty, and taking 40 bytes of it would run
    // past its end.
    ASSERT_GT(whole.size(), 100u);
    // The refusal changes with the place of the cut. Up to 3 bytes the type is incomplete, at 10
    // the header is, at 14 the header is whole but no track follows, and from 18 on a track's
    // chunk header or its data is cut.
    const std::vector<std::pair<std::size_t, Refusal>> cuts = {
        {0, Refusal::NotMidi},
        {3, Refusal::NotMidi},
        {10, Refusal::BadHeader},
        {14, Refusal::MissingTracks},
        {18, Refusal::ChunkPastEnd},
        {40, Refusal::ChunkPastEnd},
        {whole.size() / 2, Refusal::ChunkPastEnd},
        {whole.size() - 1, Refusal::ChunkPastEnd},
    };
    for (const auto& [size, refusal] : cuts) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(ReadMidiFile(cut).refusal, refusal) << "cut at " << size;
    }
}

TEST(MidiFile, ToleratesWhatPlayersSkip) {
    // The header announces 8 bytes of data instead of the usual 6. The two extra ones must be
    // stepped over by the stated length, or the next chunk would be looked for in the wrong place.
    Bytes longHeader = Chunk("MThd", {0, 1, 0, 2, 0, Ppq96, 0xAA, 0xBB});
    Append(longHeader, Chunk("XFIH", {1, 2, 3}));
    Append(longHeader, Track(NoteTrackEvents()));
    Append(longHeader, Track({}));
    Append(longHeader, Chunk("MTrk", {0x00, 0xF8, 0x00})); // beyond the count: never read

    const auto result = ReadMidiFile(longHeader);
    ASSERT_EQ(result.refusal, Refusal::None);
    EXPECT_EQ(result.tune.trackCount, 2);
    ASSERT_EQ(result.tune.tracks.size(), 2u);
    // The offset points at the track's data, not at its chunk header: 8 + 8 bytes of long header,
    // 8 + 3 of the unknown chunk and 8 of this track's own header make 35.
    EXPECT_EQ(result.tune.tracks[0].offset, 16u + 11u + 8u);
    // The 4 extra bytes are the End of Track that Track() appended, which the span includes.
    EXPECT_EQ(result.tune.tracks[0].size, NoteTrackEvents().size() + 4);
    EXPECT_EQ(result.tune.endTick, 96u);
}

TEST(MidiFile, IgnoresAnythingAfterTheLastAnnouncedTrack) {
    // One track is announced and present, so reading must stop there whatever follows. The tails
    // include zero runs just below, at and above the 8 bytes of a chunk header, and a track that
    // would be refused if it were read.
    const Bytes tune = File(1, Ppq96, {Track(NoteTrackEvents())});
    const std::vector<std::pair<const char*, Bytes>> tails = {
        {"a newline", {'\n'}},
        {"1 zero byte", Bytes(1, 0)},
        {"7 zero bytes", Bytes(7, 0)},
        {"8 zero bytes", Bytes(8, 0)},
        {"9 zero bytes", Bytes(9, 0)},
        {"1000 zero bytes", Bytes(1000, 0)},
        {"a track cut off", {'M', 'T', 'r', 'k', 0x00, 0x00, 0x01, 0x00, 0x00, 0x90}},
        {"a bad track", Chunk("MTrk", {0x00, 0xF8, 0x00})},
    };
    for (const auto& [what, tail] : tails) {
        Bytes file = tune;
        Append(file, tail);
        const auto result = ReadMidiFile(file);
        ASSERT_EQ(result.refusal, Refusal::None) << what;
        ASSERT_EQ(result.tune.tracks.size(), 1u) << what;
        // 14 bytes of header and 8 of chunk header come before the data, with or without a tail.
        EXPECT_EQ(result.tune.tracks[0].offset, 22u) << what;
        EXPECT_EQ(result.tune.endTick, 96u) << what;
    }
}

TEST(MidiFile, WalksRunningStatusSysexAndMeta) {
    // The one sequence holds each kind of event whose length is found differently. A wrong step
    // over any of them would make the reader take data for a delta or a status. The last line
    // states 0x80 again because a meta event ends running status.
    const Bytes events{0x00, 0x90, 0x3C, 0x64, 0x10, 0x3E, 0x64,       // running status
                       0x00, 0xC1, 0x05, 0x00, 0xD1, 0x40,             // one-byte messages
                       0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7,             // sysex
                       0x00, 0xF7, 0x02, 0xF8, 0xFA,                   // escaped bytes
                       0x00, 0xFF, 0x03, 0x04, 'S',  'o',  'n',  'g',  // track name
                       0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, // time signature
                       0x20, 0x80, 0x3C, 0x40, 0x00, 0x3E, 0x40};
    const auto result = ReadMidiFile(File(0, Ppq96, {Track(events)}));
    ASSERT_EQ(result.refusal, Refusal::None);
    // Only two deltas are not zero, 0x10 and 0x20, so the track ends at 0x30 = 48 ticks.
    EXPECT_EQ(result.tune.endTick, 0x30u);
}

// The expected channels are a bit set, with bit n for channel n counted from 0: a note on status
// 0x92 is channel 2 and gives 1u << 2.
struct DefaultPrograms {
    const char* what;
    Bytes file;
    std::uint16_t channels;
};

// A channel is reported when a note with a velocity above 0 may sound before a program change has
// reached it. Within a track the order of events decides. Between tracks the program must come at
// an earlier tick, because the order within the same tick is not settled.
TEST(MidiFile, FindsTheChannelsThatPlayTheDefaultProgram) {
    const std::vector<DefaultPrograms> cases = {
        {"program first", File(0, Ppq96, {Track({0x00, 0xC2, 0x08, 0x00, 0x92, 0x3C, 0x64})}), 0},
        {"note first, same tick",
         File(0, Ppq96, {Track({0x00, 0x92, 0x3C, 0x64, 0x00, 0xC2, 0x08})}), 1u << 2},
        {"no program, drums", File(0, Ppq96, {Track({0x00, 0x99, 0x24, 0x64})}), 1u << 9},
        {"velocity 0 is no note", File(0, Ppq96, {Track({0x00, 0x93, 0x3C, 0x00})}), 0},
        {"program earlier in another track",
         File(1, Ppq96, {Track({0x00, 0xC4, 0x08}), Track({0x10, 0x94, 0x3C, 0x64})}), 0},
        {"same tick in two tracks: the default may sound",
         File(1, Ppq96, {Track({0x00, 0xC4, 0x08}), Track({0x00, 0x94, 0x3C, 0x64})}), 1u << 4},
        {"program later in another track",
         File(1, Ppq96, {Track({0x10, 0xC5, 0x08}), Track({0x00, 0x95, 0x3C, 0x64})}), 1u << 5},
    };
    for (const DefaultPrograms& c : cases) {
        const auto result = ReadMidiFile(c.file);
        ASSERT_EQ(result.refusal, Refusal::None) << c.what;
        EXPECT_EQ(result.tune.defaultProgramChannels, c.channels) << c.what;
    }
}

// A file and the length in milliseconds it must be given, rounded down.
struct Timing {
    const char* what;
    Bytes file;
    std::int64_t lengthMs;
};

TEST(MidiFile, LengthFollowsTheTempoMap) {
    // Returns the delta and the tempo event without an End of Track, so pieces can be joined
    // before Track() closes them.
    auto tempoAt = [](std::uint8_t delta, std::uint32_t micros) {
        Bytes events{delta};
        Append(events, Tempo(micros));
        return events;
    };
    Bytes twoTempos = tempoAt(0x00, 250000);
    Append(twoTempos, tempoAt(0x00, 1000000)); // same tick: the later one holds
    // Two cases show the rounding. One tick is 5.208 ms and gives 5. With the tempo change, 96
    // ticks take 500 ms and the remaining 127 - 96 = 31 ticks, at 10.417 ms each, take 322.9, so
    // the total of 822.9 gives 822.
    const std::vector<Timing> cases = {
        {"only an end of track", File(0, Ppq96, {Track({})}), 0},
        {"default tempo", File(0, Ppq96, {Track({}, 0x60)}), 500},
        {"rounds down", File(0, Ppq96, {Track({}, 0x01)}), 5},
        {"change in another track",
         File(1, Ppq96, {Track({}, 0x7F), Track(tempoAt(0x60, 1000000))}), 500 + 322},
        {"longest track ends the tune", File(1, Ppq96, {Track({}, 0x30), Track({}, 0x60)}), 500},
        {"same tick, later wins", File(0, Ppq96, {Track(twoTempos, 0x60)}), 1000},
        {"format 2 tracks play together", File(2, Ppq96, {Track({}, 0x60), Track({}, 0x30)}), 500},
        {"SMPTE 25 fps, 40 ticks a frame, tempo ignored",
         File(0, 0xE728, {Track(tempoAt(0x00, 1000000), 0x7D)}), 125},
        {"SMPTE 30 fps drop frame: 300 ticks are 1.001 s",
         [] {
             // The delta is 2 * 128 + 0x2C = 300. Division 0xE30A means 10 ticks a frame at
             // 30000/1001 frames a second, so 300 ticks are 30 frames, or 1.001 s. Counting 30
             // full frames a second would give 1000 ms and fail.
             Bytes events{0x82, 0x2C, 0x90, 0x3C, 0x64}; // 300 ticks
             return File(0, 0xE30A, {Track(events)});
         }(),
         1001},
    };
    for (const Timing& c : cases) {
        const auto result = ReadMidiFile(c.file);
        // Stops at a refused file, since the length of a tune that was not accepted would say
        // nothing about the tempo map.
        ASSERT_EQ(result.refusal, Refusal::None) << c.what;
        EXPECT_EQ(result.tune.lengthMs, c.lengthMs) << c.what;
    }
}
