#pragma once
// Pairs the poses of an estimate with those of a reference by time.
//
//   nearest      the trajectory with fewer poses (the estimate when both have as many) is
//                walked in file order; each pose takes the pose of the other nearest in time,
//                the first in file order on a tie, when the difference is at most tMaxDiff. A
//                pose of the longer one may be taken twice.
//   unique       every pair closer than tMaxDiff is a candidate; candidates are taken by
//                increasing difference (then earlier reference time, earlier estimate time,
//                file order), each pose at most once, and the pairs ordered by reference time
//                (then estimate time).
//   interpolate  each estimate time inside the reference's span gets the reference pose
//                interpolated between its two neighbours in time (position linearly, rotation
//                along the shortest arc) when they are at most tMaxGap apart; a time equal to
//                a reference time takes that pose.
//
// The estimate's times are shifted by tOffset first. Repeated and unsorted times are fine.
// Without times (KITTI) poses pair by line, and the counts must agree.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/orvane-compare/PoseSeries.h"

namespace OrvaneCompare {

enum class AssociationMethod { Nearest, Unique, Interpolate };

struct AssociationSettings {
    AssociationMethod method = AssociationMethod::Nearest;
    double tMaxDiff = 0.01;
    double tOffset = 0;
    double tMaxGap = 0.1;
    bool byIndex = false;  // an input has no times: pair by line
};

// The reference index of an interpolated pose.
inline constexpr std::uint32_t kInterpolated = UINT32_MAX;

// `unique` refuses windows that hold more candidate pairs than this for each pose of the
// longer trajectory: memory follows the poses, and a window that wide is no pairing anyway.
inline constexpr std::size_t kUniqueCandidatesPerPose = 8;

// The pairs in pair order: pair k is reference.pose(k) with estimate.pose(k). The
// reference's time is the pair's time (the pair's index without times); the estimate keeps
// its own, without the offset.
struct Matches {
    PoseSeries reference;
    PoseSeries estimate;
    std::vector<std::uint32_t> referenceIndex;  // in the file, or kInterpolated
    std::vector<std::uint32_t> estimateIndex;

    std::size_t size() const { return estimateIndex.size(); }
};

// What a message needs when nothing pairs: the poses of a trajectory and its earliest and
// latest time, as in the file (the estimate's without the offset).
struct TimeSpan {
    std::size_t poses = 0;
    double earliest = 0;
    double latest = 0;
};

struct NoPoseInCommon {
    TimeSpan reference;
    TimeSpan estimate;
};

struct AssociationResult {
    Matches matches;
    std::string error;                      // empty when at least one pair was made
    std::optional<NoPoseInCommon> nothing;  // with the error, when the times never met
};

// Both series must hold finite times and fewer than 2^32 - 1 poses (see checkSeries).
AssociationResult associate(const PoseSeries& reference, const PoseSeries& estimate,
                            const AssociationSettings& settings);

TimeSpan timeSpan(const PoseSeries& series);

}  // namespace OrvaneCompare
