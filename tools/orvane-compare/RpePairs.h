#pragma once
// The pairs of poses (i, j) over which RPE is taken, chosen on one trajectory's matched poses
// after alignment.
//
//   frames   (0, d), (d, 2d), ...; all pairs: (i, i + d) for every i.
//   metres   the path length along the positions accumulates from pose 0, and a pair ends
//            each time the length since the last end reaches d: the first pair starts at pose
//            0. All pairs: for every i, the j > i whose path length from i is nearest to d
//            (the first on a tie), kept when within d T of it.
//   degrees, radians
//            the same with the turn angles between consecutive poses; all pairs: every
//            (i, j > i) whose direct turn angle is within d T of d.
//
// All pairs by angle is the one choice whose output can grow as the square of the poses: it
// is refused beyond kMaxAnglePairs pairs, or kMaxAngleComparisons pairs looked at (pairs
// whose accumulated turn cannot reach the band are skipped, since a direct turn is never
// larger than the turns along the way).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/orvane-compare/PoseSeries.h"

namespace OrvaneCompare {

enum class DeltaUnit { Frames, Metres, Degrees, Radians };

struct PairSelection {
    double delta = 1;
    DeltaUnit unit = DeltaUnit::Frames;
    bool allPairs = false;
    double deltaTol = 0.1;  // all pairs in metres, degrees or radians
};

// 10^7 pairs are 240 MB of per-pair records.
inline constexpr std::size_t kMaxAnglePairs = 10'000'000;
// 10 to 20 seconds of looking (80 to 170 ns a pair, from 10^5 to 4 10^5 poses). A rotation
// that wanders turns much more along the way than from end to end, which weakens the
// skipping: 10^5 poses of a random walk look at some 5 10^7 pairs for a band of 5 degrees.
inline constexpr std::uint64_t kMaxAngleComparisons = 100'000'000;

struct PosePairs {
    std::vector<std::uint32_t> first, second;  // i < j, indices into the series
    std::string error;                         // empty when chosen
};

PosePairs selectPairs(const PoseSeries& poses, const PairSelection& selection);

// The option value that names the unit: "f", "m", "d" or "r".
const char* deltaUnitName(DeltaUnit unit);

// Path lengths from pose 0: entry k is the sum of the distances between poses up to k.
std::vector<double> pathLengths(const PoseSeries& poses);

}  // namespace OrvaneCompare
