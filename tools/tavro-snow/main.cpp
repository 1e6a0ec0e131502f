// SPDX-License-Identifier: MIT
// tavro-snow: runs the real snowfall on an in-memory surface and dumps what it made.
#include "Background.h"
#include "Options.h"
#include "RgbImage.h"
#include "cli/Progress.h"
#include "cli/SafeOutput.h"
#include "snow/MemorySurface.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void WriteSurface(const std::string& path, const snow::MemorySurface& surface) {
    imageio::RgbImage image{surface.Width(), surface.Height(), {}};
    image.rgb.reserve(surface.Pixels().size() * 3);
    for (const snow::TColor c : surface.Pixels()) {
        image.rgb.push_back(static_cast<std::uint8_t>(c));
        image.rgb.push_back(static_cast<std::uint8_t>(c >> 8));
        image.rgb.push_back(static_cast<std::uint8_t>(c >> 16));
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

} // namespace

int main(int argc, char** argv) {
    tavrosnow::Options options;
    snow::MemorySurface surface(0, 0);
    try {
        options = tavrosnow::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        surface = snow::MemorySurface(options.size.width, options.size.height);
        tavrosnow::PaintBackground(surface, options.background);
    } catch (const tavrosnow::UsageError& e) {
        std::fprintf(stderr, "tavro-snow: %s\n%s\n", e.what(), tavrosnow::Usage);
        return 2;
    } catch (const std::exception& e) { // a picture that does not decode, memory
        std::fprintf(stderr, "tavro-snow: %s\n", e.what());
        return 1;
    }
    try {
        snow::SnowField field;
        if (!options.noSnow) {
            auto random = snow::RandomSource::WithFixedSeed(options.seed);
            snow::Seed(field, surface, random, options.outer.width, options.outer.height);
            cli::Progress progress(options.ticks, "ticks");
            for (std::uint64_t t = 0; t < options.ticks; ++t) {
                snow::MoveFlakes(field, surface, random);
                progress.Advance(t + 1);
            }
        }
        if (options.out) {
            WriteSurface(*options.out, surface);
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
