// SPDX-License-Identifier: MIT
#include "NoteList.h"

#include "Duration.h"
#include "InputError.h"
#include "Pitch.h"
#include "Tokens.h"
#include "TrackBuilder.h"
#include "cli/Numbers.h"
#include "music/MidiBytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace makemidi {

namespace {

// Parses the note list into a Song, one line at a time. ReadNoteList cuts the text into lines and
// feeds them to a single Reader, whose state carries across lines; Line wraps the tokens in a
// Cursor, and Statement takes a word and whatever arguments it needs. Results go to the last
// TrackBuilder in builders_, where the first entry is the tempo track and each "track" word
// appends another. That list's size therefore decides which words are allowed. Faults thrown as
// InputError while a line is read gain their line number in ReadNoteList.
constexpr int DefaultVelocity = 80;
constexpr int MaxRepeat = 10000;

// TrackSetting looks names up here, so a new entry, with the array size raised, is accepted as a
// keyword without further code.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> Controllers{{
    {"volume", 7},
    {"pan", 10},
    {"expression", 11},
    {"reverb", 91},
    {"chorus", 93},
}};

// The tokens of one line, taken one at a time.
class Cursor {
public:
    explicit Cursor(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    [[nodiscard]] bool AtEnd() const { return next_ == tokens_.size(); }
    // The caller must have checked AtEnd. The reference, and views of its text, last as long as
    // the cursor, since tokens_ is not changed after construction.
    const Token& Take() { return tokens_[next_++]; }

    // The word after a keyword; what says what the keyword needs.
    std::string_view Argument(std::string_view keyword, std::string_view what) {
        if (AtEnd() || tokens_[next_].quoted) {
            throw InputError("'" + std::string(keyword) + "' needs " + std::string(what));
        }
        return Take().text;
    }

    std::string_view QuotedArgument(std::string_view keyword, std::string_view what) {
        if (AtEnd() || !tokens_[next_].quoted) {
            throw InputError("'" + std::string(keyword) + "' needs " + std::string(what) +
                             " in double quotes");
        }
        return Take().text;
    }

private:
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
};

class Reader {
public:
    void Line(std::string_view line) {
        Cursor cursor(SplitTokens(line));
        while (!cursor.AtEnd()) {
            Statement(cursor);
            started_ = true;
        }
    }

    Song Finish() const {
        Song song{division_, {}};
        for (const TrackBuilder& builder : builders_) {
            song.tracks.push_back(builder.Finish());
        }
        return song;
    }

private:
    // Items are recognised by their colon before any keyword is compared, so no keyword may
    // contain one.
    void Statement(Cursor& cursor) {
        const Token& token = cursor.Take();
        const std::string_view word = token.text;
        if (token.quoted) {
            throw InputError("a quoted text \"" + token.text + "\" needs a keyword before it");
        }
        if (word == "|") {
            Current().CheckBarLine(barTicks_);
        } else if (word.find(':') != std::string_view::npos) {
            Item(word);
        } else if (word == "division") {
            Division(cursor.Argument(word, "ticks per quarter note"));
        } else if (word == "time") {
            Time(cursor.Argument(word, "a time signature such as 4/4"));
        } else if (word == "title" || word == "copyright" || word == "marker") {
            RequireTempoSection(word);
            const std::uint8_t type = word == "title"       ? midi::bytes::MetaTrackName
                                      : word == "copyright" ? midi::bytes::MetaCopyright
                                                            : midi::bytes::MetaMarker;
            Current().AddText(type, cursor.QuotedArgument(word, "a text"));
        } else if (word == "tempo") {
            Tempo(cursor.Argument(word, "beats per minute"));
        } else if (word == "track") {
            // The new builder must exist before Current is called, so that the name lands in the
            // new track. Velocity goes back to 80, so a setting does not carry over from the
            // previous track.
            builders_.emplace_back();
            velocity_ = DefaultVelocity;
            Current().AddText(midi::bytes::MetaTrackName, cursor.QuotedArgument(word, "a name"));
        } else {
            TrackSetting(word, cursor);
        }
    }

