/*
 * Fits a transform that carries the estimate's positions onto the reference's, then applies it to
 * a pose series. align clamps the pair count to both series, checks there are enough pairs, and
 * dispatches. origin matches the first pose pair. The other kinds first reduce the paired
 * positions to their means, per-axis variances and cross-covariance, then solve from those:
 * umeyama handles se3, sim3 and scale, and posYaw turns only about the world's z axis. Every
 * failure is reported as a message in AlignmentResult::error rather than an exception, and
 * applyAlignment should be given only a result whose error is empty.
 */
#include "tools/orvane-compare/Alignment.h"

#include <Eigen/Geometry>
#include <Eigen/SVD>
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/orvane-compare/CompensatedSum.h"

namespace OrvaneCompare {

namespace {

// Columns summed plainly within a block, and the blocks' sums compensated.
constexpr Eigen::Index kBlock = 256;
using Block = Eigen::Matrix<double, 3, Eigen::Dynamic, Eigen::ColMajor, 3, kBlock>;

// Keeps one compensated accumulator per coefficient, indexed by Eigen's linear index k. A whole
// matrix of block sums can then be added without losing small terms to large ones.
template <int Rows, int Cols>
class MatrixSum {
public:
    using Matrix = Eigen::Matrix<double, Rows, Cols>;
    void add(const Matrix& term) {
        for (int k = 0; k < Rows * Cols; ++k) {
            mSums[k].add(term(k));
        }
    }
    Matrix value() const {
        Matrix sum;
        for (int k = 0; k < Rows * Cols; ++k) {
            sum(k) = mSums[k].value();
        }
        return sum;
    }

private:
    std::array<CompensatedSum, Rows * Cols> mSums;
};

// The first and second moments of the paired positions.
struct Moments {
    Eigen::Vector3d mu_x, mu_y;
    Eigen::Vector3d var_x, var_y;  // (1/n) sum of the squared centred coordinates, per axis
    Eigen::Matrix3d Sigma;         // (1/n) sum (y - mu_y)(x - mu_x)^T
};

using Positions = Eigen::Ref<const Eigen::Matrix<double, 3, Eigen::Dynamic>>;

// Makes two passes over the positions. The second pass sums values already centred on the means
// instead of computing E[x^2] - mu^2, which would cancel badly for positions far from the origin.
// Up to kBlock columns are summed plainly and each block's sum is added with compensation, so 600
// pairs give blocks of 256, 256 and 88. n must be positive, which align ensures.
Moments momentsOf(const Positions& x, const Positions& y) {
    const Eigen::Index n = x.cols();
    MatrixSum<3, 1> sum_x, sum_y;
    for (Eigen::Index first = 0; first < n; first += kBlock) {
        const Eigen::Index k = std::min(kBlock, n - first);
        sum_x.add(x.middleCols(first, k).rowwise().sum());
        sum_y.add(y.middleCols(first, k).rowwise().sum());
    }
    Moments m;
    m.mu_x = sum_x.value() / static_cast<double>(n);
    m.mu_y = sum_y.value() / static_cast<double>(n);

    MatrixSum<3, 1> squares_x, squares_y;
    MatrixSum<3, 3> products;
    for (Eigen::Index first = 0; first < n; first += kBlock) {
        const Eigen::Index k = std::min(kBlock, n - first);
        // Block's maximum of kBlock columns lets Eigen hold the centred copy in fixed storage,
        // whatever k is.
        const Block xc = x.middleCols(first, k).colwise() - m.mu_x;
        const Block yc = y.middleCols(first, k).colwise() - m.mu_y;
        squares_x.add(xc.rowwise().squaredNorm());
        squares_y.add(yc.rowwise().squaredNorm());
        products.add(yc.lazyProduct(xc.transpose()));
    }
    m.var_x = squares_x.value() / static_cast<double>(n);
    m.var_y = squares_y.value() / static_cast<double>(n);
    m.Sigma = products.value() / static_cast<double>(n);
    return m;
}

// Squared spread sigma_sq about the mean mu is rounding when below kAtOnePoint |mu|, squared.
bool atOnePoint(double sigma_sq, double mu_norm) {
    // Because the comparison is negated, a NaN spread also counts as one point. The threshold
    // grows with |mu|, so rounding far from the origin is not mistaken for motion. With mu_norm 0,
    // only a spread above 0 passes.
    return !(sigma_sq > (kAtOnePoint * mu_norm) * (kAtOnePoint * mu_norm));
}

std::string spreadError(const Moments& m, AlignmentKind kind) {
    const std::string name = alignmentName(kind);
    if (atOnePoint(m.var_x.sum(), m.mu_x.norm())) {
        return "the estimate's positions are all at one point: --align " + name +
               " needs them spread out";
    }
    if (atOnePoint(m.var_y.sum(), m.mu_y.norm())) {
        return "the reference's positions are all at one point: --align " + name +
               " needs them spread out";
    }
    return {};
}

AlignmentResult umeyama(const Moments& m, AlignmentKind kind) {
    AlignmentResult result;
    result.error = spreadError(m, kind);
    if (!result.error.empty()) {
        return result;
    }
    // The scale divides by the estimate's spread: with y = 2x, the singular values sum to 2
    // sigma_sq, so c = 2.
    const double sigma_sq = m.var_x.sum();
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(m.Sigma, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::Matrix3d& U = svd.matrixU();
    const Eigen::Matrix3d& V = svd.matrixV();
    const Eigen::Vector3d& D = svd.singularValues();  // decreasing
    // scale needs only c, which the turn about a line does not change.
    if (kind != AlignmentKind::Scale && !(D(1) > kCollinear * D(0))) {
        result.error = "the positions lie on a line: --align " + std::string(alignmentName(kind)) +
                       " needs them to span a plane (try --align posyaw, scale or origin)";
        return result;
    }
    Eigen::Matrix3d S = Eigen::Matrix3d::Identity();
    // Flipping the sign of the smallest singular direction turns a best-fit reflection into the
    // nearest proper rotation. This keeps det R = +1.
    if (U.determinant() * V.determinant() < 0) {
        S(2, 2) = -1;
    }
    const double c = (D.asDiagonal() * S).trace() / sigma_sq;
    Alignment& a = result.alignment;
    if (kind == AlignmentKind::Scale) {
        a.c = c;
        return result;
    }
    a.R = U * S * V.transpose();
    // se3 keeps c = 1 in the translation too, so t puts the rotated estimate mean exactly on the
    // reference mean.
    a.c = kind == AlignmentKind::Sim3 ? c : 1.0;
    a.t = m.mu_y - a.c * a.R * m.mu_x;
    return result;
}

AlignmentResult posYaw(const Moments& m) {
    AlignmentResult result;
    const double spread_x = m.var_x.head<2>().sum(), spread_y = m.var_y.head<2>().sum();
    if (atOnePoint(spread_x, m.mu_x.head<2>().norm())) {
        result.error =
            "the estimate's positions have no horizontal spread: --align posyaw "
            "needs them to move across the world's z axis";
        return result;
    }
    if (atOnePoint(spread_y, m.mu_y.head<2>().norm())) {
        result.error =
            "the reference's positions have no horizontal spread: --align posyaw "
            "needs them to move across the world's z axis";
        return result;
    }
    const Eigen::Matrix2d H = m.Sigma.topLeftCorner<2, 2>();
    // A yaw theta scores cos theta (H00 + H11) + sin theta (H10 - H01), which atan2 maximises. For
    // y = Rz(90 deg) x with horizontal covariance s I, H = [[0, -s], [s, 0]], which gives cosine
    // 0, sine 2s and yaw 90 deg.
    const double cosine = H(0, 0) + H(1, 1), sine = H(1, 0) - H(0, 1);
    // |H00 + H11| and |H10 - H01| are at most 2 spread_x^1/2 spread_y^1/2.
    if (!(std::hypot(cosine, sine) > kCollinear * std::sqrt(spread_x * spread_y))) {
        result.error =
            "the horizontal motions of the estimate and the reference do not "
            "correlate: --align posyaw finds no yaw";
        return result;
    }
    const double yaw = std::atan2(sine, cosine);
    Alignment& a = result.alignment;
    a.R = Eigen::AngleAxisd(yaw, Eigen::Vector3d::UnitZ()).toRotationMatrix();
    // posyaw never scales, so t matches the means under R alone. The z offset is carried only by
    // t.
    a.t = m.mu_y - a.R * m.mu_x;
    return result;
}

AlignmentResult origin(const PoseSeries& reference, const PoseSeries& estimate) {
    AlignmentResult result;
    Alignment& a = result.alignment;
    // Uses only the first pose of each series; align's check that count >= 1 guarantees both have
    // one. R turns the estimate's first orientation into the reference's, and t puts its first
    // position on the reference's.
    a.R = (reference.rotation(0) * estimate.rotation(0).conjugate()).toRotationMatrix();
    a.t = reference.position(0) - a.R * estimate.position(0);
    return result;
}

}  // namespace

const char* alignmentName(AlignmentKind kind) {
    switch (kind) {
        case AlignmentKind::None:
            return "none";
        case AlignmentKind::Se3:
            return "se3";
        case AlignmentKind::Sim3:
            return "sim3";
        case AlignmentKind::Scale:
            return "scale";
        case AlignmentKind::Origin:
            return "origin";
        case AlignmentKind::PosYaw:
            return "posyaw";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

AlignmentResult align(AlignmentKind kind, const PoseSeries& reference, const PoseSeries& estimate,
                      std::size_t count) {
    // Pairs are taken by index from the start, so the shorter series bounds how many are used.
    count = std::min({count, reference.size(), estimate.size()});
    if (kind == AlignmentKind::None) {
        return {};
    }
    // One pair fixes origin; the others fit positions, which three pairs at least constrain.
    const std::size_t needed = kind == AlignmentKind::Origin ? 1 : 3;
    if (count < needed) {
        AlignmentResult result;
        result.error = "--align " + std::string(alignmentName(kind)) + " needs at least " +
                       std::to_string(needed) + (needed == 1 ? " pair" : " pairs") +
                       " of poses, and has " + std::to_string(count);
        return result;
    }
    AlignmentResult result;
    if (kind == AlignmentKind::Origin) {
        result = origin(reference, estimate);
    } else {
        const auto n = static_cast<Eigen::Index>(count);
        const Moments m = momentsOf(estimate.positionMatrix().leftCols(n),
                                    reference.positionMatrix().leftCols(n));
        result = kind == AlignmentKind::PosYaw ? posYaw(m) : umeyama(m, kind);
    }
    const Alignment& a = result.alignment;
    // Checked only when no earlier error was set, so a spread or line message is not overwritten.
    // Huge coordinates can overflow the moments into inf or NaN.
    if (result.error.empty() && !(a.R.allFinite() && a.t.allFinite() && std::isfinite(a.c))) {
        result.error = "the alignment is not finite: the positions are too far out";
    }
    return result;
}

void applyAlignment(const Alignment& alignment, PoseSeries& series) {
    const Eigen::Matrix3d cR = alignment.c * alignment.R;
    // Orientations are only turned by R. The scale c acts on positions alone, so rotations stay
    // unit quaternions.
    const Eigen::Quaterniond q_R(alignment.R);
    for (std::size_t k = 0; k < series.size(); ++k) {
        series.position(k) = cR * series.position(k) + alignment.t;
        series.rotation(k) = q_R * series.rotation(k);
    }
}

}  // namespace OrvaneCompare
