// Thinning for pictures keeps what a reader must see: a spike of a single point in the error
// over time, and the largest error of a place along a path that runs over itself.
#include "tools/orvane-compare/PlotThinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace OrvaneCompare;

TEST(PlotThinning, ASingleSpikeKeepsItsHeightInItsColumn) {
    constexpr std::size_t n = 100'000, columns = 100, spike = 43'210;
    std::vector<double> x(n), y(n);
    for (std::size_t k = 0; k < n; ++k) {
        x[k] = 0.01 * static_cast<double>(k);
        y[k] = 1 + 0.1 * std::sin(0.37 * static_cast<double>(k));
    }
    y[spike] = 50;
    const std::vector<std::uint32_t> kept = thinByColumns(x, y, x.front(), x.back(), columns);
    EXPECT_LE(kept.size(), 4 * columns);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), n - 1);
    EXPECT_NE(std::find(kept.begin(), kept.end(), spike), kept.end());
    // Every column's lowest point is there: the line reaches down as far as the data.
    for (std::size_t c = 0; c < columns; ++c) {
        const std::size_t begin = c * n / columns, end = (c + 1) * n / columns;
        const double lowest = *std::min_element(y.begin() + begin, y.begin() + end);
        EXPECT_TRUE(
            std::any_of(kept.begin(), kept.end(),
                        [&](std::uint32_t k) { return k >= begin && k < end && y[k] == lowest; }))
            << "column " << c;
    }
    // A short series is kept whole.
    EXPECT_EQ(thinByColumns(std::span(x).first(400), std::span(y).first(400), 0, 4, columns).size(),
              400u);
}

// A circle of 1000 points, a cell of about a point's spacing, run round 100 times: the laps
// after the first draw nothing new, but for the one whose error is larger.
TEST(PlotThinning, APathThatRunsOverItselfKeepsWhatItDrawsNewAndItsLargestErrors) {
    constexpr std::size_t perLap = 1000, laps = 100, spike = 57'321;
    std::vector<double> u, v, errors;
    for (std::size_t k = 0; k < perLap * laps; ++k) {
        const double angle = 2 * M_PI * static_cast<double>(k % perLap) / perLap;
        u.push_back(std::cos(angle));
        v.push_back(std::sin(angle));
        errors.push_back(0.1);
    }
    errors[spike] = 0.9;
    PathThinner thinner(-1, -1, 1, 1, 0.004, 0.01);
    ThinnedPath kept;
    thinner.add(u, v, errors, 0, u.size(), kept);
    EXPECT_LT(kept.index.size(), perLap + 20);
    ASSERT_EQ(kept.index.size(), kept.value.size());
    EXPECT_EQ(kept.index.front(), 0u);
    // The lap with the spike draws again there: a new piece of line, from the point before.
    const auto at = std::find(kept.index.begin(), kept.index.end(), spike);
    ASSERT_NE(at, kept.index.end());
    EXPECT_EQ(kept.value[at - kept.index.begin()], 0.9);
    EXPECT_EQ(*(at - 1), spike - 1);
    EXPECT_EQ(*(at - 2), kPathBreak);

    // Points closer than a cell: a kept point carries the mean of those it stands for.
    std::vector<double> line(u.size()), zeros(u.size(), 0.0);
    for (std::size_t k = 0; k < line.size(); ++k) {
        line[k] = 1e-4 * static_cast<double>(k);
    }
    PathThinner coarse(0, 0, line.back(), 0, 0.1, 0);
    ThinnedPath straight;
    coarse.add(line, zeros, errors, 0, line.size(), straight);
    EXPECT_LT(straight.index.size(), 120u);
    EXPECT_EQ(straight.index.back(), line.size() - 1);  // the line reaches the path's end
    const auto after = std::upper_bound(straight.index.begin(), straight.index.end(), spike);
    ASSERT_NE(after, straight.index.end());
    const std::uint32_t from = *(after - 1), to = *after;
    EXPECT_NEAR(straight.value[after - straight.index.begin()],
                (0.1 * (to - from - 1) + 0.9) / (to - from), 1e-12);
}

}  // namespace
