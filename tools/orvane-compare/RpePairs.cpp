/*
 * Chooses the index pairs (i, j) for relative pose error. It checks the selection first, then
 * dispatches on its unit and allPairs flag: fixed frame strides, a running sum of length or turn
 * that ends each pair, a per-start binary search over cumulative path lengths, or a band search
 * over direct turn angles that skips candidates using the accumulated turn as an upper bound.
 * Pairs go into the two parallel index vectors of PosePairs and any refusal into its error string.
 * An error from the angle search leaves the pairs found before it in place.
 */
#include "tools/orvane-compare/RpePairs.h"

#include <cmath>
#include <numbers>

#include "tools/orvane-compare/CompensatedSum.h"
#include "tools/orvane-compare/NumberText.h"
#include "tools/orvane-compare/PoseRelation.h"
#include "tools/orvane-compare/SortedTimes.h"

namespace OrvaneCompare {

namespace {

// Indices are narrowed to 32 bits, so the series must have fewer poses than that, as kMaxPoses in
// SeriesCheck.h requires.
void addPair(PosePairs& pairs, std::size_t i, std::size_t j) {
    pairs.first.push_back(static_cast<std::uint32_t>(i));
    pairs.second.push_back(static_cast<std::uint32_t>(j));
}

// The turn from pose a to pose b in the unit of the selection.
double turn(const PoseSeries& poses, std::size_t a, std::size_t b, DeltaUnit unit) {
    // For unit quaternions the conjugate of a times b is the rotation from a to b. Its angle comes
    // in radians and is converted only for Degrees.
    const double angle = rotationAngle(poses.rotation(a).conjugate() * poses.rotation(b));
    return unit == DeltaUnit::Degrees ? angle * (180 / std::numbers::pi) : angle;
}

double step(const PoseSeries& poses, std::size_t k, DeltaUnit unit) {
    return unit == DeltaUnit::Metres ? (poses.position(k) - poses.position(k - 1)).norm()
                                     : turn(poses, k - 1, k, unit);
}

// Pairs end where the amount since the last end reaches delta; the first starts at pose 0.
void consecutive(const PoseSeries& poses, const PairSelection& s, PosePairs& pairs) {
    // The overshoot is dropped on reset, not carried. With delta 1 m and steps of 0.4 m, since
    // reaches 1.2 at k = 3, giving (0, 3), and counting restarts from 0 there. Trailing poses that
    // never reach delta give no pair.
    double since = 0;
    std::size_t start = 0;
    for (std::size_t k = 1; k < poses.size(); ++k) {
        since += step(poses, k, s.unit);
        if (since >= s.delta) {
            addPair(pairs, start, k);
            start = k;
            since = 0;
        }
    }
}

void allPairsByLength(const PoseSeries& poses, const PairSelection& s, PosePairs& pairs) {
    const std::vector<double> L = pathLengths(poses);
    const std::size_t n = L.size();
    const double d = s.delta;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // L[j] - L[i] never decreases with j: the nearest is one side of where it reaches d.
        const auto length = [&](std::size_t j) { return L[j] - L[i]; };
        const std::size_t above =
            partitionPoint(i + 1, n, [&](std::size_t j) { return length(j) < d; });
        std::size_t best = above;
        double difference = above < n ? length(above) - d : INFINITY;
        if (above > i + 1) {
            const double below = d - length(above - 1);
            // A tie goes to the shorter side: with d = 1, lengths 0.75 and 1.25 both differ by
            // 0.25, so the pose at 0.75 wins.
            if (below <= difference) {
                // The first of the poses as near: a run of equal lengths where the path stops.
                best = partitionPoint(i + 1, above,
                                      [&](std::size_t j) { return d - length(j) > below; });
                difference = below;
            }
        }
        // Kept when the nearest length is within d * deltaTol of d: with d = 2 and deltaTol 0.1,
        // within 0.2 m.
        if (best < n && difference <= d * s.deltaTol) {
            addPair(pairs, i, best);
        }
    }
}

std::string allPairsByAngle(const PoseSeries& poses, const PairSelection& s, PosePairs& pairs) {
    const std::size_t n = poses.size();
    // A[k]: the turn accumulated from pose 0; the direct turn from i to j is at most A[j] - A[i].
    std::vector<double> A(n);
    CompensatedSum total;
    for (std::size_t k = 1; k < n; ++k) {
        total.add(step(poses, k, s.unit));
        A[k] = total.value();
    }
    const double d = s.delta, band = d * s.deltaTol;
    const double lower = d - band, upper = d + band;
    // Room for the rounding of A and of the angles, so that no pair in the band is skipped.
    const double slack = 1e-9 * (1 + (n > 0 ? A[n - 1] : 0));
    std::uint64_t compared = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::size_t j =
            gallopPoint(i + 1, n, [&](std::size_t k) { return A[k] - A[i] < lower - slack; });
        while (j < n) {
            if (++compared > kMaxAngleComparisons) {
                return "--all_pairs by angle looks at more than " +
                       std::to_string(kMaxAngleComparisons) +
                       " pairs of poses here: use fewer poses, or pairs without --all_pairs";
            }
            const double angle = turn(poses, i, j, s.unit);
            if (std::fabs(angle - d) <= band) {
                // Checked before adding, so up to kMaxAnglePairs pairs are kept, and those found
                // so far stay in the result with the error.
                if (pairs.first.size() == kMaxAnglePairs) {
                    return "--all_pairs by angle gives more than " +
                           std::to_string(kMaxAnglePairs) + " pairs at --delta " + numberText(d) +
                           " within --delta_tol " + numberText(s.deltaTol) +
                           ": choose a smaller --delta_tol or use fewer poses";
                }
                addPair(pairs, i, j);
                ++j;
                continue;
            }
            // Poses after j turn from i by at most their turn from j more than j does.
            const double gap = angle < lower ? lower - angle : angle - upper;
            // turn(i, k) differs from angle by at most the turn from j to k, so pose k can enter
            // the band only once A[k] - A[j] reaches gap. With lower 4.5 and angle 3, the search
            // jumps to the first k that has turned 1.5 more than j.
            const double reach = A[j] + gap - slack;
            const std::size_t after = j + 1;
            j = gallopPoint(after, n, [&](std::size_t k) { return A[k] < reach; });
        }
    }
    return {};
}

