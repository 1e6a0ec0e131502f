// SPDX-License-Identifier: MIT
// step_time: the time of one snow step on the painted window, as the program runs it, built
// natively and as WebAssembly (run under node) from this one source, so the two compare:
//   build/release/bench/web/step_time     node build/web/bench/web/step_time.js
// Prints the median over rounds of nanoseconds per step: on the bare surface; on the window's
// canvas recording each pixel, the changes taken after every tick as a desktop window takes
// them; and through the canvas's whole pixels, as the page and the headless tools step it.
#include "Form1Layout.h"
#include "assets/Assets.h"
#include "platform/TControlCanvas.h"
#include "platform/graphics/TPicture.h"
#include "platform/graphics/WindowPaint.h"
#include "snow/MemorySurface.h"
#include "snow/RandomSource.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const int Width = Form1Geometry().client.width;
const int Height = Form1Geometry().client.height;
constexpr int StepsPerRound = 2000;
constexpr int Rounds = 15;

const platform::TBitmap& Picture() {
    static const platform::TPicture picture = [] {
        platform::TPicture p;
        p.ReadData(assets::GreetingPictureData());
        return p;
    }();
    return *picture.Bitmap();
}

void Paint(platform::PixelBuffer buffer) {
    platform::PaintWindowRegion(buffer, {0, 0, Width, Height}, {0, 0},
                                {Form1Geometry().image1, &Picture()}, 0);
}

// The window's canvas at its size, painted and all of it visible, recording writes as told.
void PaintCanvas(platform::TControlCanvas& canvas, platform::TControlCanvas::Writes record) {
    canvas.RecordWrites(record);
    canvas.Resize({Width, Height}, 0);
    canvas.SetVisibleRect({0, 0, Width, Height});
    Paint(canvas.Buffer());
}

// Seeds with a fixed state, lets the snow settle in a little, then times rounds of steps;
// afterStep runs after each, as the program's work after a tick.
template <class Surface, class AfterStep>
double MedianNanosecondsPerStep(Surface& surface, AfterStep afterStep) {
    auto random = snow::RandomSource::WithFixedSeed(12345);
    snow::SnowField field;
    snow::Seed(field, surface, random, Form1Geometry().outer.width, Form1Geometry().outer.height);
    for (int i = 0; i < StepsPerRound; ++i) {
        snow::MoveFlakes(field, surface, random);
        afterStep();
    }
    std::vector<double> rounds;
    for (int r = 0; r < Rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < StepsPerRound; ++i) {
            snow::MoveFlakes(field, surface, random);
            afterStep();
        }
        const std::chrono::duration<double, std::nano> took =
            std::chrono::steady_clock::now() - start;
        rounds.push_back(took.count() / StepsPerRound);
    }
    std::nth_element(rounds.begin(), rounds.begin() + Rounds / 2, rounds.end());
    return rounds[Rounds / 2];
}

} // namespace

int main() {
    snow::MemorySurface memory(Width, Height);
    Paint({{memory.Pixels().data(), Width, Height, Width}, 0});
    const double bare = MedianNanosecondsPerStep(memory, [] {});

    platform::TControlCanvas canvas;
    PaintCanvas(canvas, platform::TControlCanvas::Writes::EachPixel);
    const double window =
        MedianNanosecondsPerStep(canvas, [&canvas] { (void)canvas.TakeChanges(); });

    platform::TControlCanvas whole;
    PaintCanvas(whole, platform::TControlCanvas::Writes::WholeCanvas);
    double wholePixels = 0;
    whole.DrawOn(
        [&wholePixels](auto& surface) { wholePixels = MedianNanosecondsPerStep(surface, [] {}); });

    std::printf("step on the surface in memory: %.0f ns\n", bare);
    std::printf("step on the window's canvas, changes taken: %.0f ns\n", window);
    std::printf("step on the window's canvas's whole pixels: %.0f ns\n", wholePixels);
    return 0;
}
