// SPDX-License-Identifier: MIT
// tune-wav MIDI OUT.wav RATE: renders a Standard MIDI File through the player's own
// synthesis, offline, and writes it as a WAV file, so the tune can be built into the web page.
#include "WavFile.h"
#include "cli/Arguments.h"
#include "cli/Numbers.h"
#include "cli/SafeOutput.h"
#include "music/OfflineRender.h"

#include <string>
#include <vector>

namespace {

constexpr cli::Tool Tool{"tune-wav", "usage: tune-wav MIDI OUT.wav RATE (8000 to 192000)"};

void Run(const std::vector<std::string>& args) {
    const std::vector<std::string> operands = cli::ReadOperands(args, 3, 3);
    const int rate = cli::ParseNumberOr<cli::UsageError>(operands[2], 8000, 192000, "RATE");
    const music::RenderedAudio audio = music::RenderTuneOffline(operands[0], rate);
    cli::WriteFile(operands[1], tunewav::WavFile(audio.samples, audio.sampleRate, audio.channels),
                   {operands[0]});
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(Tool, argc, argv, Run);
}
