/*
 * Pairs the poses of two series by time, or by line, through four routines that all fill a Matches
 * through addPair, so pair k carries both poses and their file indices. associate picks the
 * routine, with line pairing taking precedence when settings.byIndex is set. The time-based
 * routines search a SortedTimes (times ascending, equal times in file order, optionally shifted by
 * an offset) with lowerBound and upperBound. When no routine reports an error and still nothing
 * pairs, associate reports both series' time spans and names the option to loosen.
 */
#include "tools/orvane-compare/Association.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/orvane-compare/NumberText.h"
#include "tools/orvane-compare/SortedTimes.h"

namespace OrvaneCompare {

namespace {

// Reserves each of the four parallel vectors of Matches; nearest and interpolate pass the walked
// size, an upper bound since poses without a partner are skipped.
void reserve(Matches& matches, std::size_t count) {
    matches.reference.reserve(count);
    matches.estimate.reserve(count);
    matches.referenceIndex.reserve(count);
    matches.estimateIndex.reserve(count);
}

// Appends one pair: both poses with their own file times (the estimate's without the offset) and
// their file indices, so the four vectors keep the same length.
void addPair(Matches& matches, const PoseSeries& reference, std::uint32_t r,
             const PoseSeries& estimate, std::uint32_t e) {
    matches.reference.append(reference.times[r], reference.pose(r));
    matches.estimate.append(estimate.times[e], estimate.pose(e));
    matches.referenceIndex.push_back(r);
    matches.estimateIndex.push_back(e);
}

struct Nearest {
    std::uint32_t index = 0;  // in the file
    double difference = 0;
};

// The pose of `sorted` nearest to t, the first in the file on a tie. Differences are those
// of the doubles, |time - t|, which never decrease away from t; distinct times that round to
// the same difference (only for times near zero or far apart) are ties too.
Nearest nearest(const SortedTimes& sorted, double t, std::size_t& hint) {
    const std::size_t n = sorted.size();
    // lowerBound gives the first sorted position whose time is at least t; the hint is updated to
    // it for the next call.
    const std::size_t above = sorted.lowerBound(t, hint);
    hint = above;
    Nearest best;
    bool found = false;
    if (above < n) {
        // Candidate from above: d = time - t, zero when t itself is present.
        const double d = sorted.time(above) - t;
        // The first of a run of equal times is the first of them in the file.
        best = {sorted.index(above), d};
        found = true;
        // Skips the run of times equal to the one at above, so next is the first strictly larger
        // time.
        std::size_t next = above + 1;
        if (next < n && sorted.time(next) == sorted.time(above)) {
            next = sorted.upperBound(sorted.time(above), next);
        }
        // A larger time can still round to the same difference; every position up to end then
        // ties, and the smallest file index among them wins.
        if (next < n && sorted.time(next) - t == d) {
            const std::size_t end =
                partitionPoint(next, n, [&](std::size_t k) { return sorted.time(k) - t <= d; });
            best.index = sorted.smallestIndex(above, end);
        }
    }
    // Candidate from below: last holds the largest time under t, and first moves back to the start
    // of its run of equal times, the first of them in file order.
    if (above > 0) {
        const std::size_t last = above - 1;
        const double d = t - sorted.time(last);
        std::size_t first = last;
        if (first > 0 && sorted.time(first - 1) == sorted.time(last)) {
            first = sorted.lowerBound(sorted.time(last), first - 1);
        }
        Nearest below{sorted.index(first), d};
        // Smaller times whose difference also rounds to d tie too; smallestIndex then searches
        // from start up to above, covering every tied time below t.
        if (first > 0 && t - sorted.time(first - 1) == d) {
            const std::size_t start =
                partitionPoint(0, first, [&](std::size_t k) { return t - sorted.time(k) > d; });
            below.index = sorted.smallestIndex(start, above);
        }
        // The lower candidate wins when there is none above, when it is strictly closer, or on an
        // equal difference with a smaller file index. Example: sorted times 1.0, 2.0, 2.0, 3.0 at
        // file indices 0 to 3 and t = 2.5: above gives 3.0 with d = 0.5, below gives 2.0 at index
        // 1 with d = 0.5, and index 1 wins.
        if (!found || d < best.difference || (d == best.difference && below.index < best.index)) {
            best = below;
        }
    }
    return best;
}

void associateNearest(const PoseSeries& reference, const PoseSeries& estimate,
                      const AssociationSettings& settings, Matches& matches) {
    // The searched series is never smaller than the walked one, so whenever a walked pose exists
    // nearest has a time to find. The offset always goes on the estimate's side: added to each
    // walked time, or built into the searched times.
    const bool walkEstimate = estimate.size() <= reference.size();
    const PoseSeries& walked = walkEstimate ? estimate : reference;
    const double walkedOffset = walkEstimate ? settings.tOffset : 0;
    const SortedTimes searched(walkEstimate ? reference.times : estimate.times,
                               walkEstimate ? 0 : settings.tOffset);
    reserve(matches, walked.size());
    std::size_t hint = 0;
    for (std::size_t k = 0; k < walked.size(); ++k) {
        const Nearest found = nearest(searched, walked.times[k] + walkedOffset, hint);
        // Pairs exactly tMaxDiff apart are kept here, unlike in unique, whose window is strict.
        if (!(found.difference <= settings.tMaxDiff)) {
            continue;
        }
        // found.index is already a file index, so no conversion from sorted positions is needed.
        const auto walkedIndex = static_cast<std::uint32_t>(k);
        if (walkEstimate) {
            addPair(matches, reference, found.index, estimate, walkedIndex);
        } else {
            addPair(matches, reference, walkedIndex, estimate, found.index);
        }
    }
}

// r and e are sorted positions, so comparisons can use position order for equal times; they become
// file indices only when the pairs are added.
struct Candidate {
    double difference;
    std::uint32_t r, e;  // positions in the sorted times
};

// Collects every candidate in the window, sorts them and takes them greedily, each pose at most
// once, refusing before the candidates are stored when there would be more than
// kUniqueCandidatesPerPose per pose of the longer series.
std::string associateUnique(const PoseSeries& reference, const PoseSeries& estimate,
                            const AssociationSettings& settings, Matches& matches) {
    const SortedTimes R(reference.times, 0);
    const SortedTimes E(estimate.times, settings.tOffset);
    const double tMaxDiff = settings.tMaxDiff;

    // The window of estimate times closer than tMaxDiff slides along the reference's times:
    // [first, last) for the reference time t.
    const auto slide = [&](auto&& take) {
        std::size_t first = 0, last = 0;
        for (std::size_t r = 0; r < R.size(); ++r) {
            const double t = R.time(r);
            // Both ends only move forward because the reference times ascend; the window keeps |E
            // - t| < tMaxDiff, so a tMaxDiff of 0 gives no candidate. Example: tMaxDiff 0.5 and t
            // = 5: 4.5 and 5.5 are outside, 4.75 is inside.
            while (first < E.size() && t - E.time(first) >= tMaxDiff) {
                ++first;
            }
            // Keeps last from falling behind first, which would make the unsigned last - first
            // wrap for an empty window.
            last = std::max(last, first);
            while (last < E.size() && E.time(last) - t < tMaxDiff) {
                ++last;
            }
            take(r, first, last);
        }
    };
    std::size_t count = 0;
    // The first pass only counts, so the limit is checked before any candidate is stored.
    slide([&count](std::size_t, std::size_t first, std::size_t last) { count += last - first; });
    // Example: 1000 reference and 1200 estimate poses give a limit of 9600 candidates.
    const std::size_t limit =
        kUniqueCandidatesPerPose * std::max(reference.size(), estimate.size());
    if (count > limit) {
        return "--t_max_diff " + numberText(tMaxDiff) + " holds " + std::to_string(count) +
               " candidate pairs, more than the " + std::to_string(limit) + " (" +
               std::to_string(kUniqueCandidatesPerPose) +
               " a pose) that --association unique takes: choose a smaller --t_max_diff";
    }

    std::vector<Candidate> candidates;
    candidates.reserve(count);
    slide([&](std::size_t r, std::size_t first, std::size_t last) {
        for (std::size_t e = first; e < last; ++e) {
            // The difference includes the offset, since E's times carry it.
            candidates.push_back({std::fabs(E.time(e) - R.time(r)), static_cast<std::uint32_t>(r),
                                  static_cast<std::uint32_t>(e)});
        }
    });
    // Equal times sort by file index, so positions order ties by time, then by file order.
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        if (a.difference != b.difference) {
            return a.difference < b.difference;
        }
        if (R.time(a.r) != R.time(b.r)) {
            return a.r < b.r;
        }
        if (E.time(a.e) != E.time(b.e)) {
            return a.e < b.e;
        }
        // Distinct positions with equal times fall back to position order, which for equal times
        // is file order; a candidate never compares less than itself.
        return a.r != b.r ? a.r < b.r : a.e < b.e;
    });

