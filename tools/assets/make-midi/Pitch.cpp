// SPDX-License-Identifier: MIT
#include "Pitch.h"

#include "InputError.h"
#include "cli/Numbers.h"

#include <array>
#include <limits>
#include <string>

namespace makemidi {

namespace {

// Semitones above C of the natural notes, by letter from A.
constexpr std::array<int, 7> NaturalSemitone{9, 11, 0, 2, 4, 5, 7};

// Returns the error for the caller to throw.
InputError UnknownPitch(std::string_view text) {
    return InputError("unknown pitch '" + std::string(text) +
                      "' (write a name such as C4, F#5 or Bb2, or a note number 0 to 127)");
}

} // namespace

std::uint8_t ParsePitch(std::string_view text) {
    // No pitch name starts with a digit, so the first character settles which form it is.
    if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        return static_cast<std::uint8_t>(
            cli::ParseNumberOr<InputError>(text, 0, 127, "a note number"));
    }
    if (text.empty() || text.front() < 'A' || text.front() > 'G') {
        throw UnknownPitch(text);
    }
    // A gives index 0 and C index 2, whose semitone is 0.
    int semitone = NaturalSemitone[static_cast<std::size_t>(text.front() - 'A')];
    std::size_t at = 1;
    // Signs add up and may leave the octave: Cb4 has semitone -1 and becomes 60 - 1 = 59.
    for (; at < text.size() && (text[at] == '#' || text[at] == 'b'); ++at) {
        semitone += text[at] == '#' ? 1 : -1;
    }
    // Takes any int, so that C12 is reported as out of range and not as an unknown pitch.
    const auto octave = cli::ParseNumber(text.substr(at), std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max());
    if (!octave) {
        throw UnknownPitch(text);
    }
    // Octaves are bounded first so that the note number cannot overflow.
    const int number = *octave < -1 || *octave > 9 ? -1 : (*octave + 1) * 12 + semitone;
    // Also catches signs that cross the ends: G#9 gives 120 + 8 = 128.
    if (number < 0 || number > 127) {
        throw InputError("pitch '" + std::string(text) + "' is outside the MIDI range C-1 to G9");
    }
    return static_cast<std::uint8_t>(number);
}

} // namespace makemidi
