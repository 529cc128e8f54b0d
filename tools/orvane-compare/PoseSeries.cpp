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
    positions.insert(positions.end(), {p.x(), p.y(), p.z()});
    rotations.insert(rotations.end(), {C.x(), C.y(), C.z(), C.w()});
}

}  // namespace OrvaneCompare
