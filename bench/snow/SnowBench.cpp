// SPDX-License-Identifier: MIT
// Timings of the snowfall on an in-memory surface. Run from the release preset with nine
// repetitions and read the medians (the machines are shared):
//   snow_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "Form1Layout.h"
#include "assets/Assets.h"
#include "message/Message.h"
#include "message/PictureMessage.h"
#include "platform/TControlCanvas.h"
#include "platform/graphics/TPicture.h"
#include "platform/graphics/WindowPaint.h"
#include "snow/MemorySurface.h"
#include "snow/RandomSource.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

// The program's window: its client area, and the outer size the seeding draws over.
const platform::Size Client = Form1Geometry().client;
const platform::Size Outer = Form1Geometry().outer;

snow::MemorySurface ClientSurface() {
    return {Client.width, Client.height};
}

snow::MemorySurface WithObstacles() {
    snow::MemorySurface s = ClientSurface();
    // Roof-like bars and a ground, so slides and settles happen often.
    for (int bar = 0; bar < 6; ++bar) {
        for (int x = 40 + bar * 80; x < 100 + bar * 80; ++x) {
            s.SetPixel(x, 120 + bar * 40 + (x % 7), 0x3050A0);
        }
    }
    for (int y = 380; y < Client.height; ++y) {
        for (int x = 0; x < Client.width; ++x) {
            s.SetPixel(x, y, (x + y) % 5 == 0 ? 0 : 0x101010);
        }
    }
    return s;
}

// The window as it paints, the picture's stored form in its picture control.
snow::MemorySurface PaintedWindow(std::span<const std::uint8_t> pictureData) {
    snow::MemorySurface s = ClientSurface();
    platform::TPicture picture;
    picture.ReadData(pictureData);
    platform::PaintWindowRegion({{s.Pixels().data(), s.Width(), s.Height(), s.Width()}, 0},
                                {0, 0, s.Width(), s.Height()}, {0, 0},
                                {Form1Geometry().image1, picture.Bitmap()}, 0);
    return s;
}

// The greeting's picture with two full lines of message in its sky.
std::vector<std::uint8_t> WithMessage() {
    const auto message =
        message::ReadMessage("Bonne année 2027 à toute la famille, et plein de bonheur !\n"
                             "Joyeux Noël, chers amis, et meilleurs vœux de nous quatre");
    return message::DrawIntoPicture(assets::GreetingPictureData(), message);
}

template <class Surface> void RunSteps(benchmark::State& state, Surface& surface) {
    snow::SnowField field;
    auto random = snow::RandomSource::WithFixedSeed(12345);
    snow::Seed(field, surface, random, Outer.width, Outer.height);
    for (auto _ : state) {
        snow::MoveFlakes(field, surface, random);
        benchmark::ClobberMemory();
    }
}

// The same on the window's canvas, as the program steps it with no screen to record writes
// for (the tools' headless runs).
void BM_StepCanvasBlack(benchmark::State& state) {
    platform::TControlCanvas canvas;
    canvas.RecordWrites(platform::TControlCanvas::Writes::Unrecorded);
    canvas.Resize(Client, platform::clBlack);
    canvas.SetVisibleRect({0, 0, Client.width, Client.height});
    canvas.DrawOn([&state](auto& surface) { RunSteps(state, surface); });
}

void BM_StepBlack(benchmark::State& state) {
    snow::MemorySurface surface = ClientSurface();
    RunSteps(state, surface);
}
void BM_StepObstacles(benchmark::State& state) {
    snow::MemorySurface surface = WithObstacles();
    RunSteps(state, surface);
}
// The greeting, and the greeting with a message in its sky: the same step on more to settle on.
void BM_StepPicture(benchmark::State& state) {
    snow::MemorySurface surface = PaintedWindow(assets::GreetingPictureData());
    RunSteps(state, surface);
}
void BM_StepPictureWithMessage(benchmark::State& state) {
    snow::MemorySurface surface = PaintedWindow(WithMessage());
    RunSteps(state, surface);
}

// How the yardstick writes the drift: the two ifs as the step reads, or one sum of
// comparisons, which leaves no branch on the random draw to mispredict.
enum class DriftCode { Branching, Branchless };

