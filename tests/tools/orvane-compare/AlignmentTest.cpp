// Each alignment against the transform that made the estimate from the reference, and the
// positions each refuses.
#include "tools/orvane-compare/Alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/tools/orvane-compare/Motion.h"

namespace {

using namespace OrvaneCompare;
using OrvaneTest::transform;

// Pairs a kind of fit with the transform used to make the estimate from the reference, which the
// fit should give back.
struct RecoveryCase {
    AlignmentKind kind;
    Alignment truth;
};

// Gives a rotation of the angle in radians about the axis; the axis is normalized first, so (1,
// -2, 0.5) may be given as it is.
Eigen::Matrix3d turn(double angle, const Eigen::Vector3d& axis) {
    return Eigen::AngleAxisd(angle, axis.normalized()).toRotationMatrix();
}

TEST(Alignment, RecoversTheTransformThatMadeTheEstimate) {
    const Eigen::Vector3d t(4, -2, 1.5);
    const Eigen::Matrix3d R = turn(2.5, Eigen::Vector3d(1, -2, 0.5));
    // Each truth stays within what its kind fits: scale 1 where no scale is fitted, scale alone
    // for Scale, and a turn about z alone for PosYaw.
    const RecoveryCase cases[] = {
        {AlignmentKind::Se3, transform(R, t, 1)},
        {AlignmentKind::Sim3, transform(R, t, 0.37)},
        {AlignmentKind::Scale,
         transform(Eigen::Matrix3d::Identity(), Eigen::Vector3d::Zero(), 2.6)},
        {AlignmentKind::Origin, transform(R, t, 1)},
        {AlignmentKind::PosYaw, transform(turn(-2, Eigen::Vector3d::UnitZ()), t, 1)},
    };
    const PoseSeries reference = OrvaneTest::smoothMotion(1000);
    // Position noise of 1 cm over 1000 poses spread over metres moves the fit by about
    // 0.01 / sqrt(1000) = 3e-4 in angle and translation; origin takes the first pose alone,
    // with its noise whole (1 cm, and 1 mrad turning positions some metres out).
    const double noise = 0.01, angleNoise = 0.001;
    for (const RecoveryCase& c : cases) {
        for (const bool noisy : {false, true}) {
            SCOPED_TRACE(std::string(alignmentName(c.kind)) + (noisy ? " with noise" : ""));
            const PoseSeries estimate = OrvaneTest::estimateOf(
                reference, c.truth, noisy ? noise : 0, noisy ? angleNoise : 0);
            // The last argument is the number of pairs, here every pose of the reference.
            const AlignmentResult found = align(c.kind, reference, estimate, reference.size());
            ASSERT_EQ(found.error, "");
            const Alignment& a = found.alignment;
            const bool single = c.kind == AlignmentKind::Origin;
            // Without noise the fit must be exact to rounding. With noise, 3e-3 is ten times the
            // 3e-4 worked out above, and Origin gets 0.03 for the whole noise of its one pose.
            const double tolerance = !noisy ? 1e-12 : single ? 0.03 : 3e-3;
            EXPECT_NEAR((a.R - c.truth.R).norm(), 0, tolerance);
            // Translation is allowed ten times the tolerance, because an error in angle moves
            // positions some metres out by that many times more.
            EXPECT_NEAR((a.t - c.truth.t).norm(), 0, tolerance * 10);
            EXPECT_NEAR(a.c, c.truth.c, tolerance);

            // Applied, it brings the estimate onto the reference.
            PoseSeries aligned = estimate;
            applyAlignment(a, aligned);
            // With noise, pose 500 may land up to 10 * 0.01 + 0.05 = 0.15 m and 10 * 0.001 + 0.01
            // = 0.02 rad from the reference.
            const double spread = noisy ? 10 * noise + 0.05 : 1e-11;
            EXPECT_NEAR((aligned.position(500) - reference.position(500)).norm(), 0, spread);
            EXPECT_NEAR(aligned.rotation(500).angularDistance(reference.rotation(500)), 0,
                        noisy ? 10 * angleNoise + 0.01 : 1e-11);
        }
    }
}

enum class Shape { OnePoint, Slanted, Vertical, Plane };

struct RefusalCase {
    const char* name;
    AlignmentKind kind;
    std::size_t count;
    Shape shape;
    bool refused;
};

// Gives the position of pose s in each shape: the same point for every s, a slanted line through
// the origin, the z axis, or a curve in the plane z = 0 that does not lie on one line.
Eigen::Vector3d pointOf(Shape shape, double s) {
    switch (shape) {
        case Shape::OnePoint:
            return Eigen::Vector3d::Zero();
        case Shape::Slanted:
            return s * Eigen::Vector3d(1, 2, 0.5);
        case Shape::Vertical:
            return s * Eigen::Vector3d::UnitZ();
        case Shape::Plane:
            return Eigen::Vector3d(std::cos(s), std::sin(2 * s), 0);
    }
    return {};
}

TEST(Alignment, RefusesTooFewPairsAndPositionsThatDoNotSpanWhatItNeeds) {
    // Se3 and PosYaw need more than two pairs and Origin needs one. A single point fixes neither
    // turn nor scale. A line leaves the turn about itself free, so Se3 and Sim3 are refused there
    // while Scale and PosYaw are not. A vertical line leaves yaw free.
    const RefusalCase cases[] = {
        {"se3 on two pairs", AlignmentKind::Se3, 2, Shape::Plane, true},
        {"posyaw on two pairs", AlignmentKind::PosYaw, 2, Shape::Plane, true},
        {"origin on no pair", AlignmentKind::Origin, 0, Shape::Plane, true},
        {"origin on one pair", AlignmentKind::Origin, 1, Shape::Plane, false},
        {"se3 at one point", AlignmentKind::Se3, 50, Shape::OnePoint, true},
        {"scale at one point", AlignmentKind::Scale, 50, Shape::OnePoint, true},
        {"se3 on a line", AlignmentKind::Se3, 50, Shape::Slanted, true},
        {"sim3 on a line", AlignmentKind::Sim3, 50, Shape::Slanted, true},
        {"scale on a line", AlignmentKind::Scale, 50, Shape::Slanted, false},
        {"posyaw on a line", AlignmentKind::PosYaw, 50, Shape::Slanted, false},
        {"posyaw on a vertical line", AlignmentKind::PosYaw, 50, Shape::Vertical, true},
        {"se3 on a plane", AlignmentKind::Se3, 50, Shape::Plane, false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Far from the origin, so that "one point" is judged against the rounding there.
        const Eigen::Vector3d origin(1e4, -3e3, 200);
        PoseSeries reference;
        for (std::size_t k = 0; k < c.count; ++k) {
            const double s = static_cast<double>(k);
            reference.append(s, origin + pointOf(c.shape, s), Eigen::Quaterniond::Identity());
        }
        // A turn of 0.3 rad about z, a shift and scale 1, so the estimate is a rigid, yaw-only
        // move of the reference.
        const Alignment shift =
            transform(turn(0.3, Eigen::Vector3d::UnitZ()), Eigen::Vector3d(1, 2, 3), 1);
        const PoseSeries estimate = OrvaneTest::estimateOf(reference, shift);
        const AlignmentResult found = align(c.kind, reference, estimate, c.count);
        // A refusal is judged only by whether an error was given, not by its text.
        EXPECT_EQ(!found.error.empty(), c.refused) << found.error;
        if (!c.refused) {
            // An accepted fit must give a finite rotation with determinant 1, never a reflection.
            EXPECT_TRUE(found.alignment.R.allFinite());
            EXPECT_NEAR(found.alignment.R.determinant(), 1, 1e-12);
        }
    }
}

// A plane's mirror image is the plane turned half a turn: the fit must be that turn (S
// flips the normal, whose singular value is zero), not the reflection U V^T.
TEST(Alignment, TurnsAMirroredPlaneOntoItInsteadOfReflectingIt) {
    PoseSeries reference, estimate;
    for (int k = 0; k < 20; ++k) {
        // Twenty points in the plane z = 0, not on one line; the estimate mirrors each of them
        // across x = 0.
        const Eigen::Vector3d p(std::cos(k), std::sin(2.0 * k), 0);
        reference.append(k, p, Eigen::Quaterniond::Identity());
        estimate.append(k, Eigen::Vector3d(-p.x(), p.y(), 0), Eigen::Quaterniond::Identity());
    }
    const AlignmentResult found = align(AlignmentKind::Se3, reference, estimate, 20);
    ASSERT_EQ(found.error, "");
    EXPECT_NEAR(found.alignment.R.determinant(), 1, 1e-12);
    applyAlignment(found.alignment, estimate);
    for (int k = 0; k < 20; ++k) {
        // A half turn about y maps (-x, y, 0) to (x, y, 0), so the turned estimate should match
        // the reference to rounding.
        EXPECT_NEAR((estimate.position(k) - reference.position(k)).norm(), 0, 1e-12);
    }
}

}  // namespace
