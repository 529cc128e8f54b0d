#pragma once
// The error of one pair of poses, reduced to a number.
//
// APE of pair i: E = est_i^-1 ref_i. RPE of pairs i, j: E = (ref_i^-1 ref_j)^-1 (est_i^-1 est_j).
//   trans_part      |t_E|; for APE |p_est - p_ref|
//   rot_part        |R_E - I| (Frobenius)
//   full            |E - I4| (Frobenius) = (|R_E - I|^2 + |t_E|^2)^1/2
//   angle_rad, _deg the angle of R_E, in [0, pi]
//   point_distance  APE: |p_est - p_ref|; RPE: | |p_ref,i - p_ref,j| - |p_est,i - p_est,j| |
//
// E is never formed as a 4x4 matrix: its rotation is a quaternion q = (w, v), and the
// reductions come from v, which keeps their precision near the identity where R_E - I and
// acos of the trace lose it: with |v| = sin(theta/2), |R_E - I| = 2 sqrt(2) |v| and theta =
// 2 atan2(|v|, |w|).

#include <Eigen/Core>
#include <Eigen/Geometry>

#include "tools/orvane-compare/PoseSeries.h"

namespace OrvaneCompare {

enum class PoseRelation { TransPart, RotPart, Full, AngleDeg, AngleRad, PointDistance };

const char* poseRelationName(PoseRelation relation);

// The unit of the relation's errors: "m" (that of the positions), "deg", "rad", or "" for
// rot_part and full, which have none.
const char* errorUnit(PoseRelation relation);

// The rotation angle of a quaternion of any length, in [0, pi].
double rotationAngle(const Eigen::Quaterniond& q);

double apeError(PoseRelation relation, const Pose& reference, const Pose& estimate);

double rpeError(PoseRelation relation, const Pose& reference_i, const Pose& reference_j,
                const Pose& estimate_i, const Pose& estimate_j);

// The relative motion a^-1 b.
Pose relativePose(const Pose& a, const Pose& b);

}  // namespace OrvaneCompare
