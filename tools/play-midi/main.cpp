// SPDX-License-Identifier: MIT
// play-midi FILE [SECONDS]: plays a Standard MIDI File once through TMediaPlayer, as the
// greeting does, and exits at its end notice (or after SECONDS). Prints how long the open
// took, so the open can be timed where the sound is real.
#include "music/TMediaPlayer.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: play-midi FILE [SECONDS]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    music::TMediaPlayer player("MediaPlayer1");
    player.FileName = argv[1];
    player.OnNotify = [](platform::TObject*) { QCoreApplication::quit(); };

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
    if (argc == 3) {
        QTimer::singleShot(std::chrono::seconds(std::atoi(argv[2])), &app, &QCoreApplication::quit);
    }
    app.exec();
    std::printf("stopped at %lld ms\n", static_cast<long long>(player.Position()));
    return 0;
}