// The same step written as a plain C loop over a bare array, as a yardstick.
template <DriftCode Drift> struct Plain {
    std::uint32_t seed;
    int width = Client.width;
    int height = Client.height;
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(static_cast<std::size_t>(width) *
                                                               static_cast<std::size_t>(height));
    int fx[151] = {}, fy[151] = {}, fs[151] = {};
    std::uint32_t rnd(std::uint32_t n) {
        seed = seed * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * n) >> 32);
    }
    std::uint32_t get(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0xFFFFFFFFu;
        }
        return px[static_cast<std::size_t>(y * width + x)];
    }
    void set(int x, int y, std::uint32_t c) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        px[static_cast<std::size_t>(y * width + x)] = c;
    }
    void step() {
        for (int i = 0; i < 151; ++i) {
            set(fx[i], fy[i], 0);
            const std::uint32_t d = rnd(100);
            if constexpr (Drift == DriftCode::Branching) {
                if (d > 50) {
                    fx[i]++;
                }
                if (d < 50) {
                    fx[i]--;
                }
            } else {
                fx[i] += static_cast<int>(d > 50) - static_cast<int>(d < 50);
            }
            const int probes = fs[i] + 1;
            for (int k = 0; k < probes; ++k) {
                const int x = fx[i], y = fy[i] + k;
                if (get(x, y) == 0) {
                    continue;
                }
                if (get(x - 1, y) == 0 && x - 1 > 0) {
                    fx[i] = x - 1;
                    continue;
                }
                if (get(x + 1, y) == 0 && x + 1 < 639) {
                    fx[i] = x + 1;
                    continue;
                }
                set(x, y - 1, 0xFFFFFF);
                fx[i] = static_cast<int>(rnd(639));
                fy[i] = 0;
                fs[i] = static_cast<int>(rnd(2)) + 1;
            }
            fy[i] += fs[i];
            set(fx[i], fy[i], 0xFFFFFF);
        }
    }
};

// Seeds the yardstick over its pixels as the program seeds, then runs its steps.
template <DriftCode Drift> void RunPlain(benchmark::State& state, Plain<Drift>& plain) {
    for (int i = 0; i < 151; ++i) {
        do {
            plain.fx[i] = static_cast<int>(plain.rnd(static_cast<std::uint32_t>(Outer.width)));
            plain.fy[i] = static_cast<int>(plain.rnd(static_cast<std::uint32_t>(Outer.height)));
            plain.fs[i] = static_cast<int>(plain.rnd(2)) + 1;
        } while (plain.get(plain.fx[i], plain.fy[i]) != 0);
    }
    for (auto _ : state) {
        plain.step();
        benchmark::ClobberMemory();
    }
}

template <DriftCode Drift> void BM_PlainCLoopBlack(benchmark::State& state) {
    Plain<Drift> plain{12345};
    RunPlain(state, plain);
}

// The yardstick on the greeting's window, with and without the message: what the scene itself
// asks of a step, whoever writes the step.
void PlainOnWindow(benchmark::State& state, const snow::MemorySurface& window) {
    Plain<DriftCode::Branching> plain{12345};
    plain.px.assign(window.Pixels().begin(), window.Pixels().end());
    RunPlain(state, plain);
}
void BM_PlainCLoopPicture(benchmark::State& state) {
    PlainOnWindow(state, PaintedWindow(assets::GreetingPictureData()));
}
void BM_PlainCLoopPictureWithMessage(benchmark::State& state) {
    PlainOnWindow(state, PaintedWindow(WithMessage()));
}

void BM_SeedBlack(benchmark::State& state) {
    for (auto _ : state) {
        snow::MemorySurface surface = ClientSurface();
        snow::SnowField field;
        auto random = snow::RandomSource::WithFixedSeed(12345);
        snow::Seed(field, surface, random, Outer.width, Outer.height);
        benchmark::DoNotOptimize(field);
    }
}

void BM_SeedOneBlackPixel(benchmark::State& state) {
    snow::MemorySurface taken = ClientSurface();
    for (auto& c : taken.Pixels()) {
        c = 0x101010;
    }
    taken.SetPixel(5, 7, 0);
    for (auto _ : state) {
        snow::MemorySurface surface = taken;
        snow::SnowField field;
        auto random = snow::RandomSource::WithFixedSeed(12345);
        snow::Seed(field, surface, random, Outer.width, Outer.height);
        benchmark::DoNotOptimize(field);
    }
}

} // namespace

// 100,000 steps per run, as the yardstick is quoted: averages over snow that piles up.
BENCHMARK(BM_StepBlack)->Iterations(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepObstacles)->Iterations(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepCanvasBlack)->Iterations(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepPicture)->Iterations(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepPictureWithMessage)->Iterations(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCLoopBlack<DriftCode::Branching>)
    ->Name("BM_PlainCLoopBlack")
    ->Iterations(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCLoopBlack<DriftCode::Branchless>)
    ->Name("BM_PlainCLoopBranchlessDriftBlack")
    ->Iterations(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCLoopPicture)->Iterations(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCLoopPictureWithMessage)->Iterations(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeedBlack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeedOneBlackPixel)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
