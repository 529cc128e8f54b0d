#pragma once
// Fewer points for a picture that looks the same: a million poses become a few thousand
// lines for gnuplot, which otherwise spends seconds on points that share a pixel.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace OrvaneCompare {

// Of a series sorted by x, the indices a line through it needs on a picture `columns` pixels
// wide spanning [x0, x1]: in each column its first, lowest, highest and last point, in their
// order, so that a spike of a single point stays as tall as it is. A series of at most four
// points a column is kept whole.
std::vector<std::uint32_t> thinByColumns(std::span<const double> x, std::span<const double> y,
                                         double x0, double x1, std::size_t columns);

struct ThinnedPath {
    std::vector<std::uint32_t> index;
    std::vector<double> value;  // when the path has values
};

// Of the points [begin, end) of a path in a plane, the first, then each one at least
// `tolerance` from the last kept, and the last. With values (one a point, or none), each
// kept point carries the largest value of those it stands for (the points after the kept
// one before it, up to itself): gnuplot colours a segment by its end, so a single large
// error still colours the path. Appends to `out`.
void thinPath(std::span<const double> u, std::span<const double> v, std::span<const double> values,
              std::size_t begin, std::size_t end, double tolerance, ThinnedPath& out);

}  // namespace OrvaneCompare
