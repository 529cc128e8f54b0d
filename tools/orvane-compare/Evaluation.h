#pragma once
// One evaluation of an estimate against a reference: pair the poses by time, align the
// estimate, take the errors (APE of each pair, RPE over pairs of poses, or the KITTI metric)
// and their statistics.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/orvane-compare/Alignment.h"
#include "tools/orvane-compare/Association.h"
#include "tools/orvane-compare/KittiMetric.h"
#include "tools/orvane-compare/PoseRelation.h"
#include "tools/orvane-compare/PoseSeries.h"
#include "tools/orvane-compare/RpePairs.h"
#include "tools/orvane-compare/Statistics.h"

namespace OrvaneCompare {

enum class Metric { Ape, Rpe };

// The options' values, with their defaults.
struct EvaluationSettings {
    Metric metric = Metric::Ape;
    bool withoutTimes = false;  // an input has no times (KITTI): poses pair by line
    AssociationMethod association = AssociationMethod::Nearest;
    double tMaxDiff = 0.01;
    double tOffset = 0;
    double tMaxGap = 0.1;
    AlignmentKind align = AlignmentKind::None;
    std::optional<std::size_t> nToAlign;  // every pair when empty
    PoseRelation poseRelation = PoseRelation::TransPart;
    double delta = 1;
    DeltaUnit deltaUnit = DeltaUnit::Frames;
    bool allPairs = false;
    double deltaTol = 0.1;
    bool pairsFromReference = false;
    bool kitti = false;  // RPE as the KITTI odometry metric
};

// One record an error: APE of pair `first`; RPE over pairs first and second; KITTI of the
// segment from pair first to pair second, whose error is its translation error in %. The
// time is pair first's.
struct ErrorRecords {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> second;  // empty for APE
    std::vector<double> times;
    std::vector<double> errors;
};

struct Evaluation {
    // Empty when done. Otherwise why not, and nothing below is filled in but the spans of
    // the two trajectories when their times never met.
    std::string error;
    std::optional<NoPoseInCommon> noPoseInCommon;

    std::size_t poses = 0;    // of the estimate
    std::size_t matched = 0;  // pairs of poses
    std::size_t pairs = 0;    // errors taken
    Alignment alignment;
    Statistics stats;
    std::optional<KittiFigures> kitti;
    ErrorRecords records;
    // For each matched pair, its poses' indices in the files (kInterpolated for a reference
    // pose made by interpolation).
    std::vector<std::uint32_t> referenceIndex, estimateIndex;
    // The whole estimate, every pose aligned, not only the matched ones.
    PoseSeries alignedEstimate;

    bool done() const { return error.empty(); }
};

// Takes the series by value: move them in, and the reference's memory is given back once the
// poses are paired. Never throws: every failure, running out of memory included, comes back
// as the error.
Evaluation evaluate(const EvaluationSettings& settings, PoseSeries reference, PoseSeries estimate);

}  // namespace OrvaneCompare
