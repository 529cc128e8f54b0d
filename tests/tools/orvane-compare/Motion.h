#pragma once
// Trajectories for the tests: a smooth motion that turns about every axis, and estimates made
// from it by a known transform and known noise.

#include <Eigen/Geometry>
#include <cmath>
#include <cstddef>
#include <random>

#include "tools/orvane-compare/Alignment.h"
#include "tools/orvane-compare/PoseSeries.h"

namespace OrvaneTest {

using OrvaneCompare::Alignment;
using OrvaneCompare::Pose;
using OrvaneCompare::PoseSeries;

// n poses at 100 Hz along a closed 3-D curve of a few metres, turning about x, y and z.
inline PoseSeries smoothMotion(std::size_t n) {
    PoseSeries series;
    for (std::size_t k = 0; k < n; ++k) {
        const double s = 0.01 * static_cast<double>(k);
        const Eigen::Vector3d p(3 * std::cos(0.7 * s), 2 * std::sin(1.1 * s),
                                std::sin(0.5 * s) + 0.2 * s);
        const Eigen::Quaterniond C =
            Eigen::AngleAxisd(0.9 * s, Eigen::Vector3d::UnitZ()) *
            Eigen::AngleAxisd(0.4 * std::sin(s), Eigen::Vector3d::UnitY()) *
            Eigen::AngleAxisd(0.3 * std::cos(1.3 * s), Eigen::Vector3d::UnitX());
        series.append(s, p, C);
    }
    return series;
}

// The estimate whose alignment onto `reference` is `a`: p = (R^T (p_ref - t)) / c,
// C = R^T C_ref, with Gaussian noise of the given deviations on positions and on each rotation
// angle about the axes.
inline PoseSeries estimateOf(const PoseSeries& reference, const Alignment& a,
                             double positionNoise = 0, double angleNoise = 0, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal;
    const Eigen::Quaterniond R_inverse(a.R.transpose());
    PoseSeries estimate;
    for (std::size_t k = 0; k < reference.size(); ++k) {
        Eigen::Vector3d p = R_inverse * (reference.position(k) - a.t) / a.c;
        Eigen::Quaterniond C = R_inverse * reference.rotation(k);
        if (positionNoise > 0) {
            p += positionNoise * Eigen::Vector3d(normal(random), normal(random), normal(random));
            const Eigen::Vector3d w(normal(random), normal(random), normal(random));
            C = C * Eigen::AngleAxisd(angleNoise * w.norm(), w.normalized());
        }
        estimate.append(reference.times[k], p, C.normalized());
    }
    return estimate;
}

inline Alignment transform(const Eigen::Matrix3d& R, const Eigen::Vector3d& t, double c) {
    Alignment a;
    a.R = R;
    a.t = t;
    a.c = c;
    return a;
}

}  // namespace OrvaneTest
