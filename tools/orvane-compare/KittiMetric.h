#pragma once
// The KITTI odometry metric. Path lengths run along the reference; segments start at frames
// 0, 10, 20... and are 100, 200, ..., 800 m long: a segment's last frame is the first whose
// path length exceeds the first's plus the length, and segments that run off the end are
// left out. With P = (ref_f^-1 ref_l)^-1 (est_f^-1 est_l), a segment's translation error is
// |t_P| / length and its rotation error acos(clamp((tr R_P - 1) / 2, -1, 1)) / length.
// Reported as means over all segments and per length, in % and degrees per metre.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/orvane-compare/PoseSeries.h"

namespace OrvaneCompare {

inline constexpr std::size_t kKittiFrameStep = 10;
inline constexpr std::array<double, 8> kKittiLengths = {100, 200, 300, 400, 500, 600, 700, 800};

struct KittiLength {
    double length = 0;
    double translationPercent = 0;
    double rotationDegPerM = 0;
    std::size_t segments = 0;
};

struct KittiFigures {
    double translationPercent = 0;
    double rotationDegPerM = 0;
    std::size_t segments = 0;
    std::vector<KittiLength> lengths;  // one for each of kKittiLengths
};

// Segments in the order first frame, then length.
struct KittiSegments {
    std::vector<std::uint32_t> first, last;
    std::vector<double> translationPercent;  // 100 |t_P| / length
    std::vector<double> rotationDegPerM;
};

// The matched poses, pair k of the reference with pair k of the estimate.
KittiFigures kittiMetric(const PoseSeries& reference, const PoseSeries& estimate,
                         KittiSegments& segments);

}  // namespace OrvaneCompare
