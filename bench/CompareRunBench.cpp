// The whole orvane-compare process on a TUM reference and estimate of 10^5 and of 10^6 poses
// each, ape --align se3 as users run it: the time of the larger against the smaller (a linear
// program takes about ten times as long), and the memory a pose takes at its peak.
//
//   process/baseline  10^5 poses each
//   process/million   10^6 poses each
// Items are poses, so "vs base" near 1x is linear growth: the time a pose takes at 10^6 against
// at 10^5. The counter bytes_per_pose is the largest resident set over the poses of both files.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "bench/support/RatioMain.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

// A reference along a wide loop at 100 Hz, and an estimate of it turned by 20 degrees, shifted,
// with noise on its positions and jitter on its stamps, both as TUM files of camera poses.
class TumPair {
public:
    explicit TumPair(std::int64_t poses) : mPoses(poses) {
        std::FILE* reference = std::fopen(reference_().c_str(), "w");
        std::FILE* estimate = std::fopen(estimate_().c_str(), "w");
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, 0.05);
        std::uniform_real_distribution<double> jitter(-0.002, 0.002);
        const double c = std::cos(0.35), s = std::sin(0.35);
        for (std::int64_t k = 0; k < poses; ++k) {
            const double t = 1305031102.0 + 0.01 * static_cast<double>(k);
            const double a = 0.0005 * static_cast<double>(k);
            const double x = 30 * std::cos(a), y = 30 * std::sin(a), z = 2 * std::sin(3 * a);
            const double qz = std::sin((a + 1.57) / 2), qw = std::cos((a + 1.57) / 2);
            std::fprintf(reference, "%.6f %.6f %.6f %.6f 0 0 %.9f %.9f\n", t, x, y, z, qz, qw);
            std::fprintf(estimate, "%.6f %.6f %.6f %.6f 0 0 %.9f %.9f\n", t + jitter(random),
                         c * x - s * y + 1 + noise(random), s * x + c * y - 2 + noise(random),
                         z + 0.5, qz, qw);
        }
        std::fclose(reference);
        std::fclose(estimate);
    }
    std::string reference_() const { return (mDir.path() / "reference.tum").string(); }
    std::string estimate_() const { return (mDir.path() / "estimate.tum").string(); }
    std::int64_t poses() const { return mPoses; }

private:
    OrvaneTest::TempDir mDir;
    std::int64_t mPoses;
};

void compareRun(benchmark::State& state, const TumPair& pair) {
    long peak = 0;
    for (auto _ : state) {
        const OrvaneTest::ProcessResult result = OrvaneTest::runProcess(
            {ORVANE_COMPARE_EXE, "ape", "--align", "se3", pair.reference_(), pair.estimate_()});
        if (result.status != 0) {
            state.SkipWithError(("orvane-compare failed: " + result.err).c_str());
        }
        peak = std::max(peak, result.peakResidentKiB);
    }
    state.SetItemsProcessed(state.iterations() * 2 * pair.poses());
    state.counters["bytes_per_pose"] =
        static_cast<double>(peak) * 1024 / static_cast<double>(2 * pair.poses());
}

void hundredThousand(benchmark::State& state) {
    static const TumPair pair(OrvaneBench::smokeRun() ? 100 : 100'000);
    compareRun(state, pair);
}

void million(benchmark::State& state) {
    static const TumPair pair(OrvaneBench::benchSize(1'000'000));
    compareRun(state, pair);
}

}  // namespace

// The benchmark's own thread only waits for the run: real time it is.
BENCHMARK(hundredThousand)
    ->Name("process/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(million)
    ->Name("process/million")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
