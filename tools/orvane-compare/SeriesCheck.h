#pragma once
// What the computations assume of a trajectory, checked once before them: lists of one
// length, finite numbers, unit quaternions, and fewer poses than a 32-bit index counts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/orvane-compare/PoseSeries.h"

namespace OrvaneCompare {

// Pose indices are 32 bits wide; the largest value marks an interpolated pose.
inline constexpr std::size_t kMaxPoses = UINT32_MAX - 1;

// Readers normalise quaternions; a length further from 1 than this was never normalised.
inline constexpr double kUnitTolerance = 1e-6;

// Empty when the series is fit; otherwise why not, naming it `name` ("the estimate").
std::string checkSeries(const PoseSeries& series, std::string_view name);

}  // namespace OrvaneCompare
