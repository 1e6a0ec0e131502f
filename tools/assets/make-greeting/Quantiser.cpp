// SPDX-License-Identifier: MIT
#include "Quantiser.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace greeting {
namespace {

// Builds a 256-entry palette for a picture and maps each pixel to it. A histogram of distinct
// colours feeds a median cut, whose box means start a few rounds of clustering; the commonest
// colour of each cluster then joins the kept colours. Greys fill what is left, and the entries are
// sorted between black and white. Black pixels bypass the nearest-colour search, and the other
// pixels search without entry 0, which keeps black and non-black apart.
constexpr std::size_t FreeEntries = 254; // all but black and white
constexpr int RefinementRounds = 6;

// A distinct colour with the number of pixels that have it, so the work grows with the colours and
// not with the picture's size.
struct Weighted {
    Colour colour;
    std::uint64_t count;
};

using Box = std::vector<Weighted>;

int Channel(Colour c, int axis) {
    return axis == 0 ? c.r : axis == 1 ? c.g : c.b;
}

// The box must not be empty, because both iterators are dereferenced.
int Spread(const Box& box, int axis) {
    const auto [low, high] =
        std::minmax_element(box.begin(), box.end(), [axis](const Weighted& a, const Weighted& b) {
            return Channel(a.colour, axis) < Channel(b.colour, axis);
        });
    return Channel(high->colour, axis) - Channel(low->colour, axis);
}

int WidestAxis(const Box& box) {
    int best = 0;
    for (int axis = 1; axis < 3; ++axis) {
        if (Spread(box, axis) > Spread(box, best)) {
            best = axis;
        }
    }
    return best;
}

std::uint64_t Pixels(const Box& box) {
    std::uint64_t total = 0;
    for (const Weighted& w : box) {
        total += w.count;
    }
    return total;
}

// Splits the box that holds most pixels times colour spread, at its weighted median.
std::vector<Box> MedianCut(Box all, std::size_t boxes) {
    std::vector<Box> result{std::move(all)};
    while (result.size() < boxes) {
        const auto score = [](const Box& b) {
            // A box with one colour cannot be split, so it scores 0. The histogram's colours are
            // distinct, so a larger box has a spread above 0.
            return b.size() < 2 ? 0
                                : Pixels(b) * static_cast<std::uint64_t>(Spread(b, WidestAxis(b)));
        };
        const auto widest =
            std::max_element(result.begin(), result.end(),
                             [&](const Box& a, const Box& b) { return score(a) < score(b); });
        if (score(*widest) == 0) {
            break;
        }
        // Moved out before the erase, which invalidates the iterator.
        Box box = std::move(*widest);
        result.erase(widest);
        const int axis = WidestAxis(box);
        std::stable_sort(box.begin(), box.end(), [axis](const Weighted& a, const Weighted& b) {
            return Channel(a.colour, axis) < Channel(b.colour, axis);
        });
        const std::uint64_t half = Pixels(box) / 2;
        std::uint64_t seen = 0;
        std::size_t cut = 1;
        // The cut stays between 1 and size - 1, so neither part is empty. Sorted counts 2, 2, 2, 2
        // give half 4 and a cut at 2; counts 1, 1, 6 also have half 4, and the upper limit stops
        // the cut at 2.
        while (cut < box.size() - 1 && seen + box[cut - 1].count < half) {
            seen += box[cut - 1].count;
            ++cut;
        }
        result.emplace_back(box.begin(), box.begin() + static_cast<std::ptrdiff_t>(cut));
        result.emplace_back(box.begin() + static_cast<std::ptrdiff_t>(cut), box.end());
    }
    return result;
}

// Weighted by pixel count and rounded to nearest by adding n / 2: a sum of 7 over 2 pixels gives
// (7 + 1) / 2 = 4. An empty box would divide by zero.
Colour Mean(const Box& box) {
    std::uint64_t r = 0;
    std::uint64_t g = 0;
    std::uint64_t b = 0;
    const std::uint64_t n = Pixels(box);
    for (const Weighted& w : box) {
        r += w.colour.r * w.count;
        g += w.colour.g * w.count;
        b += w.colour.b * w.count;
    }
    return {static_cast<std::uint8_t>((r + n / 2) / n), static_cast<std::uint8_t>((g + n / 2) / n),
            static_cast<std::uint8_t>((b + n / 2) / n)};
}

// Ties go to the lower index. The list must not be empty, as 0 is returned without a look.
std::size_t Nearest(Colour c, const std::vector<Colour>& centres) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < centres.size(); ++i) {
        if (DistanceSquared(c, centres[i]) < DistanceSquared(c, centres[best])) {
            best = i;
        }
    }
    return best;
}

