// SPDX-License-Identifier: MIT
// The open that start-up waits for: the file and its reading; the synthesiser, its SoundFont
// and the sound output wait for Play (target 150 ms for the open).
#include "music/FluidMediaSystem.h"
#include "music/MidiFile.h"
#include "music/TMediaPlayer.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::filesystem::path Tunes = "/usr/share/games/openttd/baseset/openmsx";

void BM_OpenAndClose(benchmark::State& state) {
    music::FluidConfig config;
    config.mediaFolders = std::vector<std::filesystem::path>{Tunes};
    // No loop runs here: notices are dropped, as they are when a program ends.
    const music::PostToProgram dropped = [](std::function<void()>) {};
    music::TMediaPlayer player(
        "MediaPlayer1",
        std::make_shared<music::FluidMediaSystem>(config, music::MediaHost{"music_bench", dropped}),
        dropped);
    player.FileName = "linns_basket.mid";
    for (auto _ : state) {
        player.Open();
        state.PauseTiming();
        player.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndClose)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadMidiFile(benchmark::State& state) {
    std::ifstream in(Tunes / "linns_basket.mid", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    for (auto _ : state) {
        benchmark::DoNotOptimize(midi::ReadMidiFile(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadMidiFile);

} // namespace

BENCHMARK_MAIN();
