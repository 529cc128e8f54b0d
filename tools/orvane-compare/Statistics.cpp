#include "tools/orvane-compare/Statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "tools/orvane-compare/CompensatedSum.h"

namespace OrvaneCompare {

namespace {

// The middle value, or the mean of the middle two, by selection on a copy: O(n).
double medianOf(std::span<const double> errors) {
    std::vector<double> scratch(errors.begin(), errors.end());
    const std::size_t half = scratch.size() / 2;
    const auto middle = scratch.begin() + static_cast<std::ptrdiff_t>(half);
    std::nth_element(scratch.begin(), middle, scratch.end());
    if (scratch.size() % 2 == 1) {
        return *middle;
    }
    // Selection leaves the smaller half before the middle: its largest is the other one.
    return std::midpoint(*std::max_element(scratch.begin(), middle), *middle);
}

}  // namespace

Statistics statisticsOf(std::span<const double> errors) {
    Statistics s;
    s.count = errors.size();
    if (errors.empty()) {
        return s;
    }
    const double n = static_cast<double>(errors.size());
    CompensatedSum sum, squares;
    for (const double e : errors) {
        sum.add(e);
        squares.add(e * e);
    }
    s.mean = sum.value() / n;
    s.sse = squares.value();
    s.rmse = std::sqrt(s.sse / n);
    CompensatedSum deviations;
    for (const double e : errors) {
        deviations.add((e - s.mean) * (e - s.mean));
    }
    s.std = std::sqrt(deviations.value() / n);
    const auto [min, max] = std::minmax_element(errors.begin(), errors.end());
    s.min = *min;
    s.max = *max;
    s.median = medianOf(errors);
    return s;
}

}  // namespace OrvaneCompare
