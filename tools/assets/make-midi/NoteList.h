// SPDX-License-Identifier: MIT
#pragma once

#include "Song.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace makemidi {

// A fault in a note list, with the line (counted from 1) where it was found.
class NoteListError : public std::runtime_error {
public:
    NoteListError(int line, const std::string& message);
    [[nodiscard]] int Line() const { return line_; }

private:
    int line_;
};

// Reads a note list (its format is described at the top of assets/src/music-notes.txt)
// into a format-1 song. Throws NoteListError.
Song ReadNoteList(std::string_view text);

} // namespace makemidi
