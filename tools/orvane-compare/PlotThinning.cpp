#include "tools/orvane-compare/PlotThinning.h"

#include <algorithm>
#include <cmath>

namespace OrvaneCompare {

std::vector<std::uint32_t> thinByColumns(std::span<const double> x, std::span<const double> y,
                                         double x0, double x1, std::size_t columns) {
    const std::size_t n = x.size();
    columns = std::max<std::size_t>(columns, 1);
    std::vector<std::uint32_t> kept;
    if (n <= 4 * columns || !(x1 > x0)) {
        kept.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            kept[k] = static_cast<std::uint32_t>(k);
        }
        return kept;
    }
    const double perColumn = static_cast<double>(columns) / (x1 - x0);
    const auto columnOf = [&](double value) {
        const double c = std::floor((value - x0) * perColumn);
        return static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(columns - 1)));
    };
    kept.reserve(4 * columns);
    std::size_t first = 0;
    while (first < n) {
        const std::size_t column = columnOf(x[first]);
        std::size_t last = first, lowest = first, highest = first;
        while (last + 1 < n && columnOf(x[last + 1]) == column) {
            ++last;
            if (y[last] < y[lowest]) {
                lowest = last;
            }
            if (y[last] > y[highest]) {
                highest = last;
            }
        }
        std::size_t four[] = {first, std::min(lowest, highest), std::max(lowest, highest), last};
        for (std::size_t k = 0; k < 4; ++k) {
            if (k == 0 || four[k] != four[k - 1]) {
                kept.push_back(static_cast<std::uint32_t>(four[k]));
            }
        }
        first = last + 1;
    }
    return kept;
}

void thinPath(std::span<const double> u, std::span<const double> v, std::span<const double> values,
              std::size_t begin, std::size_t end, double tolerance, ThinnedPath& out) {
    if (begin >= end) {
        return;
    }
    const bool withValues = !values.empty();
    const double toleranceSq = tolerance * tolerance;
    const auto keep = [&](std::size_t k, double value) {
        out.index.push_back(static_cast<std::uint32_t>(k));
        if (withValues) {
            out.value.push_back(value);
        }
    };
    keep(begin, withValues ? values[begin] : 0);
    std::size_t last = begin;
    double largest = -INFINITY;
    for (std::size_t k = begin + 1; k < end; ++k) {
        if (withValues) {
            largest = std::max(largest, values[k]);
        }
        const double du = u[k] - u[last], dv = v[k] - v[last];
        if (du * du + dv * dv >= toleranceSq || k + 1 == end) {
            keep(k, largest);
            last = k;
            largest = -INFINITY;
        }
    }
}

}  // namespace OrvaneCompare
