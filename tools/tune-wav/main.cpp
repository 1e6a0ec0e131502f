// SPDX-License-Identifier: MIT
// tune-wav MIDI OUT.wav RATE: renders a Standard MIDI File through the player's own
// synthesis, offline, and writes it as a WAV file, so the tune can be built into the web page.
#include "WavFile.h"
#include "music/OfflineRender.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    int rate = 0;
    if (argc != 4 ||
        std::from_chars(argv[3], argv[3] + std::char_traits<char>::length(argv[3]), rate).ec !=
            std::errc() ||
        rate < 8000 || rate > 192000) {
        std::fprintf(stderr, "usage: tune-wav MIDI OUT.wav RATE (8000 to 192000)\n");
        return 2;
    }
    try {
        const music::RenderedAudio audio = music::RenderTuneOffline(argv[1], rate);
        const auto wav = tunewav::WavFile(audio.samples, audio.sampleRate, audio.channels);
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()),
                  static_cast<std::streamsize>(wav.size()));
        out.close();
        if (!out) {
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tune-wav: %s\n", e.what());
        return 1;
    }
    return 0;
}
