// The KITTI metric on a straight path of 1000 frames 1 m apart, with a known drift.
#include "tools/orvane-compare/KittiMetric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace OrvaneCompare;

// Frame k at x = k m, or `scale` k m, turned by `yaw` k rad about z.
PoseSeries straight(double scale, double yaw) {
    PoseSeries poses;
    for (int k = 0; k < 1000; ++k) {
        poses.append(k, Eigen::Vector3d(scale * k, 0, 0),
                     Eigen::Quaterniond(Eigen::AngleAxisd(yaw * k, Eigen::Vector3d::UnitZ())));
    }
    return poses;
}

TEST(KittiMetric, OfAStraightPathWithAKnownDrift) {
    // A segment of length L from frame f ends at f + L + 1, the first frame beyond f + L; it
    // fits when f + L + 1 <= 999, so L = 100 has first frames 0, 10, ..., 890: 90 segments,
    // and each longer length 10 fewer, 440 in all.
    const PoseSeries reference = straight(1, 0);

    // An estimate 1% too long: |t_P| = 0.01 (L + 1), so (L + 1) / L % for each length.
    KittiSegments segments;
    const KittiFigures scaled = kittiMetric(reference, straight(1.01, 0), segments);
    EXPECT_EQ(scaled.segments, 440u);
    ASSERT_EQ(segments.first.size(), 440u);
    EXPECT_EQ(segments.first[0], 0u);
    EXPECT_EQ(segments.last[0], 101u);
    double sum = 0;
    for (std::size_t k = 0; k < kKittiLengths.size(); ++k) {
        const KittiLength& entry = scaled.lengths[k];
        const double L = kKittiLengths[k];
        EXPECT_EQ(entry.length, L);
        EXPECT_EQ(entry.segments, 90 - 10 * k);
        EXPECT_NEAR(entry.translationPercent, (L + 1) / L, 1e-12);
        EXPECT_NEAR(entry.rotationDegPerM, 0, 1e-12);
        sum += static_cast<double>(entry.segments) * (L + 1) / L;
    }
    EXPECT_NEAR(scaled.translationPercent, sum / 440, 1e-12);

    // An estimate that turns 1e-4 rad a frame: R_P turns 1e-4 (L + 1) rad.
    const double yaw = 1e-4;
    const KittiFigures turned = kittiMetric(reference, straight(1, yaw), segments);
    for (std::size_t k = 0; k < kKittiLengths.size(); ++k) {
        const double L = kKittiLengths[k];
        EXPECT_NEAR(turned.lengths[k].rotationDegPerM, yaw * (L + 1) / L * 180 / std::numbers::pi,
                    1e-9);
    }
}

}  // namespace
