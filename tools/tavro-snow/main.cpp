// SPDX-License-Identifier: MIT
// tavro-snow: runs the real snowfall and dumps what it made. With --background picture it is
// the whole program on the headless backend, its window's canvas after so many ticks of
// Timer1; otherwise the snow core alone on a bare in-memory surface.
#include "Background.h"
#include "Form1Layout.h"
#include "HeadlessGreeting.h"
#include "Options.h"
#include "RgbImage.h"
#include "Unit1.h"
#include "cli/Progress.h"
#include "cli/SafeOutput.h"
#include "music/SilentMediaSystem.h"
#include "snow/MemorySurface.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Rows of pixels top first, each 0x00BBGGRR, as an image file.
void WritePixels(const std::string& path, int width, int height, std::ptrdiff_t stride,
                 const std::uint32_t* pixels) {
    imageio::RgbImage image{width, height, {}};
    image.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixels[y * stride + x];
            image.rgb.push_back(static_cast<std::uint8_t>(c));
            image.rgb.push_back(static_cast<std::uint8_t>(c >> 8));
            image.rgb.push_back(static_cast<std::uint8_t>(c >> 16));
        }
    }
    imageio::WriteImage(path, image);
}

void WriteFlakes(const std::string& path, const snow::SnowField& field) {
    cli::SafeOutput output(path);
    std::FILE* out = output.Stream();
    for (std::int32_t i = 0; i <= field.LastFlake; ++i) {
        const auto k = static_cast<std::size_t>(i);
        std::fprintf(out, "%d %d %d\n", field.FlakeX[k], field.FlakeY[k], field.FlakeSpeed[k]);
    }
    output.Commit();
}

void StepWithProgress(std::uint64_t ticks, const std::function<void()>& step) {
    cli::Progress progress(ticks, "ticks");
    for (std::uint64_t t = 0; t < ticks; ++t) {
        step();
        progress.Advance(t + 1);
    }
}

// The snow core on a bare surface. The exit code.
int RunOnSurface(const tavrosnow::Options& options) {
    const Form1Layout& window = Form1Geometry();
    const auto size =
        options.size.value_or(tavrosnow::Size{window.client.width, window.client.height});
    const auto outer =
        options.outer.value_or(tavrosnow::Size{window.outer.width, window.outer.height});
    snow::MemorySurface surface(0, 0);
    try {
        surface = snow::MemorySurface(size.width, size.height);
        tavrosnow::PaintBackground(surface, options.background);
    } catch (const tavrosnow::UsageError& e) {
        std::fprintf(stderr, "tavro-snow: %s\n%s\n", e.what(), tavrosnow::Usage);
        return 2;
    } catch (const std::exception& e) { // memory
        std::fprintf(stderr, "tavro-snow: %s\n", e.what());
        return 1;
    }
    try {
        snow::SnowField field;
        if (!options.noSnow) {
            auto random = snow::RandomSource::WithFixedSeed(options.seed);
            snow::Seed(field, surface, random, outer.width, outer.height);
            StepWithProgress(options.ticks, [&] { snow::MoveFlakes(field, surface, random); });
        }
        if (options.out) {
            WritePixels(*options.out, surface.Width(), surface.Height(), surface.Width(),
                        surface.Pixels().data());
        }
        if (options.flakes) {
            WriteFlakes(*options.flakes, field);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavro-snow: %s\n", e.what());
        return 1;
    }
    return 0;
}

// The program itself, its tune opened and never sounded. Without snow its window comes up
// while another program keeps the focus, so nothing seeds. The exit code.
int RunProgram(const tavrosnow::Options& options) {
    Random.FixedSeed = options.seed;
    std::string failed; // what went wrong once the program ran
    const auto startupFailure =
        RunHeadless({"tavro-snow",
                     [](music::MediaHost) { return std::make_shared<music::SilentMediaSystem>(); },
                     !options.noSnow,
                     [&] {
                         try {
                             if (!options.noSnow) {
                                 StepWithProgress(options.ticks, [] { AdvanceTicks(1); });
                             }
                             const platform::TControlCanvas& canvas = Form1->Canvas();
                             if (options.out) {
                                 WritePixels(*options.out, canvas.Width(), canvas.Height(),
                                             canvas.Stride(), canvas.Bits());
                             }
                             if (options.flakes) {
                                 WriteFlakes(*options.flakes, Snow);
                             }
                         } catch (const std::exception& e) {
                             failed = e.what();
                         }
                     }});
    if (startupFailure) {
        std::string line = *startupFailure;
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::fprintf(stderr, "tavro-snow: %s\n", line.c_str());
        return 1;
    }
    if (!failed.empty()) {
        std::fprintf(stderr, "tavro-snow: %s\n", failed.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    tavrosnow::Options options;
    try {
        options = tavrosnow::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.background == "picture" && (options.size || options.outer)) {
            throw tavrosnow::UsageError("--size and --outer do not apply to the program's window");
        }
    } catch (const tavrosnow::UsageError& e) {
        std::fprintf(stderr, "tavro-snow: %s\n%s\n", e.what(), tavrosnow::Usage);
        return 2;
    }
    return options.background == "picture" ? RunProgram(options) : RunOnSurface(options);
}
