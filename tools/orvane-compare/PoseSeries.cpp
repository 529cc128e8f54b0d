/*
 * Fills and empties the three lists of a PoseSeries together. Each append pushes one time, three
 * position values and four rotation values, so consistent() stays true. reserve sizes all three
 * for the same count.
 */
#include "tools/orvane-compare/PoseSeries.h"

#include "PlatformLib/LargeArray.h"

namespace OrvaneCompare {

void PoseSeries::reserve(std::size_t count) {
    Kor::reserveLarge(times, count);
    Kor::reserveLarge(positions, 3 * count);
    Kor::reserveLarge(rotations, 4 * count);
}

void PoseSeries::release() {
    // swap, not clear: clear keeps the capacity.
    std::vector<double>().swap(times);
    std::vector<double>().swap(positions);
    std::vector<double>().swap(rotations);
}

void PoseSeries::append(double time, const Eigen::Vector3d& p, const Eigen::Quaterniond& C) {
    times.push_back(time);
    for (int k = 0; k < 3; ++k) {
        positions.push_back(p(k));
    }
    for (int k = 0; k < 4; ++k) {
        // coeffs() is x y z w, the order rotation(k) maps.
        rotations.push_back(C.coeffs()(k));
    }
}

}  // namespace OrvaneCompare
