// SPDX-License-Identifier: MIT
// play-midi FILE [SECONDS]: plays a Standard MIDI File once through TMediaPlayer, as the
// greeting does, and exits at its end notice (or after SECONDS). Prints how long the open
// took, so the open can be timed where the sound is real. The loop is the platform's, through
// Backend.h alone.
#include "cli/Arguments.h"
#include "cli/Numbers.h"
#include "music/DefaultMediaSystem.h"
#include "music/TMediaPlayer.h"
#include "platform/Backend.h"
#include "platform/Exceptions.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace backend = platform::backend;

constexpr cli::Tool Tool{"play-midi", "usage: play-midi FILE [SECONDS]"};
constexpr int MaxSeconds = 24 * 60 * 60;

// The system's request to end ends the loop; an error escaping an event is told and ends it.
struct Events final : backend::SessionEvents {
    void QuitRequested() override { backend::QuitLoop(); }
    void ErrorEscaped(const std::exception& error) override {
        std::fprintf(stderr, "%s: %s\n", Tool.name, error.what());
        backend::QuitLoop();
    }
};

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(Tool, argc, argv, [&](const std::vector<std::string>& args) {
        const std::vector<std::string> operands = cli::ReadOperands(args, 1, 2);
        const auto seconds =
            operands.size() == 2
                ? cli::ParseNumberOr<cli::UsageError>(operands[1], 0, MaxSeconds, "SECONDS")
                : 0;
        Events events;
        const backend::SessionHandle session = backend::OpenSession(Tool.name, events);
        if (!session) {
            throw std::runtime_error("no event loop");
        }
        music::TMediaPlayer player(
            "MediaPlayer1", music::DefaultMediaSystem({Tool.name, backend::PostToMainThread}),
            backend::PostToMainThread);
        player.FileName = operands[0];
        player.OnNotify = [](platform::TObject*) { backend::QuitLoop(); };

        const auto start = std::chrono::steady_clock::now();
        try {
            player.Open();
        } catch (const platform::Exception& error) {
            throw std::runtime_error(std::string(error.ClassName()) + ": " + error.Message());
        }
        const std::chrono::duration<double, std::milli> openTime =
            std::chrono::steady_clock::now() - start;
        std::printf("opened in %.1f ms, length %lld ms\n", openTime.count(),
                    static_cast<long long>(player.Length()));

        player.Play();
        if (player.Error() != music::mci::Ok) {
            std::printf("silent: play refused with code %u\n", player.Error());
            return;
        }
        backend::TimerHandle limit;
        if (operands.size() == 2) {
            limit = backend::StartTimer(static_cast<std::uint32_t>(seconds) * 1000,
                                        [] { backend::QuitLoop(); });
        }
        backend::RunLoop();
        std::printf("stopped at %lld ms\n", static_cast<long long>(player.Position()));
    });
}
