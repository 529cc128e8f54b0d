/*
 * Computes the KITTI odometry errors of an estimate against its reference and records each segment
 * it measures. For each start frame on the frame step and each segment length, a binary search
 * over the reference's cumulative path lengths finds the segment's last frame. The relative
 * motions of both series over that segment are then compared. Each segment's errors go into
 * compensated sums, overall and per length, and into the caller's segment lists. Means are formed
 * once every segment is in.
 */
#include "tools/orvane-compare/KittiMetric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/orvane-compare/CompensatedSum.h"
#include "tools/orvane-compare/PoseRelation.h"
#include "tools/orvane-compare/RpePairs.h"
#include "tools/orvane-compare/SortedTimes.h"

namespace OrvaneCompare {

namespace {

// Running sums for one group of segments; fill writes means into any type with segments,
// translationPercent and rotationDegPerM fields, and leaves the means untouched when no segment
// was added.
struct Means {
    CompensatedSum translation, rotation;
    std::size_t segments = 0;

    void add(double translationPercent, double rotationDegPerM) {
        translation.add(translationPercent);
        rotation.add(rotationDegPerM);
        ++segments;
    }
    template <typename Figures>
    void fill(Figures& figures) const {
        figures.segments = segments;
        if (segments > 0) {
            figures.translationPercent = translation.value() / static_cast<double>(segments);
            figures.rotationDegPerM = rotation.value() / static_cast<double>(segments);
        }
    }
};

}  // namespace

KittiFigures kittiMetric(const PoseSeries& reference, const PoseSeries& estimate,
                         KittiSegments& segments) {
    const std::vector<double> dist = pathLengths(reference);
    const std::size_t n = dist.size();
    Means all;
    std::array<Means, kKittiLengths.size()> perLength;
    for (std::size_t f = 0; f < n; f += kKittiFrameStep) {
        for (std::size_t k = 0; k < kKittiLengths.size(); ++k) {
            const double length = kKittiLengths[k];
            const double end = dist[f] + length;
            // The first frame from f on whose path length exceeds the segment's end; n when the
            // reference ends first, and then that segment is skipped.
            const std::size_t l =
                partitionPoint(f, n, [&](std::size_t j) { return dist[j] <= end; });
            if (l == n) {
                continue;
            }
            const Pose A = relativePose(reference.pose(f), reference.pose(l));
            const Pose B = relativePose(estimate.pose(f), estimate.pose(l));
            const Pose P = relativePose(A, B);
            // Rotation angle from the trace; rounding can push the cosine just outside [-1, 1],
            // where acos would give NaN, hence the clamp.
            const double cosine = (P.C.toRotationMatrix().trace() - 1) / 2;
            const double rotation = std::acos(std::clamp(cosine, -1.0, 1.0));
            const double translationPercent = 100 * P.p.norm() / length;
            // Example: a 0.01 rad residual over a 100 m segment is 0.0001 rad/m, about 0.0057
            // degrees per metre.
            const double rotationDegPerM = rotation / length * (180 / std::numbers::pi);
            all.add(translationPercent, rotationDegPerM);
            perLength[k].add(translationPercent, rotationDegPerM);
            segments.first.push_back(static_cast<std::uint32_t>(f));
            segments.last.push_back(static_cast<std::uint32_t>(l));
            segments.translationPercent.push_back(translationPercent);
            segments.rotationDegPerM.push_back(rotationDegPerM);
        }
    }
    KittiFigures figures;
    all.fill(figures);
    for (std::size_t k = 0; k < kKittiLengths.size(); ++k) {
        KittiLength& entry = figures.lengths.emplace_back();
        entry.length = kKittiLengths[k];
        perLength[k].fill(entry);
    }
    return figures;
}

}  // namespace OrvaneCompare
