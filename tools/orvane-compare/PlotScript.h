#pragma once
// The gnuplot script of a picture, its data inline, and the layout and colours the pictures
// share.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/orvane-compare/Plot.h"

namespace OrvaneCompare {

// A part of the picture in fractions of its width and height, from its bottom left corner.
struct PlotBox {
    double left, bottom, right, top;
};

// The plot areas (inside the axes): the error over time above the path (KITTI: translation
// error above rotation error). Legends start at kLegendLeft, level with each area's top; the
// colour bar sits below the path's legend.
inline constexpr PlotBox kUpperPanel{0.09, 0.60, 0.74, 0.91};
inline constexpr PlotBox kLowerPanel{0.09, 0.08, 0.74, 0.50};
inline constexpr PlotBox kColourBar{0.79, 0.08, 0.815, 0.33};
inline constexpr double kLegendLeft = 0.76;

struct Rgb {
    std::uint8_t r, g, b;
};

// The reference's grey on every picture.
inline constexpr Rgb kReferenceGrey{160, 160, 160};

// The colour of the k-th estimate. `orvane REFERENCE ESTIMATE...` shows the estimates in
// green, blue, yellow, magenta and cyan: the same order here, darkened to read on white, then
// a few more colours before they repeat.
Rgb estimateColour(std::size_t k);

// The script that makes gnuplot write the picture of `request` in `format` to its standard
// output. The request's evaluations must be done.
std::string plotScript(const PlotRequest& request, PlotFormat format);

}  // namespace OrvaneCompare