// Lloyd rounds on the median-cut boxes, then each cluster is represented by its most common
// colour, so the flat colours of the drawing come through exactly.
std::vector<Colour> Representatives(const Box& colours, std::size_t wanted) {
    if (colours.size() <= wanted) {
        std::vector<Colour> all;
        for (const Weighted& w : colours) {
            all.push_back(w.colour);
        }
        return all;
    }
    std::vector<Colour> centres;
    for (const Box& box : MedianCut(colours, wanted)) {
        centres.push_back(Mean(box));
    }
    std::vector<Box> clusters;
    // Runs seven times, counting round 0. The clusters of the last pass give the result; the means
    // computed after it are not used.
    for (int round = 0; round <= RefinementRounds; ++round) {
        clusters.assign(centres.size(), {});
        for (const Weighted& w : colours) {
            clusters[Nearest(w.colour, centres)].push_back(w);
        }
        for (std::size_t i = 0; i < centres.size(); ++i) {
            // A centre that attracted no colour stays where it was, since Mean cannot take an
            // empty box.
            if (!clusters[i].empty()) {
                centres[i] = Mean(clusters[i]);
            }
        }
    }
    std::vector<Colour> result;
    for (const Box& cluster : clusters) {
        // Empty clusters are dropped, so there can be fewer colours than wanted; FillUnused makes
        // up the number.
        if (!cluster.empty()) {
            result.push_back(std::max_element(cluster.begin(), cluster.end(),
                                              [](const Weighted& a, const Weighted& b) {
                                                  return a.count < b.count;
                                              })
                                 ->colour);
        }
    }
    return result;
}

// Greys nobody uses, from the darkest that is told from black, give unused entries distinct values.
void FillUnused(std::set<Colour>& entries) {
    // A grey already in the set leaves its size unchanged, and the loop moves on. Levels 8 to 254
    // offer 247 greys, so at least seven other colours must be present to reach 254.
    for (int level = 8; entries.size() < FreeEntries; ++level) {
        if (level > 254) {
            throw std::logic_error("no grey left to fill the palette");
        }
        const auto v = static_cast<std::uint8_t>(level);
        entries.insert(Colour{v, v, v});
    }
}

} // namespace

IndexedImage Quantise(const cli::RgbImage& image, const std::vector<Colour>& keep) {
    std::map<Colour, std::uint64_t> histogram;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            ++histogram[ColourAt(image, x, y)];
        }
    }
    std::set<Colour> kept;
    // White has entry 255 to itself, and colours with no channel of 8 are left out because no
    // entry but black may be that dark.
    std::copy_if(keep.begin(), keep.end(), std::inserter(kept, kept.end()),
                 [](Colour c) { return c.HasVisibleChannel() && c != White; });
    Box drawn;
    for (const auto& [colour, count] : histogram) {
        // Kept colours stay out of the clustering, so they neither use up a second entry nor pull
        // the means towards them.
        if (!colour.IsBlack() && colour != White && !kept.contains(colour)) {
            drawn.push_back({colour, count});
        }
    }
    std::set<Colour> entries(kept);
    // With 51 kept colours, 254 - 51 = 203 entries are left for the drawing.
    for (const Colour c : Representatives(drawn, FreeEntries - kept.size())) {
        if (c.HasVisibleChannel() && c != White) {
            entries.insert(c);
        }
    }
    FillUnused(entries);

    IndexedImage result{image.width, image.height, {}, {}};
    std::vector<Colour> sorted(entries.begin(), entries.end());
    std::sort(sorted.begin(), sorted.end(), [](Colour a, Colour b) {
        // Falls back on channel order when two luminances are equal, so the palette order is fully
        // determined.
        return a.Luminance() != b.Luminance() ? a.Luminance() < b.Luminance() : a < b;
    });
    result.palette[0] = Black;
    std::copy(sorted.begin(), sorted.end(), result.palette.begin() + 1);
    result.palette[255] = White;

    // Leaves out entry 0, so position i here is palette entry i + 1, which is why 1 is added to
    // the result of Nearest.
    const std::vector<Colour> nonBlack(result.palette.begin() + 1, result.palette.end());
    std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
    result.indices.reserve(static_cast<std::size_t>(image.width * image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Colour c = ColourAt(image, x, y);
            if (c.IsBlack()) {
                result.indices.push_back(0);
                continue;
            }
            // Remembers the entry for each colour, so the search over 255 entries runs once per
            // distinct colour and not once per pixel.
            const auto [at, added] = indexOf.try_emplace(c.Key(), 0);
            if (added) {
                at->second = static_cast<std::uint8_t>(Nearest(c, nonBlack) + 1);
            }
            result.indices.push_back(at->second);
        }
    }
    return result;
}

} // namespace greeting
