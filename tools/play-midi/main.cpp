// SPDX-License-Identifier: MIT
// play-midi FILE [SECONDS]: plays a Standard MIDI File once through TMediaPlayer, as the
// greeting does, and exits at its end notice (or after SECONDS). Prints how long the open
// took, so the open can be timed where the sound is real.
#include "music/DefaultMediaSystem.h"
#include "music/TMediaPlayer.h"
#include "platform/Backend.h"
#include "platform/Exceptions.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

namespace backend = platform::backend;

// Ends the loop when the system asks; an escaped error is told and ends it too.
struct Events final : backend::SessionEvents {
    void QuitRequested() override { backend::QuitLoop(); }
    void ErrorEscaped(const std::exception& error) override {
        std::fprintf(stderr, "play-midi: %s\n", error.what());
        backend::QuitLoop();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: play-midi FILE [SECONDS]\n");
        return 2;
    }
    Events events;
    const backend::SessionHandle session = backend::OpenSession("play-midi", events);
    if (!session) {
        return 1;
    }
    music::TMediaPlayer player("MediaPlayer1",
                               music::DefaultMediaSystem({"play-midi", backend::PostToMainThread}),
                               backend::PostToMainThread);
    player.FileName = argv[1];
    player.OnNotify = [](platform::TObject*) { backend::QuitLoop(); };

    const auto start = std::chrono::steady_clock::now();
    try {
        player.Open();
    } catch (const platform::Exception& error) {
        std::fprintf(stderr, "%s: %s\n", error.ClassName(), error.Message().c_str());
        return 1;
    }
    const std::chrono::duration<double, std::milli> openTime =
        std::chrono::steady_clock::now() - start;
    std::printf("opened in %.1f ms, length %lld ms\n", openTime.count(),
                static_cast<long long>(player.Length()));

    player.Play();
    if (player.Error() != music::mci::Ok) {
        std::printf("silent: play refused with code %u\n", player.Error());
        return 0;
    }
    backend::TimerHandle limit;
    if (argc == 3) {
        const auto seconds = static_cast<std::uint32_t>(std::atoi(argv[2]));
        limit = backend::StartTimer(seconds * 1000, [] { backend::QuitLoop(); });
    }
    backend::RunLoop();
    std::printf("stopped at %lld ms\n", static_cast<long long>(player.Position()));
    return 0;
}
