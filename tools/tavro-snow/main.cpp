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
#include "platform/graphics/PixelRows.h"
#include "snow/MemorySurface.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void WriteSurface(cli::SafeOutput& output, const std::string& name,
                  const platform::PixelView& pixels) {
    cli::RgbImage image{pixels.width, pixels.height, {}};
    image.rgb.reserve(static_cast<std::size_t>(pixels.width) *
                      static_cast<std::size_t>(pixels.height) * 3);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            image.Append(pixels.Row(y)[x]);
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

// The program's clock, on by so many ticks, in runs of as many as the bar is drawn for.
void AdvanceWithProgress(std::uint64_t ticks) {
    constexpr std::uint64_t Run = 1024;
    cli::Progress progress(ticks, "ticks");
    for (std::uint64_t done = 0; done < ticks;) {
        const std::uint64_t next = std::min(ticks, done + Run);
        AdvanceTicks(next - done);
        done = next;
        progress.Advance(done, Run);
    }
}

struct Outputs {
    std::optional<cli::SafeOutput> out;
    std::optional<cli::SafeOutput> flakes;
};

void Write(Outputs& outputs, const tavrosnow::Options& options, const platform::PixelView& pixels,
           const snow::SnowField& field) {
    if (outputs.out) {
        WriteSurface(*outputs.out, *options.out, pixels);
    }
    if (outputs.flakes) {
        WriteFlakes(*outputs.flakes, field);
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
    Write(outputs, options,
          {surface.Pixels().data(), surface.Width(), surface.Height(), surface.Width()}, field);
}

// The program itself, its tune opened and never sounded. Without snow its window comes up
// while another program keeps the focus, so nothing seeds.
void RunProgram(const tavrosnow::Options& options, const message::Message& message,
                Outputs& outputs) {
    std::exception_ptr failed; // once the program ran; the loop must not be left by it
    const auto startupFailure = RunHeadless(
        {tavrosnow::Tool.name,
         [](music::MediaHost) { return std::make_shared<music::SilentMediaSystem>(); },
         !options.noSnow,
         [&] {
             try {
                 if (!options.noSnow) {
                     AdvanceWithProgress(options.ticks);
                 }
                 Write(outputs, options, Form1->Canvas().Pixels(), Snow);
             } catch (...) {
                 failed = std::current_exception();
             }
         },
         {.seed = options.seed, .ticks = options.ticks, .message = message, .sounds = false}});
    if (startupFailure) {
        std::string line = *startupFailure; // the box, word for word, on one line
        std::replace(line.begin(), line.end(), '\n', ' ');
        throw std::runtime_error(line);
    }
    if (failed) {
        std::rethrow_exception(failed);
    }
}

void Run(const std::vector<std::string>& args) {
    const tavrosnow::Options options = tavrosnow::ParseOptions(args);
    const bool program = options.background == "picture";
    if (program && (options.size || options.outer)) {
        throw cli::UsageError("--size and --outer do not apply to the program's window");
    }
    message::Message message;
    if (options.message) {
        try {
            message = message::ReadMessage(*options.message);
        } catch (const message::MessageError& e) {
            throw cli::UsageError(e.what());
        }
    }
    // Both outputs are refused or begun before the run, so neither replaces the other, the
    // background, or anything after a long run.
    std::vector<std::filesystem::path> runFiles;
    if (options.background != "black" && options.background != "picture") {
        runFiles.emplace_back(options.background);
    }
    Outputs outputs;
    if (options.out) {
        outputs.out.emplace(*options.out, runFiles);
        runFiles.emplace_back(*options.out);
    }
    if (options.flakes) {
        outputs.flakes.emplace(*options.flakes, runFiles);
    }
    if (program) {
        RunProgram(options, message, outputs);
    } else {
        RunOnSurface(options, outputs);
    }
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(tavrosnow::Tool, argc, argv, Run);
}
