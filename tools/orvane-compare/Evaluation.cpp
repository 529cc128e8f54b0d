/*
 * Runs one evaluation. It checks the settings and both series, pairs poses by time, and fits the
 * alignment on the first matched pairs. It applies that alignment to the matched estimate and to
 * the whole estimate, then takes APE, RPE or KITTI errors into ErrorRecords along with their
 * statistics. Each step reports failure as a message, which becomes an Evaluation with its error
 * set. evaluate also catches running out of memory and returns that as an error, so no exception
 * leaves it.
 */
#include "tools/orvane-compare/Evaluation.h"

#include <cmath>
#include <new>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "tools/orvane-compare/NumberText.h"
#include "tools/orvane-compare/SeriesCheck.h"

namespace OrvaneCompare {

namespace {

std::string checkSettings(const EvaluationSettings& s) {
    // NaN fails both the comparison and isfinite, so it is rejected, as are infinities.
    const auto atLeastZero = [](double value) { return value >= 0 && std::isfinite(value); };
    if (!atLeastZero(s.tMaxDiff)) {
        return "--t_max_diff must be a number of at least 0, not " + numberText(s.tMaxDiff);
    }
    if (!std::isfinite(s.tOffset)) {
        return "--t_offset must be a finite number, not " + numberText(s.tOffset);
    }
    if (!atLeastZero(s.tMaxGap)) {
        return "--t_max_gap must be a number of at least 0, not " + numberText(s.tMaxGap);
    }
    return {};
}

void apeErrors(const EvaluationSettings& s, Matches& m, ErrorRecords& records) {
    const std::size_t n = m.size();
    records.first.resize(n);
    // APE takes one error per matched pair, so pair k's first index is k itself: 0, 1, 2 and so
    // on.
    std::iota(records.first.begin(), records.first.end(), std::uint32_t{0});
    records.errors.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        records.errors[k] = apeError(s.poseRelation, m.reference.pose(k), m.estimate.pose(k));
    }
    // The reference times are moved out, not copied; nothing after this in evaluateOrFail reads
    // m.reference.times.
    records.times = std::move(m.reference.times);
}

std::string rpeErrors(const EvaluationSettings& s, Matches& m, ErrorRecords& records) {
    const PairSelection selection{s.delta, s.deltaUnit, s.allPairs, s.deltaTol};
    // Pairs are picked on one trajectory's matched poses, but each error uses both trajectories'
    // poses at those indices.
    PosePairs pairs = selectPairs(s.pairsFromReference ? m.reference : m.estimate, selection);
    if (!pairs.error.empty()) {
        return pairs.error;
    }
    // An empty selection is an error rather than an empty result, so statistics are never taken
    // over no errors.
    if (pairs.first.empty()) {
        return "no pair of poses is --delta " + numberText(s.delta) + " " +
               deltaUnitName(s.deltaUnit) + " apart on the " +
               (s.pairsFromReference ? "reference" : "estimate") + "'s " +
               std::to_string(m.size()) + " matched poses";
    }
    const std::size_t n = pairs.first.size();
    records.errors.resize(n);
    records.times.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = pairs.first[k], j = pairs.second[k];
        records.errors[k] = rpeError(s.poseRelation, m.reference.pose(i), m.reference.pose(j),
                                     m.estimate.pose(i), m.estimate.pose(j));
        // An RPE error carries the reference time of its first pose.
        records.times[k] = m.reference.times[i];
    }
    records.first = std::move(pairs.first);
    records.second = std::move(pairs.second);
    return {};
}

std::string kittiErrors(Matches& m, ErrorRecords& records, std::optional<KittiFigures>& figures) {
    KittiSegments segments;
    figures = kittiMetric(m.reference, m.estimate, segments);
    // With no segment at all, the message reports dist.back() as the path's length and compares it
    // with the shortest KITTI length.
    if (figures->segments == 0) {
        const std::vector<double> dist = pathLengths(m.reference);
        return "the reference's path along the matched poses is " + numberText(dist.back(), 6) +
               " m long, too short for the KITTI metric's shortest segment of " +
               numberText(kKittiLengths.front()) + " m";
    }
    records.times.reserve(segments.first.size());
    for (const std::uint32_t f : segments.first) {
        records.times.push_back(m.reference.times[f]);
    }
    // Each KITTI record spans a segment from its first pose to its last, and its error is the
    // segment's translation error in percent.
    records.first = std::move(segments.first);
    records.second = std::move(segments.last);
    records.errors = std::move(segments.translationPercent);
    return {};
}

Evaluation failure(std::string error) {
    Evaluation failed;
    failed.error = std::move(error);
    return failed;
}

Evaluation evaluateOrFail(const EvaluationSettings& s, PoseSeries& reference,
                          PoseSeries& estimate) {
    // The checks run in order and the first message found is returned, so a settings error is
    // reported before a series error.
    for (std::string error : {checkSettings(s), checkSeries(reference, "the reference"),
                              checkSeries(estimate, "the estimate")}) {
        if (!error.empty()) {
            return failure(std::move(error));
        }
    }

    const AssociationSettings association{s.association, s.tMaxDiff, s.tOffset, s.tMaxGap,
                                          s.withoutTimes};
    AssociationResult associated = associate(reference, estimate, association);
    if (!associated.error.empty()) {
        Evaluation failed = failure(std::move(associated.error));
        // When the two trajectories' times never met, the spans of both go back with the error.
        failed.noPoseInCommon = associated.nothing;
        return failed;
    }
    reference.release();
    Matches& m = associated.matches;

    // A count to align that is larger than the number of matches is clamped, so 500 with 300
    // matches aligns on 300.
    const std::size_t count = s.nToAlign ? std::min(*s.nToAlign, m.size()) : m.size();
    const AlignmentResult aligned = align(s.align, m.reference, m.estimate, count);
    if (!aligned.error.empty()) {
        return failure(aligned.error);
    }
    // The alignment goes to the matched estimate, for the errors, and to the full estimate,
    // returned as alignedEstimate.
    applyAlignment(aligned.alignment, m.estimate);
    applyAlignment(aligned.alignment, estimate);

    Evaluation result;
    // poses counts the whole estimate; matched counts only the paired poses.
    result.poses = estimate.size();
    result.matched = m.size();
    result.alignment = aligned.alignment;
    if (s.metric == Metric::Ape) {
        apeErrors(s, m, result.records);
    } else {
        std::string error = s.kitti ? kittiErrors(m, result.records, result.kitti)
                                    : rpeErrors(s, m, result.records);
        if (!error.empty()) {
            return failure(std::move(error));
        }
    }
    result.pairs = result.records.errors.size();
    result.stats = statisticsOf(result.records.errors);
    result.referenceIndex = std::move(m.referenceIndex);
    result.estimateIndex = std::move(m.estimateIndex);
    result.alignedEstimate = std::move(estimate);
    return result;
}

}  // namespace

Evaluation evaluate(const EvaluationSettings& settings, PoseSeries reference, PoseSeries estimate) {
    // Counted before the series move into evaluateOrFail, for the out-of-memory message.
    const std::size_t poses = reference.size() + estimate.size();
    try {
        return evaluateOrFail(settings, reference, estimate);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return failure("not enough memory to compare " + std::to_string(poses) + " poses");
}

}  // namespace OrvaneCompare
