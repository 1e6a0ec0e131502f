// SPDX-License-Identifier: MIT
// tavro-snow: runs the real snowfall and dumps what it made. With --background picture it is
// the whole program on the headless backend, its window's canvas after so many ticks of
// Timer1; otherwise the snow core alone on a bare in-memory surface.
#include "Background.h"
#include "Form1Layout.h"
#include "HeadlessGreeting.h"
#include "Options.h"
#include "Unit1.h"
#include "cli/Progress.h"
#include "cli/RgbImage.h"
#include "cli/SafeOutput.h"
#include "message/Message.h"
#include "message/MessageError.h"
#include "music/SilentMediaSystem.h"
#include "snow/MemorySurface.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Both outputs are refused or begun before the run, so neither replaces the other, the
// background, or anything after a long run.
struct Outputs {
    std::optional<cli::SafeOutput> out;
    std::optional<cli::SafeOutput> flakes;
};

void OpenOutputs(const tavrosnow::Options& options, Outputs& outputs) {
    std::vector<std::filesystem::path> runFiles;
    if (options.background != "black" && options.background != "picture") {
        runFiles.emplace_back(options.background);
    }
    if (options.out) {
        outputs.out.emplace(*options.out, runFiles);
        runFiles.emplace_back(*options.out);
    }
    if (options.flakes) {
        outputs.flakes.emplace(*options.flakes, runFiles);
    }
}

// Rows of pixels top first, each 0x00BBGGRR, as an image file named `name`.
void WritePixels(cli::SafeOutput& output, const std::string& name, int width, int height,
                 std::ptrdiff_t stride, const std::uint32_t* pixels) {
    cli::RgbImage image{width, height, {}};
    image.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixels[y * stride + x];
            image.rgb.push_back(static_cast<std::uint8_t>(c));
            image.rgb.push_back(static_cast<std::uint8_t>(c >> 8));
            image.rgb.push_back(static_cast<std::uint8_t>(c >> 16));
        }
    }
    cli::WriteImage(output.Stream(), name, image);
    output.Commit();
}

void WriteFlakes(cli::SafeOutput& output, const snow::SnowField& field) {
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

// The snow core on a bare surface.
void RunOnSurface(const tavrosnow::Options& options, Outputs& outputs) {
    const Form1Layout& window = Form1Geometry();
    const auto size =
        options.size.value_or(tavrosnow::Size{window.client.width, window.client.height});
    const auto outer =
        options.outer.value_or(tavrosnow::Size{window.outer.width, window.outer.height});
    snow::MemorySurface surface(size.width, size.height);
    tavrosnow::PaintBackground(surface, options.background);
    snow::SnowField field;
    if (!options.noSnow) {
        auto random = snow::RandomSource::WithFixedSeed(options.seed);
        try {
            snow::Seed(field, surface, random, outer.width, outer.height);
        } catch (const snow::NoFreePixelError&) {
            throw std::runtime_error("no free black pixel to place the snow on");
        }
        StepWithProgress(options.ticks, [&] { snow::MoveFlakes(field, surface, random); });
    }
    if (outputs.out) {
        WritePixels(*outputs.out, *options.out, surface.Width(), surface.Height(), surface.Width(),
                    surface.Pixels().data());
    }
    if (outputs.flakes) {
        WriteFlakes(*outputs.flakes, field);
    }
}

// The program itself, its tune opened and never sounded. Without snow its window comes up
// while another program keeps the focus, so nothing seeds.
void RunProgram(const tavrosnow::Options& options, Outputs& outputs) {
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
                             if (outputs.out) {
                                 WritePixels(*outputs.out, *options.out, canvas.Width(),
                                             canvas.Height(), canvas.Stride(), canvas.Bits());
                             }
                             if (outputs.flakes) {
                                 WriteFlakes(*outputs.flakes, Snow);
                             }
                         } catch (const std::exception& e) {
                             failed = e.what();
                         }
                     }});
    if (startupFailure) {
        std::string line = *startupFailure;
        std::replace(line.begin(), line.end(), '\n', ' ');
        throw std::runtime_error(line);
    }
    if (!failed.empty()) {
        throw std::runtime_error(failed);
    }
}

void Run(const std::vector<std::string>& args) {
    const tavrosnow::Options options = tavrosnow::ParseOptions(args);
    if (options.message) {
        try {
            SkyMessage = message::ReadMessage(*options.message);
        } catch (const message::MessageError& e) {
            throw cli::UsageError(e.what());
        }
    }
    Outputs outputs;
    OpenOutputs(options, outputs);
    if (options.background == "picture") {
        RunProgram(options, outputs);
    } else {
        RunOnSurface(options, outputs);
    }
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(tavrosnow::Tool, argc, argv, Run);
}