    std::vector<char> referenceUsed(R.size()), estimateUsed(E.size());
    std::vector<Candidate> taken;
    for (const Candidate& c : candidates) {
        // A candidate is taken only while neither of its poses is used, so the closest pairs win
        // and later candidates sharing a pose are dropped.
        if (!referenceUsed[c.r] && !estimateUsed[c.e]) {
            referenceUsed[c.r] = estimateUsed[c.e] = 1;
            taken.push_back(c);
        }
    }
    // Swapping with an empty vector releases the candidates' memory before the pairs are built.
    std::vector<Candidate>().swap(candidates);
    // By reference time, then estimate time; each reference pose is taken once.
    std::sort(taken.begin(), taken.end(), [&](const Candidate& a, const Candidate& b) {
        if (R.time(a.r) != R.time(b.r)) {
            return a.r < b.r;
        }
        return E.time(a.e) != E.time(b.e) ? a.e < b.e : a.r < b.r;
    });
    reserve(matches, taken.size());
    for (const Candidate& c : taken) {
        addPair(matches, reference, R.index(c.r), estimate, E.index(c.e));
    }
    return {};
}

void associateInterpolated(const PoseSeries& reference, const PoseSeries& estimate,
                           const AssociationSettings& settings, Matches& matches) {
    // Only the reference is sorted; the estimate is walked in file order, so pairs come out in the
    // estimate's file order.
    const SortedTimes R(reference.times, 0);
    reserve(matches, estimate.size());
    std::size_t hint = 0;
    for (std::size_t k = 0; k < estimate.size(); ++k) {
        const double t = estimate.times[k] + settings.tOffset;
        const std::size_t upper = R.lowerBound(t, hint);
        hint = upper;
        const auto e = static_cast<std::uint32_t>(k);
        // An exact time takes the reference pose at upper, the first in file order among equal
        // times, without interpolation.
        if (upper < R.size() && R.time(upper) == t) {
            addPair(matches, reference, R.index(upper), estimate, e);
            continue;
        }
        if (upper == 0 || upper == R.size()) {
            continue;  // outside the reference's span
        }
        // The neighbours are the last pose before t and the first after it, in file order
        // among equal times: the lines next to each other in a sorted file.
        const std::size_t lower = upper - 1;
        const double t0 = R.time(lower), t1 = R.time(upper);
        // Here t0 < t < t1, so an accepted gap is positive and s lies strictly between 0 and 1.
        if (!(t1 - t0 <= settings.tMaxGap)) {
            continue;
        }
        // Example: t0 = 1.0, t1 = 1.5 and t = 1.125 give s = 0.25, a quarter of the way from the
        // earlier pose.
        const double s = (t - t0) / (t1 - t0);
        const std::uint32_t r0 = R.index(lower), r1 = R.index(upper);
        const Eigen::Vector3d p0 = reference.position(r0);
        const Eigen::Vector3d p = p0 + s * (reference.position(r1) - p0);
        // Eigen's slerp takes the shorter arc: q and -q are the same rotation.
        const Eigen::Quaterniond C = reference.rotation(r0).slerp(s, reference.rotation(r1));
        // The interpolated pose takes the shifted estimate time t, and kInterpolated marks it as
        // belonging to no line of the reference file.
        matches.reference.append(t, p, C);
        matches.estimate.append(estimate.times[k], estimate.pose(k));
        matches.referenceIndex.push_back(kInterpolated);
        matches.estimateIndex.push_back(e);
    }
}

