// SPDX-License-Identifier: MIT
// make-midi: turns a note list into a format-1 Standard MIDI File.
#include "MidiWriter.h"
#include "NoteList.h"
#include "cli/Arguments.h"
#include "cli/ReadFile.h"
#include "cli/SafeOutput.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads a note list, encodes it as MIDI and writes the file, all in Run.
constexpr cli::Tool Tool{"make-midi", "usage: make-midi NOTE-LIST OUTPUT.mid"};

void Run(const std::vector<std::string>& args) {
    const std::vector<std::string> operands = cli::ReadOperands(args, 2, 2);
    const std::string& input = operands[0];
    try {
        // Reading and encoding finish before WriteFile is entered, so a fault in the list leaves
        // the output alone.
        cli::WriteFile(operands[1],
                       makemidi::EncodeMidi(makemidi::ReadNoteList(
                           cli::ReadTextFile(input, {16 << 20, "a note list"}))),
                       {input});
    } catch (const makemidi::NoteListError& error) {
        // Adds the input's path; other exceptions pass through unchanged.
        throw std::runtime_error(input + ": " + error.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(Tool, argc, argv, Run);
}
