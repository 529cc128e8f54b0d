// Thinning for pictures keeps what a reader must see: a spike of a single point in the error
// over time, and a single large error along the path.
#include "tools/orvane-compare/PlotThinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace OrvaneCompare;

TEST(PlotThinning, ASingleSpikeKeepsItsHeightInItsColumnAndItsColourOnThePath) {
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

    // A straight path at 0.01 a point and a tolerance of 1: about one point in a hundred.
    std::vector<double> zeros(n, 0.0), values(n, 0.5);
    values[spike] = 9;
    ThinnedPath path;
    thinPath(x, zeros, values, 10, n, 1.0, path);
    EXPECT_LT(path.index.size(), n / 90);
    EXPECT_EQ(path.index.front(), 10u);
    EXPECT_EQ(path.index.back(), n - 1);
    EXPECT_EQ(path.index.size(), path.value.size());
    EXPECT_EQ(std::count(path.value.begin(), path.value.end(), 9.0), 1);
    EXPECT_EQ(std::count(path.index.begin(), path.index.end(), spike), 0);  // carried, not kept
}

}  // namespace
