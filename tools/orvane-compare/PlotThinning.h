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

// A point of a thinned path that is none: the line breaks there.
inline constexpr std::uint32_t kPathBreak = UINT32_MAX;

struct ThinnedPath {
    std::vector<std::uint32_t> index;  // kPathBreak between pieces of line
    std::vector<double> value;         // when the path has values; one an index
};

// Keeps, of paths drawn into one panel, the points that draw something new at the picture's
// resolution: a path that runs over itself a thousand times costs about as much as once.
// The panel is cut into cells about a line wide. A point in the cell of the point kept
// before it is left out (the line to the next kept point passes there); so is a point in a
// cell the path drew already, unless its value is larger by more than a step, and the line
// then breaks. Each kept point carries the mean value of the points it stands for (those
// left out since the point kept before it, and itself): gnuplot colours a segment by its
// end, so a segment shows what its poses have on the whole, and a place passed several
// times shows the largest of those.
class PathThinner {
public:
    // The panel spans [u0, u1] x [v0, v1]; cells are `cell` wide, or wider when there would
    // be more than kMaxCells of them. Values that differ by at most `valueStep` look alike.
    PathThinner(double u0, double v0, double u1, double v1, double cell, double valueStep);

    // Appends the kept points of [begin, end) of a path (values: one a point, or none) to
    // `out`, after a break when `out` holds points already. What a path draws stays drawn
    // for the next call.
    void add(std::span<const double> u, std::span<const double> v, std::span<const double> values,
             std::size_t begin, std::size_t end, ThinnedPath& out);

    // 16 MB of cells: pictures up to some 2000 x 2000 pixels of panel get a cell a pixel.
    static constexpr std::size_t kMaxCells = std::size_t{1} << 22;

private:
    std::size_t cellOf(double u, double v) const;

    double mU0, mV0, mCell, mStep;
    std::size_t mColumns = 1, mRows = 1;
    std::vector<float> mDrawn;  // the largest value drawn in each cell; -inf where none
};

}  // namespace OrvaneCompare
