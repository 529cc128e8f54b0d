#pragma once
// A trajectory in memory as a structure of arrays: times, positions and rotations of the
// poses in their own contiguous lists, so that a million poses are three allocations and the
// loops over them run through memory in order.
//
// Poses are body to world (C, p): p is the body's position in the world and C turns body
// vectors into world vectors. Rotations are unit quaternions stored as Eigen stores them,
// x y z w, so that a Map views one in place.

#include <Eigen/Core>
#include <Eigen/Geometry>
#include <cstddef>
#include <vector>

namespace OrvaneCompare {

// One pose as fixed-size values.
struct Pose {
    Eigen::Quaterniond C = Eigen::Quaterniond::Identity();
    Eigen::Vector3d p = Eigen::Vector3d::Zero();
};

// The positions of a series as the columns of a 3 x n matrix.
using PositionsMap = Eigen::Map<Eigen::Matrix<double, 3, Eigen::Dynamic>>;
using ConstPositionsMap = Eigen::Map<const Eigen::Matrix<double, 3, Eigen::Dynamic>>;

struct PoseSeries {
    std::vector<double> times;
    std::vector<double> positions;  // 3 a pose: x y z
    std::vector<double> rotations;  // 4 a pose: x y z w

    std::size_t size() const { return times.size(); }
    bool empty() const { return times.empty(); }
    // True when the three lists hold the same number of poses.
    bool consistent() const {
        return positions.size() == 3 * times.size() && rotations.size() == 4 * times.size();
    }

    // Reserves room for `count` poses at once, backed by huge pages where the system has them.
    void reserve(std::size_t count);
    // Gives the memory back.
    void release();

    void append(double time, const Eigen::Vector3d& p, const Eigen::Quaterniond& C);
    void append(double time, const Pose& pose) { append(time, pose.p, pose.C); }

    Eigen::Map<const Eigen::Vector3d> position(std::size_t k) const {
        return Eigen::Map<const Eigen::Vector3d>(positions.data() + 3 * k);
    }
    Eigen::Map<Eigen::Vector3d> position(std::size_t k) {
        return Eigen::Map<Eigen::Vector3d>(positions.data() + 3 * k);
    }
    Eigen::Map<const Eigen::Quaterniond> rotation(std::size_t k) const {
        return Eigen::Map<const Eigen::Quaterniond>(rotations.data() + 4 * k);
    }
    Eigen::Map<Eigen::Quaterniond> rotation(std::size_t k) {
        return Eigen::Map<Eigen::Quaterniond>(rotations.data() + 4 * k);
    }
    Pose pose(std::size_t k) const { return {rotation(k), position(k)}; }

    ConstPositionsMap positionMatrix() const {
        return ConstPositionsMap(positions.data(), 3, static_cast<Eigen::Index>(size()));
    }
    PositionsMap positionMatrix() {
        return PositionsMap(positions.data(), 3, static_cast<Eigen::Index>(size()));
    }
};

}  // namespace OrvaneCompare