    void TrackSetting(std::string_view word, Cursor& cursor) {
        const auto controller =
            std::find_if(Controllers.begin(), Controllers.end(),
                         [word](const auto& entry) { return entry.first == word; });
        const bool known = word == "channel" || word == "program" || word == "velocity" ||
                           controller != Controllers.end();
        // Spelling is checked ahead of RequireTrack, so a misspelt word before the first track is
        // reported as unknown, not as misplaced.
        if (!known) {
            throw InputError("unknown word '" + std::string(word) + "'");
        }
        RequireTrack(word);
        const std::string_view value = cursor.Argument(word, "a number");
        if (word == "channel") {
            Current().SetChannel(cli::ParseNumberOr<InputError>(value, 1, 16, "a channel"));
        } else if (word == "program") {
            Current().AddProgram(cli::ParseNumberOr<InputError>(value, 1, 128, "a program"));
        } else if (word == "velocity") {
            velocity_ = cli::ParseNumberOr<InputError>(value, 1, 127, "a velocity");
        } else {
            // Only controller names get this far, so the iterator is valid.
            Current().AddController(controller->second,
                                    static_cast<std::uint8_t>(cli::ParseNumberOr<InputError>(
                                        value, 0, 127, "a value of '" + std::string(word) + "'")));
        }
    }

    void Division(std::string_view value) {
        // started_ is false only while the first statement runs, so the division cannot change
        // after a duration has been converted with it.
        if (started_) {
            throw InputError("'division' must be the first word of the note list");
        }
        division_ = static_cast<std::uint16_t>(
            cli::ParseNumberOr<InputError>(value, 1, 0x7FFF, "a division"));
        // The bar length is held in ticks and must follow the division; 4/4 is right because no
        // time signature can have come before.
        barTicks_ = 4U * division_;
    }

    void Time(std::string_view value) {
        if (builders_.size() > 1 || Current().Position() != 0 || timeSet_) {
            throw InputError("'time' is given once, before any rest, note or track");
        }
        const std::size_t slash = value.find('/');
        if (slash == std::string_view::npos) {
            throw InputError("a time signature is written like 4/4, not '" + std::string(value) +
                             "'");
        }
        const int beats =
            cli::ParseNumberOr<InputError>(value.substr(0, slash), 1, 255, "the beats of a bar");
        const int unit =
            cli::ParseNumberOr<InputError>(value.substr(slash + 1), 1, 32, "the beat's note value");
        // A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 is 4.
        if ((unit & (unit - 1)) != 0) {
            throw InputError("the beat's note value must be 1, 2, 4, 8, 16 or 32");
        }
        // The product stays within int: at most 4 * 32767 * 255 = 33,422,340. For 6/8 at 480 it is
        // 11520, and dividing by 8 gives a bar of 1440 ticks.
        const auto wholeTicks = static_cast<std::uint32_t>(4 * division_ * beats);
        if (wholeTicks % static_cast<std::uint32_t>(unit) != 0) {
            throw InputError("a bar of " + std::string(value) + " is not a whole number of ticks");
        }
        barTicks_ = wholeTicks / static_cast<std::uint32_t>(unit);
        // The event stores the beat's note value as a power of two, so 8 becomes 3.
        const auto unitPower =
            static_cast<std::uint8_t>(std::countr_zero(static_cast<unsigned>(unit)));
        // The metronome clicks once a beat; MIDI clocks run at 24 a quarter note.
        const auto clocksPerClick = static_cast<std::uint8_t>(96 / unit);
        Current().AddMeta(midi::bytes::MetaTimeSignature,
                          {static_cast<std::uint8_t>(beats), unitPower, clocksPerClick, 8});
        timeSet_ = true;
    }

    void Tempo(std::string_view value) {
        RequireTempoSection("tempo");
        // The range keeps the result within the event's three bytes: 4 gives 15,000,000
        // microseconds a quarter note, under the limit of 16,777,215. 120 gives 500,000, stored as
        // 07 A1 20.
        const double bpm = cli::ParseNumberOr<InputError>(value, 4.0, 1000.0, "a tempo");
        const auto micros = static_cast<std::uint32_t>(std::lround(60'000'000.0 / bpm));
        Current().AddMeta(midi::bytes::MetaTempo, {static_cast<std::uint8_t>(micros >> 16),
                                                   static_cast<std::uint8_t>(micros >> 8),
                                                   static_cast<std::uint8_t>(micros)});
    }

