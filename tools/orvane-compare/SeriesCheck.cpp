/*
 * Checks a pose series before any computation and returns the first problem found, or an empty
 * string. The order is: equal list lengths, at least one pose, at most kMaxPoses poses, then for
 * each pose finite values and a quaternion whose length is within kUnitTolerance of 1.
 */
#include "tools/orvane-compare/SeriesCheck.h"

#include <cmath>

#include "tools/orvane-compare/NumberText.h"

namespace OrvaneCompare {

std::string checkSeries(const PoseSeries& series, std::string_view name) {
    const std::string what(name);
    if (!series.consistent()) {
        return what + " is damaged: its times, positions and rotations differ in count";
    }
    if (series.empty()) {
        return what + " has no poses";
    }
    if (series.size() > kMaxPoses) {
        return what + " has " + std::to_string(series.size()) + " poses, more than the " +
               std::to_string(kMaxPoses) + " that can be compared";
    }
    for (std::size_t k = 0; k < series.size(); ++k) {
        // Poses are numbered from 1 in messages.
        const auto pose = [&] { return " (pose " + std::to_string(k + 1) + " of " + what + ")"; };
        if (!std::isfinite(series.times[k]) || !series.position(k).allFinite() ||
            !series.rotation(k).coeffs().allFinite()) {
            return "a value is not a finite number" + pose();
        }
        const double norm = series.rotation(k).norm();
        if (norm == 0) {
            return "a quaternion has zero length" + pose();
        }
        if (!(std::fabs(norm - 1) <= kUnitTolerance)) {
            return "a quaternion has length " + numberText(norm, 6) + ", not 1" + pose();
        }
    }
    return {};
}

}  // namespace OrvaneCompare
