// Pairing by time on times with ties, repeats, unsorted stretches and gaps, in units of 1/64 s
// so that every difference is exact and ties are ties.
#include "tools/orvane-compare/Association.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace OrvaneCompare;

constexpr double kUnit = 1.0 / 64;

// Poses at the given times; pose k is at x = its time and turned by its time (in rad/64),
// but the poses in `elsewhere` are at y = 8, and those in `negated` have their quaternion
// negated (the same rotation).
PoseSeries series(const std::vector<double>& units, std::vector<std::size_t> elsewhere = {},
                  std::vector<std::size_t> negated = {}) {
    PoseSeries s;
    for (std::size_t k = 0; k < units.size(); ++k) {
        const bool off = std::find(elsewhere.begin(), elsewhere.end(), k) != elsewhere.end();
        Eigen::Quaterniond C(Eigen::AngleAxisd(units[k] * kUnit, Eigen::Vector3d::UnitZ()));
        if (std::find(negated.begin(), negated.end(), k) != negated.end()) {
            C.coeffs() = -C.coeffs();
        }
        s.append(units[k] * kUnit, Eigen::Vector3d(units[k], off ? 8 : 0, 0), C);
    }
    return s;
}

// File indices (reference, estimate) of the pairs, in pair order.
using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Pairs pairsOf(const Matches& m) {
    Pairs pairs;
    for (std::size_t k = 0; k < m.size(); ++k) {
        pairs.emplace_back(m.referenceIndex[k], m.estimateIndex[k]);
    }
    return pairs;
}

// Reference times out of order (28 before 24) and repeated (16 twice).
const std::vector<double> kReference = {0, 8, 16, 16, 28, 24, 40};

struct PairingCase {
    const char* name;
    AssociationMethod method;
    double tMaxDiff, tOffset;  // in units
    std::vector<double> reference, estimate;
    Pairs expected;
};

TEST(Association, PairsByNearestAndUniqueTimes) {
    // The estimate walks 12 (8 and 16 as near: the first in the file, 8), 16 (two poses at
    // 16: the first), 26 (28 and 24 as near: 28 comes first in the file), 33 (nothing within
    // 4), 40, and back to 3.
    const std::vector<double> estimate = {12, 16, 26, 33, 40, 3};
    const PairingCase cases[] = {
        {"nearest, at most t_max_diff",
         AssociationMethod::Nearest,
         4,
         0,
         kReference,
         estimate,
         {{1, 0}, {2, 1}, {4, 2}, {6, 4}, {0, 5}}},
        // The longer estimate is searched from each reference pose: at 10, 9 is nearest; at
        // 30, two poses at 30 (after the offset of 1).
        // From -1, 1 + 2^-52 and 1 are both 2 away in doubles (2 + 2^-52 rounds to even):
        // a tie, and the first in the file is the farther one.
        {"nearest, differences that round alike",
         AssociationMethod::Nearest,
         10,
         0,
         {1 + 0x1p-52, 1, 5},
         {-1},
         {{0, 0}}},
        {"nearest, differences that round alike below",
         AssociationMethod::Nearest,
         10,
         0,
         {-1 - 0x1p-52, -1, 5},
         {1},
         {{0, 0}}},
        {"nearest from the shorter reference",
         AssociationMethod::Nearest,
         4,
         1,
         {10, 30},
         {-1, 7, 11, 8, 29, 29, 30},
         {{0, 3}, {1, 4}}},
        // Candidates below 5 by increasing difference: 0 at 16 (reference poses 2 and 3: the
        // first) and at 40; 2 from 26 to 24 (the earlier reference time) and to 28; 3 from 3
        // to 0; 4 from 12 to 8. 33 is 5 from 28: not below. Then by reference time.
        {"unique, below t_max_diff",
         AssociationMethod::Unique,
         5,
         0,
         kReference,
         estimate,
         {{0, 5}, {1, 0}, {2, 1}, {5, 2}, {6, 4}}},
        // 1 and 2 both want reference 0 (at 2); the nearer one, 2, takes it; 1 gets -2.
        {"unique, each pose once",
         AssociationMethod::Unique,
         5,
         0,
         {2, -2},
         {1, 2},
         {{1, 0}, {0, 1}}},
    };
    for (const PairingCase& c : cases) {
        SCOPED_TRACE(c.name);
        AssociationSettings settings;
        settings.method = c.method;
        settings.tMaxDiff = c.tMaxDiff * kUnit;
        settings.tOffset = c.tOffset * kUnit;
        const AssociationResult result =
            associate(series(c.reference), series(c.estimate), settings);
        ASSERT_EQ(result.error, "");
        EXPECT_EQ(pairsOf(result.matches), c.expected);
        // The pair's time is the reference's; each pair holds its two poses.
        for (std::size_t k = 0; k < result.matches.size(); ++k) {
            const std::uint32_t r = result.matches.referenceIndex[k];
            const std::uint32_t e = result.matches.estimateIndex[k];
            EXPECT_EQ(result.matches.reference.times[k], c.reference[r] * kUnit);
            EXPECT_EQ(result.matches.reference.position(k).x(), c.reference[r]);
            EXPECT_EQ(result.matches.estimate.position(k).x(), c.estimate[e]);
        }
    }
}

