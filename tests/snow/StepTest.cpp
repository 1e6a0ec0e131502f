// SPDX-License-Identifier: MIT
#include "Fakes.h"
#include "snow/MemorySurface.h"
#include "snow/RandomSource.h"
#include "snow/Seeding.h"
#include "snow/Step.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <tuple>
#include <vector>

using namespace snow;

namespace {

// LastFlake is the index of the last flake, not a count, so 0 means one flake.
SnowField OneFlake(std::int32_t x, std::int32_t y, std::int32_t speed) {
    SnowField field;
    field.LastFlake = 0;
    field.FlakeX[0] = x;
    field.FlakeY[0] = y;
    field.FlakeSpeed[0] = speed;
    return field;
}

} // namespace

// A flake is lifted first, then drifts, then probes its own row and one row more for each unit of
// speed. Anything not black is an obstacle, and the way around it is tried left, then right.
TEST(Step, WorkedExampleCallByCall) {
    RecordingSurface s{MemorySurface(6, 5), {}};
    s.surface.SetPixel(3, 3, 0x404040);
    s.surface.SetPixel(3, 1, SnowColour);
    SnowField field = OneFlake(3, 1, 2);

    ScriptedRandom first{{{100, 50}}};
    MoveFlakes(field, s, first);
    // Draw 50 means no drift. Speed 2 probes rows 1, 2 and 3 of column 3; (3, 3) is taken, so the
    // left neighbour is read and, being black, becomes the new column.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"set 3,1 black", "get 3,1", "get 3,2", "get 3,3",
                                                 "get 2,3", "set 2,3 white"}));
    EXPECT_EQ(std::tuple(field.FlakeX[0], field.FlakeY[0], field.FlakeSpeed[0]),
              std::tuple(2, 3, 2));

    s.calls.clear();
    ScriptedRandom second{{{100, 70}, {639, 4}, {2, 0}}};
    MoveFlakes(field, s, second);
    // Draw 70 drifts right to column 3, where (3, 3) is taken, and the slide left returns to the
    // pixel just lifted. Row 5 lies below the surface and reads as taken in all three columns, so
    // the flake settles one row up, at (2, 4). The respawn takes column 4 from the draw of 639,
    // and 0 from the draw of 2 gives row 1 and speed 1.
    EXPECT_EQ(s.calls,
              (std::vector<std::string>{"set 2,3 black", "get 3,3", "get 2,3", "get 2,4", "get 2,5",
                                        "get 1,5", "get 3,5", "set 2,4 white", "set 4,1 white"}));
    EXPECT_EQ(std::tuple(field.FlakeX[0], field.FlakeY[0], field.FlakeSpeed[0]),
              std::tuple(4, 1, 1));
    EXPECT_TRUE(second.draws.empty());
    EXPECT_EQ(s.surface.GetPixel(3, 3), 0x404040u);
    EXPECT_EQ(s.surface.GetPixel(2, 4), SnowColour);
    EXPECT_EQ(s.surface.GetPixel(4, 1), SnowColour);
}

// One flake, one step, scripted draws: where it ends and what it leaves.
struct StepCase {
    const char* name;
    std::int32_t width, height;
    // Painted 0x202020, neither black nor white: an obstacle to the flake that the search for
    // white pixels passes over.
    std::vector<std::pair<std::int32_t, std::int32_t>> taken;
    std::int32_t x, y, speed;
    // (range, value) pairs in the order asked for: one of 100 for the drift, then one of 639 and
    // one of 2 for each respawn.
    std::vector<std::pair<std::int32_t, std::int32_t>> draws;
    std::int32_t endX, endY, endSpeed;
    // Must be listed row by row and left to right within a row, the order in which the test
    // collects them.
    std::vector<std::pair<std::int32_t, std::int32_t>> settled; // white pixels besides the flake
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepCases : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepCases, EndsWhereTheRulesSay) {
    const StepCase& c = GetParam();
    MemorySurface surface(c.width, c.height);
    for (const auto& [x, y] : c.taken) {
        surface.SetPixel(x, y, 0x202020);
    }
    surface.SetPixel(c.x, c.y, SnowColour);
    SnowField field = OneFlake(c.x, c.y, c.speed);
    ScriptedRandom random;
    random.draws.assign(c.draws.begin(), c.draws.end());
    MoveFlakes(field, surface, random);

    EXPECT_TRUE(random.draws.empty()) << "draws left over";
    EXPECT_EQ(std::tuple(field.FlakeX[0], field.FlakeY[0], field.FlakeSpeed[0]),
              std::tuple(c.endX, c.endY, c.endSpeed));
    std::vector<std::pair<std::int32_t, std::int32_t>> white;
    for (std::int32_t y = 0; y < c.height; ++y) {
        for (std::int32_t x = 0; x < c.width; ++x) {
            if (surface.GetPixel(x, y) == SnowColour && !(x == c.endX && y == c.endY)) {
                white.emplace_back(x, y);
            }
        }
    }
    EXPECT_EQ(white, c.settled);
}

