#pragma once
// Alignment of an estimate onto a reference from their paired positions x (estimate) and y
// (reference), applied to the estimate as p -> c R p + t, C -> R C.
//
//   se3, sim3  Umeyama's least squares: means mu_x, mu_y; sigma_sq = (1/n) sum |x - mu_x|^2;
//              Sigma = (1/n) sum (y - mu_y)(x - mu_x)^T = U D V^T; S = diag(1, 1, -1) when
//              det U det V < 0, else I; R = U S V^T; c = tr(D S) / sigma_sq for sim3, 1 for
//              se3; t = mu_y - c R mu_x.
//   scale      the c of sim3 alone (R = I, t = 0).
//   origin     ref_0 est_0^-1 from the first pair.
//   posyaw     a turn about the world's z axis and a translation, least squares on the
//              positions: the yaw maximises sum y'^T Rz x' over the centred positions, which
//              is atan2(H10 - H01, H00 + H11) for H = sum y'_h x'_h^T of their horizontal parts.

#include <Eigen/Core>
#include <cstddef>
#include <string>

#include "tools/orvane-compare/PoseSeries.h"

namespace OrvaneCompare {

enum class AlignmentKind { None, Se3, Sim3, Scale, Origin, PosYaw };

struct Alignment {
    Eigen::Matrix3d R = Eigen::Matrix3d::Identity();
    Eigen::Vector3d t = Eigen::Vector3d::Zero();
    double c = 1;
};

// Positions whose spread is below this part of their distance from the origin are at one
// point: what is left after subtracting the mean is rounding.
inline constexpr double kAtOnePoint = 1e-12;

// se3 and sim3 refuse a cross-covariance whose second singular value is below this part of
// the largest: the positions then stray from a line by less than a millionth of their extent
// (the ratio is that of squared spreads), and the turn about the line is noise. The centred
// sums are compensated over blocks, so their own rounding stays near 1e-14 of the largest.
inline constexpr double kCollinear = 1e-12;

struct AlignmentResult {
    Alignment alignment;
    std::string error;  // empty when found
};

// The alignment of kind `kind` from the first `count` pairs of the matched series, which
// must hold finite values. Refuses fewer than three pairs (one for origin) and positions that
// do not span what the kind needs.
AlignmentResult align(AlignmentKind kind, const PoseSeries& reference, const PoseSeries& estimate,
                      std::size_t count);

// The option value that names the kind: "se3", "posyaw"...
const char* alignmentName(AlignmentKind kind);

void applyAlignment(const Alignment& alignment, PoseSeries& series);

}  // namespace OrvaneCompare
