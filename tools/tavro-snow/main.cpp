// SPDX-License-Identifier: MIT
// tavro-snow: runs the real snowfall on an in-memory surface and dumps what it made.
#include "Background.h"
#include "Options.h"
#include "cli/Progress.h"
#include "cli/RgbImage.h"
#include "cli/SafeOutput.h"
#include "snow/MemorySurface.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void WriteSurface(cli::SafeOutput& output, const std::string& name,
                  const snow::MemorySurface& surface) {
    cli::RgbImage image{surface.Width(), surface.Height(), {}};
    image.rgb.reserve(surface.Pixels().size() * 3);
    for (const snow::TColor c : surface.Pixels()) {
        image.rgb.push_back(static_cast<std::uint8_t>(c));
        image.rgb.push_back(static_cast<std::uint8_t>(c >> 8));
        image.rgb.push_back(static_cast<std::uint8_t>(c >> 16));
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

void Run(const std::vector<std::string>& args) {
    const tavrosnow::Options options = tavrosnow::ParseOptions(args);
    // Both outputs are refused or begun before the run, so neither replaces the other, the
    // background, or anything after a long run.
    std::vector<std::filesystem::path> runFiles;
    if (options.background != "black" && options.background != "picture") {
        runFiles.emplace_back(options.background);
    }
    std::optional<cli::SafeOutput> out;
    std::optional<cli::SafeOutput> flakes;
    if (options.out) {
        out.emplace(*options.out, runFiles);
        runFiles.emplace_back(*options.out);
    }
    if (options.flakes) {
        flakes.emplace(*options.flakes, runFiles);
    }

    snow::MemorySurface surface(options.size.width, options.size.height);
    tavrosnow::PaintBackground(surface, options.background);
    snow::SnowField field;
    if (!options.noSnow) {
        auto random = snow::RandomSource::WithFixedSeed(options.seed);
        try {
            snow::Seed(field, surface, random, options.outer.width, options.outer.height);
        } catch (const snow::NoFreePixelError&) {
            throw std::runtime_error("no free black pixel to place the snow on");
        }
        cli::Progress progress(options.ticks, "ticks");
        for (std::uint64_t t = 0; t < options.ticks; ++t) {
            snow::MoveFlakes(field, surface, random);
            progress.Advance(t + 1);
        }
    }
    if (out) {
        WriteSurface(*out, *options.out, surface);
    }
    if (flakes) {
        WriteFlakes(*flakes, field);
    }
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(tavrosnow::Tool, argc, argv, Run);
}