// Passing an obstacle: draw 0 takes the flake from (5, 2) to column 4, (4, 2) is taken, (3, 2) is
// free and so is (3, 3), where it ends. Respawn in probe 0: the flake settles unseen at row -1 and
// restarts in column 7; the next probe finds row 1 taken there and on both sides, so it leaves
// snow at (7, 0), and the second respawn gives column 3, row 2, speed 2.
INSTANTIATE_TEST_SUITE_P(
    Rules, StepCases,
    ::testing::Values(
        StepCase{"drift 51 moves right", 10, 10, {}, 5, 2, 1, {{100, 51}}, 6, 3, 1, {}},
        StepCase{"drift 49 moves left", 10, 10, {}, 5, 2, 1, {{100, 49}}, 4, 3, 1, {}},
        StepCase{"drift 50 stays", 10, 10, {}, 5, 2, 2, {{100, 50}}, 5, 4, 2, {}},
        StepCase{"drift 0 moves left", 10, 10, {}, 5, 2, 1, {{100, 0}}, 4, 3, 1, {}},
        StepCase{"drift 99 moves right", 10, 10, {}, 5, 2, 1, {{100, 99}}, 6, 3, 1, {}},
        StepCase{"passes a one-pixel obstacle to the left",
                 10, 10, {{4, 2}}, 5, 2, 1, {{100, 0}}, 3, 3, 1, {}},
        StepCase{"goes back to the pixel just lifted",
                 10, 10, {{4, 2}, {3, 2}}, 5, 2, 1, {{100, 0}}, 5, 3, 1, {}},
        StepCase{"both sides free: left first",
                 10, 10, {{5, 3}}, 5, 2, 1, {{100, 50}}, 4, 3, 1, {}},
        StepCase{"column 1 never slides into column 0, tries right",
                 10, 10, {{1, 3}}, 1, 2, 1, {{100, 50}}, 2, 3, 1, {}},
        StepCase{"column 1 with right barred settles",
                 10, 10, {{1, 3}, {2, 3}}, 1, 2, 1, {{100, 50}, {639, 7}, {2, 0}}, 7, 1, 1,
                 {{1, 2}}},
        StepCase{"column 0 drifting left slides back right",
                 10, 10, {}, 0, 2, 1, {{100, 10}}, 0, 3, 1, {}},
        StepCase{"settling at row -1 draws nothing",
                 10, 10, {{1, 0}, {2, 0}}, 0, 0, 1, {{100, 80}, {639, 5}, {2, 1}}, 5, 2, 2, {}},
        StepCase{"no right slide into column 639 on a wide surface",
                 700, 10, {{638, 3}, {637, 3}}, 638, 2, 1, {{100, 50}, {639, 638}, {2, 0}}, 638,
                 1, 1, {{638, 2}}},
        StepCase{"drift alone carries a flake past 638",
                 700, 10, {}, 638, 2, 1, {{100, 90}}, 639, 3, 1, {}},
        StepCase{"respawn in probe 0 keeps the later probes on the new column",
                 10, 10, {{1, 0}, {2, 0}, {6, 1}, {7, 1}, {8, 1}}, 0, 0, 2,
                 {{100, 80}, {639, 7}, {2, 0}, {639, 3}, {2, 1}}, 3, 2, 2, {{7, 0}}},
        StepCase{"two columns beyond the right edge settles unseen and respawns",
                 6, 5, {}, 7, 1, 1, {{100, 50}, {639, 2}, {2, 0}}, 2, 1, 1, {}},
        StepCase{"first column beyond the right edge slides into the last",
                 6, 5, {}, 6, 1, 1, {{100, 50}}, 5, 2, 1, {}},
        StepCase{"reaching the bottom settles on the last row",
                 6, 5, {}, 2, 4, 1, {{100, 50}, {639, 1}, {2, 0}}, 1, 1, 1, {{2, 4}}}),
    [](const auto& param) {
        std::string name = param.param.name;
        for (auto& ch : name) {
            // GoogleTest takes only letters, digits and underscores in these names, and each must
            // be unique once converted. The cast is needed because isalnum is undefined for a
            // negative char.
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

// Flakes 0 and 1, speed 1, drawn where they stand, stepped once without drift.
SnowField StepTwoFlakes(std::tuple<int, int> first, std::tuple<int, int> second) {
    MemorySurface surface(10, 10);
    SnowField field;
    field.LastFlake = 1;
    field.FlakeX = {{std::get<0>(first), std::get<0>(second)}};
    field.FlakeY = {{std::get<1>(first), std::get<1>(second)}};
    field.FlakeSpeed = {{1, 1}};
    surface.SetPixel(std::get<0>(first), std::get<1>(first), SnowColour);
    surface.SetPixel(std::get<0>(second), std::get<1>(second), SnowColour);
    ScriptedRandom random{{{100, 50}, {100, 50}}};
    MoveFlakes(field, surface, random);
    return field;
}

// Flakes are lifted, moved and drawn one at a time in index order. Lifting them all before the
// first move would let the upper flake 0 fall straight to (4, 5).
TEST(Step, EarlierFlakesAreObstaclesForLaterOnes) {
    // Flake 0 below flake 1: flake 0 moves first, so flake 1 finds its old pixel black.
    const SnowField below = StepTwoFlakes({4, 5}, {4, 4});
    EXPECT_EQ(std::tuple(below.FlakeX[0], below.FlakeY[0]), std::tuple(4, 6));
    EXPECT_EQ(std::tuple(below.FlakeX[1], below.FlakeY[1]), std::tuple(4, 5));
    // Flake 0 above flake 1: flake 0 finds flake 1 still standing and slides left.
    const SnowField above = StepTwoFlakes({4, 4}, {4, 5});
    EXPECT_EQ(std::tuple(above.FlakeX[0], above.FlakeY[0]), std::tuple(3, 5));
    EXPECT_EQ(std::tuple(above.FlakeX[1], above.FlakeY[1]), std::tuple(4, 6));
}

TEST(Step, TwoFlakesOnOnePixelEachDrawAtTheirOwnPlace) {
    MemorySurface surface(10, 10);
    SnowField field;
    field.LastFlake = 1;
    field.FlakeX = {{4, 4}};
    field.FlakeY = {{4, 4}};
    field.FlakeSpeed = {{1, 2}};
    surface.SetPixel(4, 4, SnowColour);
    ScriptedRandom random{{{100, 50}, {100, 50}}};
    MoveFlakes(field, surface, random);
    // The second finds the first's new pixel taken below it and slides left.
    EXPECT_EQ(surface.GetPixel(4, 4), Black);
    EXPECT_EQ(std::tuple(field.FlakeX[0], field.FlakeY[0]), std::tuple(4, 5));
    EXPECT_EQ(std::tuple(field.FlakeX[1], field.FlakeY[1]), std::tuple(3, 6));
    EXPECT_EQ(surface.GetPixel(4, 5), SnowColour);
    EXPECT_EQ(surface.GetPixel(3, 6), SnowColour);
}

// With no pixels every read returns CLR_INVALID, which is not black, so each probe finds the
// flake's own place and both sides barred.
TEST(Step, InvalidEverywhereRespawnsEveryFlakeInEveryProbe) {
    MemorySurface surface(0, 0);
    SnowField field;
    field.LastFlake = 150;
    for (auto& s : field.FlakeSpeed) {
        s = 2;
    }
    RandomSource random{77};
    RandomSource expected{77};
    MoveFlakes(field, surface, random);
    for (int i = 0; i <= 150; ++i) {
        EXPECT_TRUE(field.FlakeY[i] == 1 || field.FlakeY[i] == 2);
        EXPECT_EQ(field.FlakeY[i], field.FlakeSpeed[i]);
        EXPECT_LT(field.FlakeX[i], 639);
        // one drift and three respawns, two draws each
        expected.RandomBelow(100);
        // Speed 2 makes three probes. The count is fixed by the speed at the start of the step: a
        // respawn that gives speed 1 in the first probe still leaves two to come.
        for (int k = 0; k < 3; ++k) {
            expected.RandomBelow(639);
            expected.RandomBelow(2);
        }
    }
    // A draw moves the state on by the same step whatever its range, so this compares the number
    // of draws: 151 flakes times 7, or 1057.
    EXPECT_EQ(random.RandomState, expected.RandomState);
}

TEST(Step, SnowPilesAlongTheBottomAndFlakesStayOnTheirPixels) {
    MemorySurface surface(585, 441);
    SnowField field;
    RandomSource random{1};
    // Puts state 1 in the place of a clock seed, so that each run gives the same snow. It holds a
    // reference to random, so the steps carry on from where Seed stopped.
    struct FixedSeed {
        RandomSource& r;
        std::int32_t RandomBelow(std::int32_t n) { return r.RandomBelow(n); }
        void SeedFromClock() { r.RandomState = 1; }
    } seeded{random};
    Seed(field, surface, seeded, 593, 468);
    for (int t = 0; t < 2000; ++t) {
        const SnowField before = field;
        MoveFlakes(field, surface, random);
        for (int i = 0; i <= field.LastFlake; ++i) {
            const auto x = field.FlakeX[i], y = field.FlakeY[i];
            if (x >= 585 || surface.GetPixel(x, y) == SnowColour) {
                continue;
            }
            // Only a later flake lifting its old pixel can have blackened this one.
            bool liftedByLater = false;
            // Flakes move in index order, so only those after i can still lift a pixel once i is
            // drawn. Two can share one because a respawn paints its pixel without reading it
            // first.
            for (int j = i + 1; j <= field.LastFlake; ++j) {
                liftedByLater |= before.FlakeX[j] == x && before.FlakeY[j] == y;
            }
            ASSERT_TRUE(liftedByLater) << "flake " << i << " not drawn at tick " << t;
        }
    }
    int bottom = 0;
    for (int x = 0; x < 585; ++x) {
        bottom += surface.GetPixel(x, 440) == SnowColour;
    }
    EXPECT_GT(bottom, 300) << "the bottom row should be mostly snow by now";
}

// The same surface seen only through GetPixel and SetPixel, so that the step checks every read
// and write: what the unchecked road must match.
struct CheckedOnly {
    MemorySurface& surface;
    TColor GetPixel(std::int32_t x, std::int32_t y) { return surface.GetPixel(x, y); }
    void SetPixel(std::int32_t x, std::int32_t y, TColor c) { surface.SetPixel(x, y, c); }
};

TEST(Step, UncheckedRoadMovesAsEveryCheckDoes) {
    struct Case {
        std::int32_t width, height;
        std::uint32_t seed;
        int ticks;
    };
    // The width of 700 gives real pixels around column 639, where slides to the right stop; on the
    // narrow ones most respawn columns, which run up to 638, fall outside.
    for (const Case c : {Case{585, 441, 1, 3000}, Case{700, 60, 7, 3000}, Case{9, 3, 3, 500},
                         Case{8, 40, 5, 500}, Case{40, 6, 11, 1500}}) {
        MemorySurface fast(c.width, c.height);
        MemorySurface checked(c.width, c.height);
        // Obstacles in no pattern, the same on both, for the flakes to slide around and settle on.
        RandomSource scatter{c.seed * 31u};
        for (int i = 0; i < c.width * c.height / 40; ++i) {
            const std::int32_t x = scatter.RandomBelow(c.width);
            const std::int32_t y = scatter.RandomBelow(c.height);
            fast.SetPixel(x, y, 0x336699);
            checked.SetPixel(x, y, 0x336699);
        }
        SnowField field;
        field.LastFlake = 150;
        for (std::int32_t i = 0; i <= 150; ++i) {
            // Starts reach past every edge: columns from -30 to width + 29, rows from -2 to height
            // + 1.
            field.FlakeX[i] = scatter.RandomBelow(c.width + 60) - 30;
            field.FlakeY[i] = scatter.RandomBelow(c.height + 4) - 2;
            field.FlakeSpeed[i] = scatter.RandomBelow(4); // 0 and 3 as well: speeds no step gives
        }
        SnowField checkedField = field;
        RandomSource random{c.seed};
        RandomSource checkedRandom{c.seed};
        CheckedOnly checkedSurface{checked};
        for (int t = 0; t < c.ticks; ++t) {
            MoveFlakes(field, fast, random);
            MoveFlakes(checkedField, checkedSurface, checkedRandom);
            // Compared at each tick, so the first one to differ is named. A failed ASSERT leaves
            // the whole test, so the sizes after it are not run.
            ASSERT_EQ(random.RandomState, checkedRandom.RandomState)
                << c.width << "x" << c.height << " tick " << t;
            ASSERT_EQ(field.FlakeX, checkedField.FlakeX) << "tick " << t;
            ASSERT_EQ(field.FlakeY, checkedField.FlakeY) << "tick " << t;
            ASSERT_EQ(field.FlakeSpeed, checkedField.FlakeSpeed) << "tick " << t;
        }
        // Finds a wrong pixel that no flake has read since, which the comparisons of positions
        // would miss.
        EXPECT_TRUE(std::ranges::equal(fast.Pixels(), checked.Pixels()))
            << c.width << "x" << c.height;
    }
}
