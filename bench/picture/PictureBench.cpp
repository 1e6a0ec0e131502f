// SPDX-License-Identifier: MIT
// Timings of the picture: decoding it once at start-up, and repainting the window, which
// happens for the whole client area on every resize. Run from the release preset:
//   build/release/bench/picture/picture_bench --benchmark_repetitions=5
//   --benchmark_report_aggregates_only
#include "Form1Layout.h"
#include "assets/Assets.h"
#include "platform/graphics/TPicture.h"
#include "platform/graphics/WindowPaint.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

void LoadGreetingPicture(benchmark::State& state) {
    for (auto _ : state) {
        platform::TPicture picture;
        picture.ReadData(assets::GreetingPictureData());
        benchmark::DoNotOptimize(picture.Bitmap());
    }
}
BENCHMARK(LoadGreetingPicture)->Unit(benchmark::kMillisecond);

// A client area of the given size, as the window's RGBX image (opaque bits, padded rows).
void PaintWholeClient(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::ptrdiff_t stride = width + 3;
    platform::TPicture picture;
    picture.ReadData(assets::GreetingPictureData());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride * height));
    const platform::PixelBuffer target{{pixels.data(), width, height, stride}, 0xFF000000u};
    const platform::ImageControl image{Form1Geometry().image1, picture.Bitmap()};
    for (auto _ : state) {
        platform::PaintWindowRegion(target, {0, 0, width, height}, {0, 0}, image, 0x000000);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(PaintWholeClient)
    ->Args({Form1Geometry().client.width, Form1Geometry().client.height})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
