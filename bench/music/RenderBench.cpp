// SPDX-License-Identifier: MIT
// What the synthesis costs, without the sound output: the bundled tune rendered offline with
// the player's own settings. "core_percent" is the share of one core that playing it in real
// time takes for synthesis alone (the whole cost of playing, beside the stock player's, is
// desktop-cost.sh's).
#include "music/OfflineRender.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <string>

namespace {

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_RenderBundledTune(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    double cpu = 0.0;
    double audioSeconds = 0.0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        const music::RenderedAudio audio = music::RenderTuneOffline(TAVRO_BUNDLED_TUNE, rate);
        cpu += ProcessCpuSeconds() - before;
        audioSeconds += static_cast<double>(audio.samples.size()) / audio.channels / rate;
    }
    state.counters["core_percent"] = 100.0 * cpu / audioSeconds;
}
BENCHMARK(BM_RenderBundledTune)->Arg(48000)->Arg(44100)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
