// The error of one pair of poses under each relation, against numbers worked out by hand.
#include "tools/orvane-compare/PoseRelation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace OrvaneCompare;

constexpr PoseRelation kRelations[] = {PoseRelation::TransPart, PoseRelation::RotPart,
                                       PoseRelation::Full,      PoseRelation::AngleDeg,
                                       PoseRelation::AngleRad,  PoseRelation::PointDistance};

Eigen::Quaterniond turn(double degrees, const Eigen::Vector3d& axis) {
    return Eigen::Quaterniond(Eigen::AngleAxisd(degrees * std::numbers::pi / 180, axis));
}

Pose at(const Eigen::Quaterniond& C, double x, double y, double z) {
    return {C, Eigen::Vector3d(x, y, z)};
}

struct ApeCase {
    const char* name;
    Pose reference, estimate;
    double expected[6];  // in the order of kRelations
};

TEST(PoseRelation, ApeOfOnePair) {
    const Eigen::Vector3d x = Eigen::Vector3d::UnitX(), z = Eigen::Vector3d::UnitZ();
    const Eigen::Quaterniond Rx90 = turn(90, x), Rz90 = turn(90, z);
    const Eigen::Quaterniond minusRx90(-Rx90.coeffs());
    // E = est^-1 ref = (Rx90^T Rx90 Rz90, Rx90^T (3, 4, 0)) = (Rz90, (3, 0, -4)):
    // |t| = 5; Rz90 - I has four entries of magnitude 1, so |R - I| = 2; |E - I4| =
    // sqrt(4 + 25); the angle is 90 degrees. A 1e-8 rad turn keeps its digits:
    // |R - I| = 2 sqrt(2) sin(0.5e-8), where 1 + 2 cos(1e-8) rounds to 3 and acos to 0.
    const double s = std::sin(0.5e-8);
    const ApeCase cases[] = {
        {"90 degrees and a 3-4-5 offset",
         at(Rx90 * Rz90, 4, 5, 1),
         at(Rx90, 1, 1, 1),
         {5, 2, std::sqrt(29.0), 90, std::numbers::pi / 2, 5}},
        {"the estimate's quaternion negated",
         at(Rx90 * Rz90, 4, 5, 1),
         at(minusRx90, 1, 1, 1),
         {5, 2, std::sqrt(29.0), 90, std::numbers::pi / 2, 5}},
        {"a turn of 1e-8 rad",
         at(turn(1e-8 * 180 / std::numbers::pi, z), 0, 0, 1e-9),
         at(Eigen::Quaterniond::Identity(), 0, 0, 0),
         {1e-9, 2 * std::numbers::sqrt2 * s, std::sqrt(8 * s * s + 1e-18),
          1e-8 * 180 / std::numbers::pi, 1e-8, 1e-9}},
    };
    for (const ApeCase& c : cases) {
        for (std::size_t k = 0; k < std::size(kRelations); ++k) {
            SCOPED_TRACE(std::string(c.name) + ", " + poseRelationName(kRelations[k]));
            const double expected = c.expected[k];
            EXPECT_NEAR(apeError(kRelations[k], c.reference, c.estimate), expected,
                        1e-15 * expected);
        }
    }
}

TEST(PoseRelation, RpeOfOnePairOfPairsIsTakenInThePosesOwnFrames) {
    const Eigen::Quaterniond I = Eigen::Quaterniond::Identity();
    const Eigen::Quaterniond Rz90 = turn(90, Eigen::Vector3d::UnitZ());
    const Eigen::Quaterniond Rx90 = turn(90, Eigen::Vector3d::UnitX());
    // ref_i^-1 ref_j = (I, (0, 4, 0)). est_i^-1 est_j = (Rx90, Rz90^T (0, 3, 0)) =
    // (Rx90, (3, 0, 0)). E = (I, -(0, 4, 0)) (Rx90, (3, 0, 0)) = (Rx90, (3, -4, 0)): |t| = 5,
    // where differences in world axes would give |(0, 3, 0) - (0, 4, 0)| = 1. point_distance
    // compares the distances 4 and 3.
    const Pose ref_i = at(I, 0, 0, 0), ref_j = at(I, 0, 4, 0);
    const Pose est_i = at(Rz90, 1, 0, 0), est_j = at(Rz90 * Rx90, 1, 3, 0);
    const double expected[] = {5, 2, std::sqrt(29.0), 90, std::numbers::pi / 2, 1};
    for (std::size_t k = 0; k < std::size(kRelations); ++k) {
        SCOPED_TRACE(poseRelationName(kRelations[k]));
        EXPECT_NEAR(rpeError(kRelations[k], ref_i, ref_j, est_i, est_j), expected[k],
                    1e-15 * expected[k]);
    }
}

}  // namespace
