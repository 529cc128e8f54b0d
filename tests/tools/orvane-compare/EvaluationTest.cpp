// A whole evaluation: what comes back for the output, and the refusals, each with its reason.
#include "tools/orvane-compare/Evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "tests/tools/orvane-compare/Motion.h"

namespace {

using namespace OrvaneCompare;

TEST(Evaluation, AlignsTheWholeEstimateAndKeepsWhatTheOutputNeeds) {
    const PoseSeries reference = OrvaneTest::smoothMotion(600);
    const Alignment truth = OrvaneTest::transform(
        Eigen::AngleAxisd(1.2, Eigen::Vector3d(0, 1, 1).normalized()).toRotationMatrix(),
        Eigen::Vector3d(5, 6, -7), 1);
    // The estimate's clock runs 0.5 s behind, and it goes on after the reference ends.
    PoseSeries estimate = OrvaneTest::estimateOf(reference, truth);
    // Every estimate stamp is moved 0.5 s earlier, and the tOffset of 0.5 set below is what brings
    // the two clocks back together for matching.
    for (double& t : estimate.times) {
        t -= 0.5;
    }
    const Eigen::Vector3d extra(1, 2, 3);
    // The reference's 600 stamps run from 0 to 5.99 s, so a pose at 20 s lies past its end
    // whichever way the offset moves it. It is counted in poses (601) but not in matched (600),
    // yet it still appears, transformed, in the aligned estimate.
    estimate.append(20, extra, Eigen::Quaterniond::Identity());

    EvaluationSettings settings;
    settings.tOffset = 0.5;
    settings.align = AlignmentKind::Se3;
    const Evaluation ape = evaluate(settings, reference, estimate);
    ASSERT_EQ(ape.error, "");
    EXPECT_EQ(ape.poses, 601u);
    EXPECT_EQ(ape.matched, 600u);
    EXPECT_EQ(ape.pairs, 600u);
    EXPECT_NEAR((ape.alignment.R - truth.R).norm(), 0, 1e-12);
    EXPECT_NEAR(ape.stats.rmse, 0, 1e-12);
    // Record 599 carries the reference's stamp, not the shifted estimate stamp, and both index
    // arrays map it back to pose 599 of each series.
    EXPECT_EQ(ape.records.times[599], reference.times[599]);
    EXPECT_EQ(ape.estimateIndex[599], 599u);
    EXPECT_EQ(ape.referenceIndex[599], 599u);
    ASSERT_EQ(ape.alignedEstimate.size(), 601u);
    // With scale 1, the aligned extra pose must equal R extra + t of the true transform, so the
    // alignment is applied to poses that had no match too.
    EXPECT_NEAR((ape.alignedEstimate.position(600) - (truth.R * extra + truth.t)).norm(), 0, 1e-12);

    settings.metric = Metric::Rpe;
    // A delta of 10 on 600 matched poses allows first indices 0 to 580 in steps of 10; starting at
    // 590 would need index 600, which does not exist.
    settings.delta = 10;
    const Evaluation rpe = evaluate(settings, reference, estimate);
    ASSERT_EQ(rpe.error, "");
    EXPECT_EQ(rpe.pairs, 59u);  // (0, 10) ... (580, 590)
    EXPECT_EQ(rpe.records.second[58], 590u);
    // Each pair's record takes the reference stamp of its first pose: pair 58 runs from 580 to
    // 590.
    EXPECT_EQ(rpe.records.times[58], reference.times[580]);
    EXPECT_NEAR(rpe.stats.max, 0, 1e-12);
}

// One refusal: a name for the trace, a change made to fresh default settings and fresh copies of
// both series, and a part of the error message that must appear.
struct RefusalCase {
    const char* name;
    std::function<void(EvaluationSettings&, PoseSeries& reference, PoseSeries& estimate)> change;
    std::string error;
};

TEST(Evaluation, RefusesWithTheReason) {
    // Positions are stored three to a pose, so positions[7] is the y of the third pose, and
    // messages count poses from 1, so rotation(0) is reported as pose 1.
    const RefusalCase cases[] = {
        {"NaN", [](auto&, auto&, auto& e) { e.positions[7] = NAN; },
         "a value is not a finite number (pose 3 of the estimate)"},
        {"zero quaternion", [](auto&, auto& r, auto&) { r.rotation(0).coeffs().setZero(); },
         "a quaternion has zero length (pose 1 of the reference)"},
        {"long quaternion", [](auto&, auto& r, auto&) { r.rotation(0).coeffs() *= 2; },
         "a quaternion has length 2, not 1 (pose 1 of the reference)"},
        {"empty", [](auto&, auto&, auto& e) { e = PoseSeries(); }, "the estimate has no poses"},
        {"damaged", [](auto&, auto&, auto& e) { e.times.pop_back(); },
         "the estimate is damaged: its times, positions and rotations differ in count"},
        {"t_max_diff", [](auto& s, auto&, auto&) { s.tMaxDiff = -1; },
         "--t_max_diff must be a number of at least 0, not -1"},
        {"times apart", [](auto& s, auto&, auto&) { s.tOffset = 100; }, "no pose in common: "},
        {"fractional frames",
         [](auto& s, auto&, auto&) {
             s.metric = Metric::Rpe;
             // 1.5 frames is not a whole number of frames, which a step given in frames requires.
             s.delta = 1.5;
         },
         "--delta in frames must be a whole number of frames, not 1.5"},
        {"step too long",
         [](auto& s, auto&, auto&) {
             s.metric = Metric::Rpe;
             // With 600 matched poses the widest step is 599 frames, so no pair can be 600 apart.
             s.delta = 600;
         },
         "no pair of poses is --delta 600 f apart on the estimate's 600 matched poses"},
        {"too short for KITTI",
         [](auto& s, auto&, auto&) {
             s.metric = Metric::Rpe;
             s.kitti = true;
         },
         "too short for the KITTI metric's shortest segment of 100 m"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EvaluationSettings settings;
        // Every case starts from new settings and a new 600-pose motion, so no change carries into
        // the next case.
        PoseSeries reference = OrvaneTest::smoothMotion(600);
        PoseSeries estimate = reference;
        c.change(settings, reference, estimate);
        const Evaluation result = evaluate(settings, std::move(reference), std::move(estimate));
        // Only a part of the message is required, since several messages go on with details after
        // it.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        // Only the times apart case fills noPoseInCommon; every other refusal must leave it empty.
        EXPECT_EQ(result.noPoseInCommon.has_value(), std::string(c.name) == "times apart");
        // No refusal yields an aligned estimate.
        EXPECT_EQ(result.alignedEstimate.size(), 0u);
    }
}

}  // namespace
