// tavro-snow: runs the real snowfall on an in-memory surface and dumps what it made.
#include "Background.h"
#include "Options.h"
#include "Progress.h"
#include "RgbImage.h"
#include "snow/MemorySurface.h"
#include "snow/RandomSource.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The program's generator, started at a chosen state where the program reads the clock.
struct ChosenSeedRandom {
    snow::RandomSource source;
    std::optional<std::uint32_t> seed;

    std::int32_t RandomBelow(std::int32_t n) { return source.RandomBelow(n); }
    void SeedFromClock() {
        if (seed) {
            source.RandomState = *seed;
        } else {
            source.SeedFromClock();
        }
    }
};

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
    std::ofstream out(path, std::ios::binary);
    for (std::int32_t i = 0; i <= field.LastFlake; ++i) {
        const auto k = static_cast<std::size_t>(i);
        out << field.FlakeX[k] << ' ' << field.FlakeY[k] << ' ' << field.FlakeSpeed[k] << '\n';
    }
    out.close();
    if (!out) {
        throw imageio::ImageError("cannot write " + path);
    }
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
            ChosenSeedRandom random{{}, options.seed};
            snow::Seed(field, surface, random, options.outer.width, options.outer.height);
            tavrosnow::Progress progress(options.ticks);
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