std::string checkSelection(const PairSelection& s) {
    // The negated comparison also rejects NaN.
    if (!(s.delta > 0) || !std::isfinite(s.delta)) {
        return "--delta must be a positive number, not " + numberText(s.delta);
    }
    // The bound keeps the later cast to size_t exact and its pair indices within 32 bits.
    if (s.unit == DeltaUnit::Frames && (s.delta != std::floor(s.delta) || s.delta > 4e9)) {
        return "--delta in frames must be a whole number of frames, not " + numberText(s.delta);
    }
    if (!(s.deltaTol >= 0) || !std::isfinite(s.deltaTol)) {
        return "--delta_tol must be a number of at least 0, not " + numberText(s.deltaTol);
    }
    return {};
}

}  // namespace

const char* deltaUnitName(DeltaUnit unit) {
    switch (unit) {
        case DeltaUnit::Frames:
            return "f";
        case DeltaUnit::Metres:
            return "m";
        case DeltaUnit::Degrees:
            return "d";
        case DeltaUnit::Radians:
            return "r";
    }
    return "?";
}

std::vector<double> pathLengths(const PoseSeries& poses) {
    std::vector<double> L(poses.size());
    for (std::size_t k = 1; k < poses.size(); ++k) {
        L[k] = L[k - 1] + (poses.position(k) - poses.position(k - 1)).norm();
    }
    return L;
}

PosePairs selectPairs(const PoseSeries& poses, const PairSelection& s) {
    PosePairs pairs;
    pairs.error = checkSelection(s);
    if (!pairs.error.empty()) {
        return pairs;
    }
    const std::size_t n = poses.size();
    if (s.unit == DeltaUnit::Frames) {
        const auto d = static_cast<std::size_t>(s.delta);
        const std::size_t stride = s.allPairs ? 1 : d;
        // Testing i < n first keeps n - i from wrapping, and d < n - i keeps i + d in range. With
        // n = 10 and d = 3, stride 3 gives (0, 3), (3, 6), (6, 9); allPairs gives every (i, i + 3)
        // up to (6, 9).
        for (std::size_t i = 0; i < n && d < n - i; i += stride) {
            addPair(pairs, i, i + d);
        }
    } else if (!s.allPairs) {
        consecutive(poses, s, pairs);
    } else if (s.unit == DeltaUnit::Metres) {
        allPairsByLength(poses, s, pairs);
    } else {
        pairs.error = allPairsByAngle(poses, s, pairs);
    }
    return pairs;
}

}  // namespace OrvaneCompare
