// SPDX-License-Identifier: MIT
// tune-match: tells whether decoded sound (raw 32-bit float, 48 kHz stereo, interleaved) is
// the given tune as the offline render sounds it, from the start, up to the shorter length.
// Lossy codecs keep the waveform closely enough for a correlation above 0.9 at lag 0 and
// the same level within 2 dB; any other sound, or the tune moved in time, falls far below.
// usage: tune-match MIDI DECODED.f32   (exit 0: it is the tune; 1: it is not; 2: usage)
#include "music/OfflineRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tune-match MIDI DECODED.f32\n");
        return 2;
    }
    const music::RenderedAudio tune = music::RenderTuneOffline(argv[1], 48000);
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> decoded(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), decoded.size() * sizeof(float),
                reinterpret_cast<char*>(decoded.data()));

    const std::size_t n = std::min(decoded.size(), tune.samples.size());
    double cross = 0, tuneEnergy = 0, decodedEnergy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        cross += double{tune.samples[i]} * double{decoded[i]};
        tuneEnergy += double{tune.samples[i]} * double{tune.samples[i]};
        decodedEnergy += double{decoded[i]} * double{decoded[i]};
    }
    if (n == 0 || tuneEnergy == 0 || decodedEnergy == 0) {
        std::printf("silence: %zu samples compared\n", n);
        return 1;
    }
    const double correlation = cross / std::sqrt(tuneEnergy * decodedEnergy);
    const double levelDb = 10 * std::log10(decodedEnergy / tuneEnergy);
    std::printf("correlation %.4f, level %+.2f dB over %zu samples\n", correlation, levelDb, n);
    return correlation > 0.9 && std::abs(levelDb) < 2 ? 0 : 1;
}
