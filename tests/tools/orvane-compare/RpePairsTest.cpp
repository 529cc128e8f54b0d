// The pairs RPE takes on a small path that stops, climbs and turns back.
#include "tools/orvane-compare/RpePairs.h"

#include <gtest/gtest.h>

#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace OrvaneCompare;

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Steps of 1, 0, 1, 2, 0.1 and 1.5 m (path lengths 0, 1, 1, 2, 4, 4.1, 5.6); headings 0, 10,
// 10, 25, 40, 100 and back to 55 degrees (steps 10, 0, 15, 15, 60, 45).
PoseSeries path() {
    const double xyz[][3] = {{0, 0, 0}, {1, 0, 0},   {1, 0, 0},    {1, 1, 0},
                             {1, 1, 2}, {1.1, 1, 2}, {1.1, 2.5, 2}};
    const double heading[] = {0, 10, 10, 25, 40, 100, 55};
    PoseSeries poses;
    for (std::size_t k = 0; k < std::size(heading); ++k) {
        const double angle = heading[k] * std::numbers::pi / 180;
        poses.append(static_cast<double>(k), Eigen::Vector3d(xyz[k][0], xyz[k][1], xyz[k][2]),
                     Eigen::Quaterniond(Eigen::AngleAxisd(angle, Eigen::Vector3d::UnitZ())));
    }
    return poses;
}

struct SelectionCase {
    const char* name;
    PairSelection selection;
    Pairs expected;
};

TEST(RpePairs, ChoosesPairsByFramesMetresAndTurns) {
    const double degree = std::numbers::pi / 180;
    const SelectionCase cases[] = {
        {"2 frames", {2, DeltaUnit::Frames, false, 0.1}, {{0, 2}, {2, 4}, {4, 6}}},
        {"2 frames, all pairs",
         {2, DeltaUnit::Frames, true, 0.1},
         {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}}},
        // 1 + 0 + 1 reaches 2 at pose 3; then 2 at pose 4; 0.1 + 1.5 never does.
        {"2 m", {2, DeltaUnit::Metres, false, 0.1}, {{0, 3}, {3, 4}}},
        // From poses 1 and 2, 1 m (to 3) and 3 m (to 4) are as near to 2 m: the first. From 4,
        // 1.6 m is nearer than 0.1 m.
        {"2 m, all pairs",
         {2, DeltaUnit::Metres, true, 0.5},
         {{0, 3}, {1, 3}, {2, 3}, {3, 4}, {4, 6}, {5, 6}}},
        // From pose 0, 1 m (poses 1 and 2, where the path stops) and 2 m are as near to 1.5 m:
        // the first of them all.
        {"1.5 m, all pairs",
         {1.5, DeltaUnit::Metres, true, 0.5},
         {{0, 1}, {1, 3}, {2, 3}, {3, 4}, {4, 6}, {5, 6}}},
        // 10 + 0 + 15 reaches 20 at pose 3; 15 + 60 at 5; 45 at 6.
        {"20 degrees", {20, DeltaUnit::Degrees, false, 0.1}, {{0, 3}, {3, 5}, {5, 6}}},
        // Direct turns of 15 +- 1.5 degrees: 10 to 25, 25 to 40, and 40 to 55 across the turn
        // to 100 and back, which accumulates 105.
        {"15 degrees, all pairs",
         {15, DeltaUnit::Degrees, true, 0.1},
         {{1, 3}, {2, 3}, {3, 4}, {4, 6}}},
        {"15 degrees in radians, all pairs",
         {15 * degree, DeltaUnit::Radians, true, 0.1},
         {{1, 3}, {2, 3}, {3, 4}, {4, 6}}},
    };
    const PoseSeries poses = path();
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PosePairs pairs = selectPairs(poses, c.selection);
        ASSERT_EQ(pairs.error, "");
        Pairs found;
        for (std::size_t k = 0; k < pairs.first.size(); ++k) {
            found.emplace_back(pairs.first[k], pairs.second[k]);
        }
        EXPECT_EQ(found, c.expected);
    }
}

// Pairs whose accumulated turn cannot reach the band are skipped: on a rotation that wanders
// about every axis, the skips must lose nothing that looking at every pair finds.
TEST(RpePairs, AllPairsByAngleFindWhatLookingAtEveryPairFinds) {
    std::mt19937 random(7);
    std::normal_distribution<double> normal(0, 0.05);
    PoseSeries poses;
    Eigen::Quaterniond C = Eigen::Quaterniond::Identity();
    for (int k = 0; k < 400; ++k) {
        poses.append(k, Eigen::Vector3d::Zero(), C);
        const Eigen::Vector3d w(normal(random) + 0.02, normal(random), normal(random));
        C = C * Eigen::Quaterniond(Eigen::AngleAxisd(w.norm(), w.normalized()));
    }
    const PairSelection selection{0.5, DeltaUnit::Radians, true, 0.1};
    Pairs every;
    for (std::size_t i = 0; i < poses.size(); ++i) {
        for (std::size_t j = i + 1; j < poses.size(); ++j) {
            const double angle = poses.rotation(i).angularDistance(poses.rotation(j));
            if (std::fabs(angle - 0.5) <= 0.05) {
                every.emplace_back(i, j);
            }
        }
    }
    const PosePairs pairs = selectPairs(poses, selection);
    Pairs found;
    for (std::size_t k = 0; k < pairs.first.size(); ++k) {
        found.emplace_back(pairs.first[k], pairs.second[k]);
    }
    EXPECT_GT(every.size(), 1000u);
    EXPECT_EQ(found, every);
}

}  // namespace
