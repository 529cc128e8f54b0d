/*
 * Thins the points of a picture in two ways. thinByColumns makes one pass over a series, groups
 * each run of consecutive points that fall in the same pixel column, and keeps at most four
 * indices from each run. PathThinner keeps a grid holding the largest value drawn in each cell,
 * and every call to add reads and raises it. A path added later to the same panel therefore skips
 * cells that earlier paths already drew at least as high. Use one thinner per panel.
 */
#include "tools/orvane-compare/PlotThinning.h"

#include <algorithm>
#include <cmath>

namespace OrvaneCompare {

std::vector<std::uint32_t> thinByColumns(std::span<const double> x, std::span<const double> y,
                                         double x0, double x1, std::size_t columns) {
    const std::size_t n = x.size();
    columns = std::max<std::size_t>(columns, 1);
    std::vector<std::uint32_t> kept;
    // When n is at most four a column, nothing is gained by thinning. A range that is empty,
    // reversed or NaN gives no columns, so every index is kept.
    if (n <= 4 * columns || !(x1 > x0)) {
        kept.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            kept[k] = static_cast<std::uint32_t>(k);
        }
        return kept;
    }
    const double perColumn = static_cast<double>(columns) / (x1 - x0);
    const auto columnOf = [&](double value) {
        // With x0 = 0, x1 = 10 and 5 columns, perColumn is 0.5, so x = 7.3 goes to floor(3.65) =
        // 3. A value outside [x0, x1] goes to the first or last column.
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
        // first <= min <= max <= last, so equal indices sit side by side and one comparison with
        // the previous entry drops them. A column of one point keeps one index.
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

PathThinner::PathThinner(double u0, double v0, double u1, double v1, double cell, double valueStep)
    : mU0(u0), mV0(v0), mCell(cell), mStep(valueStep) {
    const double width = std::max(u1 - u0, 0.0), height = std::max(v1 - v0, 0.0);
    // A cell that is not positive or is NaN becomes the larger side of the panel, or 1 when the
    // panel is a point.
    if (!(mCell > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        mCell = std::max(width, height) > 0 ? std::max(width, height) : 1;
    }
    const double cells = (width / mCell + 1) * (height / mCell + 1);
    if (cells > static_cast<double>(kMaxCells)) {
        // For a 4000 x 4000 panel with cell 1 there would be 4001² ≈ 16.0M cells. The cell grows
        // by sqrt(16.0M / 4.19M) × 1.01 ≈ 1.97, which gives 2028 x 2028 ≈ 4.11M cells. The 1.01
        // covers the +1 of each side.
        mCell *= std::sqrt(cells / static_cast<double>(kMaxCells)) * 1.01;
    }
    mColumns = static_cast<std::size_t>(width / mCell) + 1;
    mRows = static_cast<std::size_t>(height / mCell) + 1;
    // -inf lets a cell's first point through whatever its value.
    mDrawn.assign(mColumns * mRows, -INFINITY);
}

std::size_t PathThinner::cellOf(double u, double v) const {
    const auto index = [this](double offset, std::size_t count) {
        const double k = std::floor(offset / mCell);
        return static_cast<std::size_t>(std::clamp(k, 0.0, static_cast<double>(count - 1)));
    };
    // Points outside the panel land in its edge cells. The cells are stored row by row, v giving
    // the row.
    return index(v - mV0, mRows) * mColumns + index(u - mU0, mColumns);
}

void PathThinner::add(std::span<const double> u, std::span<const double> v,
                      std::span<const double> values, std::size_t begin, std::size_t end,
                      ThinnedPath& out) {
    const bool withValues = !values.empty();
    const auto valueAt = [&](std::size_t k) { return withValues ? values[k] : 0.0; };
    const auto keep = [&](std::uint32_t k, double value) {
        out.index.push_back(k);
        if (withValues) {
            out.value.push_back(value);
        }
    };
    // Whether the last kept point is the end of the line the next point continues, and the
    // values of the points left out since it.
    bool open = false;
    std::size_t lastCell = 0;
    double leftOut = 0;
    std::size_t leftOutCount = 0;
    for (std::size_t k = begin; k < end; ++k) {
        const std::size_t cell = cellOf(u[k], v[k]);
        const double value = valueAt(k);
        if (open && cell == lastCell) {
            leftOut += value;
            ++leftOutCount;
            continue;
        }
        // For left-out values 2 and 4 followed by this point's 6, the point shows (2 + 4 + 6) / 3
        // = 4.
        const double shown =
            open ? (leftOut + value) / static_cast<double>(leftOutCount + 1) : value;
        // Compared as stored, so that a value equal to the drawn one is never larger.
        if (!(mDrawn[cell] < static_cast<float>(shown - mStep))) {
            open = false;
            continue;
        }
        if (!open) {
            // A break goes only between pieces, never before the first one.
            if (!out.index.empty()) {
                keep(kPathBreak, NAN);
            }
            // The line comes from the point before, drawn already or not.
            if (k > begin) {
                keep(static_cast<std::uint32_t>(k - 1), valueAt(k - 1));
            }
        }
        keep(static_cast<std::uint32_t>(k), shown);
        // Keeping the maximum means a cell passed by several paths holds the largest value shown
        // there.
        mDrawn[cell] = std::max(mDrawn[cell], static_cast<float>(shown));
        lastCell = cell;
        open = true;
        leftOut = 0;
        leftOutCount = 0;
    }
    // The line reaches the path's end when its last stretch was left out in one cell.
    if (open && end > begin && out.index.back() != end - 1) {
        keep(static_cast<std::uint32_t>(end - 1), leftOut / static_cast<double>(leftOutCount));
    }
}

}  // namespace OrvaneCompare