    // PITCHES:VALUE[:VELOCITY][*COUNT][&] or r:VALUE[*COUNT]
    void Item(std::string_view word) {
        // The word is peeled from the right: & first, then *COUNT, then the colons. "C4+E4:q:90*2"
        // ends up as count 2, pitches C4 and E4, value q and velocity 90.
        const bool held = word.ends_with('&');
        if (held) {
            word.remove_suffix(1);
        }
        int count = 1;
        const std::size_t star = word.rfind('*');
        if (star != std::string_view::npos) {
            count = cli::ParseNumberOr<InputError>(word.substr(star + 1), 1, MaxRepeat,
                                                   "a repeat count");
            word = word.substr(0, star);
        }
        const std::size_t first = word.find(':');
        const std::size_t second = word.find(':', first + 1);
        const std::string_view what = word.substr(0, first);
        // With no second colon, second is npos and the length is so large that substr stops at the
        // end of the word.
        const std::uint32_t ticks =
            ParseDuration(word.substr(first + 1, second - first - 1), division_);
        // Rests return before RequireTrack, so they are allowed in the tempo track as well.
        if (what == "r") {
            if (second != std::string_view::npos || held) {
                throw InputError("a rest has no velocity and is not held");
            }
            for (int i = 0; i < count; ++i) {
                Current().AddRest(ticks);
            }
            return;
        }
        RequireTrack("notes");
        const auto velocity = static_cast<std::uint8_t>(
            second == std::string_view::npos
                ? velocity_
                : cli::ParseNumberOr<InputError>(word.substr(second + 1), 1, 127, "a velocity"));
        const std::vector<std::uint8_t> pitches = Pitches(what);
        if (held) {
            if (count != 1) {
                throw InputError("a held note is not repeated");
            }
            Current().HoldNotes(pitches, velocity, ticks);
            return;
        }
        for (int i = 0; i < count; ++i) {
            Current().AddNotes(pitches, velocity, ticks);
        }
    }

    // Each part between + signs goes to ParsePitch, which also refuses the empty part left by a
    // text such as "C4+".
    static std::vector<std::uint8_t> Pitches(std::string_view chord) {
        std::vector<std::uint8_t> pitches;
        for (std::size_t start = 0;;) {
            const std::size_t plus = chord.find('+', start);
            pitches.push_back(ParsePitch(chord.substr(start, plus - start)));
            if (plus == std::string_view::npos) {
                return pitches;
            }
            start = plus + 1;
        }
    }

    void RequireTempoSection(std::string_view word) const {
        if (builders_.size() > 1) {
            throw InputError("'" + std::string(word) + "' belongs before the first track");
        }
    }

    void RequireTrack(std::string_view word) const {
        if (builders_.size() == 1) {
            throw InputError("'" + std::string(word) +
                             "' belongs in a track: start one with track \"name\"");
        }
    }

    // builders_ starts with one element and only grows, so back() always exists. A later "track"
    // may move the builders, so the reference must not be kept across one.
    TrackBuilder& Current() { return builders_.back(); }

    std::uint16_t division_ = 480;
    std::uint32_t barTicks_ = 4 * 480; // 4/4 unless told otherwise
    bool timeSet_ = false;
    bool started_ = false;
    // Applies to notes without a velocity of their own until it is set again or a new track
    // starts.
    int velocity_ = DefaultVelocity;
    std::vector<TrackBuilder> builders_{1}; // the tempo track first
};

} // namespace

NoteListError::NoteListError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

Song ReadNoteList(std::string_view text) {
    Reader reader;
    int line = 1;
    // A last line without a newline ends at text.size(), and empty text skips the loop, giving a
    // song with just the tempo track.
    for (std::size_t start = 0; start < text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        try {
            reader.Line(text.substr(start, end - start));
        } catch (const InputError& error) {
            throw NoteListError(line, error.what());
        }
        start = end + 1;
    }
    return reader.Finish();
}

} // namespace makemidi
