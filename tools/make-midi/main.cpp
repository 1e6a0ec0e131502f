// SPDX-License-Identifier: MIT
// make-midi: turns a note list into a format-1 Standard MIDI File.
#include "MidiWriter.h"
#include "NoteList.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Covers wrong usage, an input that can't be opened and a faulty note list; the other code is kept
// for output that fails.
constexpr int BadInput = 2;
constexpr int CannotWrite = 1;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-midi NOTE-LIST OUTPUT.mid\n");
        return BadInput;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make-midi: cannot read %s\n", input.c_str());
        return BadInput;
    }
    std::ostringstream text;
    // An empty input sets the fail state of the string stream, which is not tested; the reader
    // below then simply gets an empty text.
    text << in.rdbuf();
    std::vector<std::uint8_t> file;
    try {
        // Encoding finishes before the output is opened and truncated, so an error in the note
        // list leaves an earlier file as it was.
        file = makemidi::EncodeMidi(makemidi::ReadNoteList(text.str()));
    } catch (const makemidi::NoteListError& error) {
        std::fprintf(stderr, "make-midi: %s: %s\n", input.c_str(), error.what());
        return BadInput;
    }
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // Closed before the test, so that a failure to write the last buffered bytes is seen too.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make-midi: cannot write %s\n", output.c_str());
        return CannotWrite;
    }
    return 0;
}
