/*
 * Reduces the error of a pose pair to one number. apeError and rpeError each build E as a
 * quaternion and a translation, and reduce turns E into the relation's number. They differ only in
 * how they form E, and an RPE of point_distance compares two lengths instead. errorUnit and
 * poseRelationName give text for each relation.
 */
#include "tools/orvane-compare/PoseRelation.h"

#include <cmath>
#include <numbers>

namespace OrvaneCompare {

namespace {

// The reductions of E = (q, t) but point_distance, which is not one of E.
double reduce(PoseRelation relation, const Eigen::Quaterniond& q, const Eigen::Vector3d& t) {
    switch (relation) {
        case PoseRelation::TransPart:
        case PoseRelation::PointDistance:
            return t.norm();
        case PoseRelation::RotPart:
            // Dividing by |q| keeps a product quaternion that has drifted from unit length right.
            // A 90° turn has |v| = sin 45° ≈ 0.707, giving 2√2 × 0.707 = 2.
            return 2 * std::numbers::sqrt2 * q.vec().norm() / q.norm();
        case PoseRelation::Full: {
            const double v_sq = q.vec().squaredNorm() / q.squaredNorm();
            // With no turn and t = (3, 4, 0), this gives 5.
            return std::sqrt(8 * v_sq + t.squaredNorm());
        }
        case PoseRelation::AngleRad:
            return rotationAngle(q);
        case PoseRelation::AngleDeg:
            return rotationAngle(q) * (180 / std::numbers::pi);
    }
    // Reached only by a value outside the enum.
    return NAN;
}

}  // namespace

const char* errorUnit(PoseRelation relation) {
    switch (relation) {
        case PoseRelation::TransPart:
        case PoseRelation::PointDistance:
            return "m";
        case PoseRelation::AngleDeg:
            return "deg";
        case PoseRelation::AngleRad:
            return "rad";
        case PoseRelation::RotPart:
        case PoseRelation::Full:
            break;
    }
    return "";
}

const char* poseRelationName(PoseRelation relation) {
    switch (relation) {
        case PoseRelation::TransPart:
            return "trans_part";
        case PoseRelation::RotPart:
            return "rot_part";
        case PoseRelation::Full:
            return "full";
        case PoseRelation::AngleDeg:
            return "angle_deg";
        case PoseRelation::AngleRad:
            return "angle_rad";
        case PoseRelation::PointDistance:
            return "point_distance";
    }
    return "?";
}

double rotationAngle(const Eigen::Quaterniond& q) {
    // |w|: q and -q are the same rotation.
    return 2 * std::atan2(q.vec().norm(), std::fabs(q.w()));
}

Pose relativePose(const Pose& a, const Pose& b) {
    // The conjugate is the inverse only for unit quaternions, which the series stores.
    const Eigen::Quaterniond a_inverse = a.C.conjugate();
    return {a_inverse * b.C, a_inverse * (b.p - a.p)};
}

double apeError(PoseRelation relation, const Pose& reference, const Pose& estimate) {
    const Eigen::Quaterniond est_inverse = estimate.C.conjugate();
    // |t_E| = |C_est^T (p_ref - p_est)| = |p_ref - p_est|: no turn needed.
    return reduce(relation, est_inverse * reference.C, reference.p - estimate.p);
}

double rpeError(PoseRelation relation, const Pose& reference_i, const Pose& reference_j,
                const Pose& estimate_i, const Pose& estimate_j) {
    if (relation == PoseRelation::PointDistance) {
        // A reference distance of 10 and an estimated one of 9.5 give 0.5.
        return std::fabs((reference_i.p - reference_j.p).norm() -
                         (estimate_i.p - estimate_j.p).norm());
    }
    const Pose A = relativePose(reference_i, reference_j);
    const Pose B = relativePose(estimate_i, estimate_j);
    // E = A^-1 B = (q_A^* q_B, C_A^T (t_B - t_A)), whose translation has the length of t_B - t_A.
    return reduce(relation, A.C.conjugate() * B.C, B.p - A.p);
}

}  // namespace OrvaneCompare
