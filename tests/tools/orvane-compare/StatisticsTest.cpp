// Statistics of small lists worked out by hand, and of a long one that plain sums get wrong.
#include "tools/orvane-compare/Statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using OrvaneCompare::Statistics;
using OrvaneCompare::statisticsOf;

TEST(Statistics, OfSmallLists) {
    // 0 1 2 3 4 10 in any order: the median of an even count is (2 + 3) / 2; the sum is 20,
    // the mean 10/3; sse = 0 + 1 + 4 + 9 + 16 + 100 = 130; the squared deviations sum to
    // 130 - 6 (10/3)^2 = 190/3.
    const std::vector<double> even = {4, 0, 10, 2, 3, 1};
    const Statistics s = statisticsOf(even);
    EXPECT_EQ(s.count, 6u);
    EXPECT_EQ(s.median, 2.5);
    EXPECT_DOUBLE_EQ(s.mean, 10.0 / 3);
    EXPECT_EQ(s.sse, 130);
    EXPECT_DOUBLE_EQ(s.rmse, std::sqrt(130.0 / 6));
    EXPECT_DOUBLE_EQ(s.std, std::sqrt(190.0 / 3 / 6));
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 10);

    const std::vector<double> odd = {7, 1, 3};
    EXPECT_EQ(statisticsOf(odd).median, 3);
    EXPECT_EQ(statisticsOf({}).count, 0u);
}

TEST(Statistics, SumsAMillionErrorsWithoutLosingDigits) {
    // The double nearest 0.1, summed a million times, is 100000.0000000000055 exactly, which
    // rounds to 1e5: the mean is that double again, and the list has no spread. A running sum
    // drifts to 100000.00000133288.
    const std::vector<double> errors(1'000'000, 0.1);
    const Statistics s = statisticsOf(errors);
    EXPECT_EQ(s.mean, 0.1);
    EXPECT_EQ(s.std, 0);
    EXPECT_EQ(s.median, 0.1);
    EXPECT_EQ(s.rmse, 0.1);
}

}  // namespace