std::string associateByIndex(const PoseSeries& reference, const PoseSeries& estimate,
                             Matches& matches) {
    if (reference.size() != estimate.size()) {
        return "the reference has " + std::to_string(reference.size()) +
               " poses and the estimate " + std::to_string(estimate.size()) +
               ": poses without times pair by line, so both need as many";
    }
    reserve(matches, reference.size());
    for (std::size_t k = 0; k < reference.size(); ++k) {
        const auto i = static_cast<std::uint32_t>(k);
        addPair(matches, reference, i, estimate, i);
        // Replaces the reference time with the pair index, so later steps see times 0, 1, 2 and so
        // on.
        matches.reference.times.back() = static_cast<double>(k);
    }
    return {};
}

}  // namespace

TimeSpan timeSpan(const PoseSeries& series) {
    TimeSpan span;
    span.poses = series.size();
    // An empty series leaves earliest and latest at 0.
    if (!series.empty()) {
        const auto [earliest, latest] =
            std::minmax_element(series.times.begin(), series.times.end());
        span.earliest = *earliest;
        span.latest = *latest;
    }
    return span;
}

AssociationResult associate(const PoseSeries& reference, const PoseSeries& estimate,
                            const AssociationSettings& settings) {
    AssociationResult result;
    // Line pairing takes precedence over the chosen method.
    if (settings.byIndex) {
        result.error = associateByIndex(reference, estimate, result.matches);
    } else if (settings.method == AssociationMethod::Nearest) {
        associateNearest(reference, estimate, settings, result.matches);
    } else if (settings.method == AssociationMethod::Unique) {
        result.error = associateUnique(reference, estimate, settings, result.matches);
    } else {
        associateInterpolated(reference, estimate, settings, result.matches);
    }
    // By line, no pairs without an error means both series are empty, since unequal counts already
    // failed.
    if (result.error.empty() && result.matches.size() == 0) {
        result.nothing = NoPoseInCommon{timeSpan(reference), timeSpan(estimate)};
        const TimeSpan& r = result.nothing->reference;
        const TimeSpan& e = result.nothing->estimate;
        result.error = "no pose in common: the reference has " + std::to_string(r.poses) +
                       " poses from " + numberText(r.earliest) + " s to " + numberText(r.latest) +
                       " s, the estimate " + std::to_string(e.poses) + " poses from " +
                       numberText(e.earliest) + " s to " + numberText(e.latest) + " s";
        // The hint is given only when both trajectories have poses and pairing is by time, and it
        // names the tolerance of the method used.
        if (!settings.byIndex && r.poses > 0 && e.poses > 0) {
            result.error += settings.method == AssociationMethod::Interpolate
                                ? "; shift the estimate's times with --t_offset or allow "
                                  "wider reference gaps with --t_max_gap"
                                : "; shift the estimate's times with --t_offset or allow "
                                  "larger differences with --t_max_diff";
        }
    }
    return result;
}

}  // namespace OrvaneCompare