TEST(Association, InterpolatesTheReferenceBetweenItsNeighbours) {
    // Gaps of 8 but 12 from 28 to 40; pose 3 (the second at 16) is at y = 8, pose 5 has its
    // quaternion negated.
    AssociationSettings settings;
    settings.method = AssociationMethod::Interpolate;
    settings.tMaxGap = 10 * kUnit;
    const std::vector<double> estimate = {12, 16, 26, 33, 20, -1, 40, 41};
    const AssociationResult result =
        associate(series(kReference, {3}, {5}), series(estimate), settings);
    ASSERT_EQ(result.error, "");
    const Matches& m = result.matches;
    // 12 halfway from 8 to 16 (the first pose at 16); 16 is pose 2 itself; 26 halfway from 24
    // to 28 along the short arc though 24's quaternion is negated; 33 lies in the wide gap;
    // 20 halfway from the last pose at 16 (y = 8) to 24; -1 and 41 are outside.
    const std::uint32_t kNone = kInterpolated;
    const std::vector<std::uint32_t> expectedEstimate = {0, 1, 2, 4, 6};
    const std::vector<std::uint32_t> expectedReference = {kNone, 2, kNone, kNone, 6};
    const std::vector<double> expectedY = {0, 0, 0, 4, 0};
    EXPECT_EQ(m.estimateIndex, expectedEstimate);
    EXPECT_EQ(m.referenceIndex, expectedReference);
    ASSERT_EQ(m.size(), expectedEstimate.size());
    for (std::size_t k = 0; k < m.size(); ++k) {
        const double t = estimate[expectedEstimate[k]];
        SCOPED_TRACE(t);
        EXPECT_EQ(m.reference.times[k], t * kUnit);
        EXPECT_NEAR(m.reference.position(k).x(), t, 1e-12);
        EXPECT_NEAR(m.reference.position(k).y(), expectedY[k], 1e-12);
        const Eigen::Quaterniond expected(Eigen::AngleAxisd(t * kUnit, Eigen::Vector3d::UnitZ()));
        EXPECT_NEAR(m.reference.rotation(k).angularDistance(expected), 0, 1e-12);
    }
}

TEST(Association, SaysWhyNothingPairs) {
    AssociationSettings settings;
    AssociationResult apart = associate(series({0, 64, 128}), series({6400, 6464}), settings);
    EXPECT_EQ(apart.matches.size(), 0u);
    ASSERT_TRUE(apart.nothing);
    EXPECT_EQ(apart.nothing->reference.poses, 3u);
    EXPECT_EQ(apart.nothing->reference.latest, 2);
    EXPECT_EQ(apart.nothing->estimate.earliest, 100);
    EXPECT_EQ(apart.error,
              "no pose in common: the reference has 3 poses from 0 s to 2 s, the estimate 2 "
              "poses from 100 s to 101 s; shift the estimate's times with --t_offset or allow "
              "larger differences with --t_max_diff");

    // Without times, poses pair by line: the pair's time is its index.
    settings.byIndex = true;
    const AssociationResult byLine = associate(series({5, 6, 7}), series({0, 0, 0}), settings);
    ASSERT_EQ(byLine.error, "");
    EXPECT_EQ(byLine.matches.reference.times, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(associate(series({5, 6, 7}), series({0, 0}), settings).error,
              "the reference has 3 poses and the estimate 2: poses without times pair by "
              "line, so both need as many");

    settings = AssociationSettings();
    settings.method = AssociationMethod::Unique;
    settings.tMaxDiff = 10;
    std::vector<double> dense(100);
    for (std::size_t k = 0; k < dense.size(); ++k) {
        dense[k] = static_cast<double>(k);
    }
    EXPECT_EQ(associate(series(dense), series(dense), settings).error,
              "--t_max_diff 10 holds 10000 candidate pairs, more than the 800 (8 a pose) that "
              "--association unique takes: choose a smaller --t_max_diff");
}

}  // namespace
