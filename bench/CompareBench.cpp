// orvane-compare's core on synthetic pairs of 10^4, 10^5 and 10^6 poses (TUM-like times at
// 100 Hz with jitter; an estimate turned, shifted and noisy): nearest association, se3
// alignment and APE trans_part, against the straightforward implementation in the same
// process: every pose a 4x4 matrix in a heap object of its own, association that scans every
// reference pose for every estimate pose, Eigen's umeyama, E = est^-1 ref as 4x4 products.
//
// The baseline's quadratic association would take a quarter of an hour at 10^6 poses. Its
// cost per estimate pose is one scan of the reference, so it is timed on a fixed sample of
// kSampledPoses estimate poses spread over the estimate and scaled by n / kSampledPoses; the
// rest of the baseline runs whole, on the pairs the sample agrees with. Times are manual:
// "evaluate" is timed without the copies of its inputs, which it takes by value.
//
// peak_B/pose is the most heap the variant held at once, inputs included, per pose of one
// input (operator new is counted in this binary).
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "bench/support/RatioMain.h"
#include "tools/orvane-compare/Evaluation.h"

namespace {

std::atomic<std::size_t> gHeld{0}, gPeak{0};

void resetPeak() {
    gPeak.store(gHeld.load());
}

}  // namespace

// Each block carries its size in front, so that delete can count it off.
[[gnu::noinline]] void* operator new(std::size_t size) {
    constexpr std::size_t header = alignof(std::max_align_t);
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t held = gHeld.fetch_add(size) + size;
    std::size_t peak = gPeak.load();
    while (held > peak && !gPeak.compare_exchange_weak(peak, held)) {
    }
    return block + header;
}

[[gnu::noinline]] void operator delete(void* data) noexcept {
    if (data == nullptr) {
        return;
    }
    auto* block = static_cast<unsigned char*>(data) - alignof(std::max_align_t);
    gHeld.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* data, std::size_t) noexcept {
    operator delete(data);
}

namespace {

using namespace OrvaneCompare;
using Clock = std::chrono::steady_clock;

constexpr double kMaxDiff = 0.01;
constexpr std::size_t kSampledPoses = 1000;

struct Pair {
    PoseSeries reference, estimate;
    std::vector<std::uint32_t> nearestOf;  // the core's reference pose of each estimate pose
    double rmse = 0;                       // the core's
};

constexpr std::uint32_t kUnpaired = UINT32_MAX;

Pair makePair(std::size_t n) {
    Pair pair;
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> jitter(-0.002, 0.002);
    std::normal_distribution<double> noise(0, 0.01);
    const Eigen::Quaterniond turn(Eigen::AngleAxisd(0.8, Eigen::Vector3d(1, 2, 3).normalized()));
    const Eigen::Vector3d shift(3, -1, 2);
    pair.reference.reserve(n);
    pair.estimate.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double s = 0.01 * static_cast<double>(k);
        const Eigen::Vector3d p(10 * std::cos(0.05 * s), 8 * std::sin(0.07 * s), std::sin(0.3 * s));
        const Eigen::Quaterniond C(Eigen::AngleAxisd(0.05 * s, Eigen::Vector3d::UnitZ()) *
                                   Eigen::AngleAxisd(0.2 * std::sin(s), Eigen::Vector3d::UnitX()));
        const double t = 1305031102.175304 + s;
        pair.reference.append(t + jitter(random), p, C);
        const Eigen::Vector3d e(noise(random), noise(random), noise(random));
        pair.estimate.append(t + jitter(random), turn * p + shift + e, turn * C);
    }
    EvaluationSettings settings;
    settings.align = AlignmentKind::Se3;
    const Evaluation core = evaluate(settings, pair.reference, pair.estimate);
    pair.nearestOf.assign(n, kUnpaired);
    for (std::size_t k = 0; k < core.matched; ++k) {
        pair.nearestOf[core.estimateIndex[k]] = core.referenceIndex[k];
    }
    pair.rmse = core.stats.rmse;
    return pair;
}

const Pair& pairOf(std::int64_t n) {
    static std::vector<std::pair<std::int64_t, std::unique_ptr<Pair>>> made;
    for (const auto& [size, pair] : made) {
        if (size == n) {
            return *pair;
        }
    }
    made.emplace_back(n, std::make_unique<Pair>(makePair(static_cast<std::size_t>(n))));
    return *made.back().second;
}

std::size_t posesOf(std::int64_t full) {
    return static_cast<std::size_t>(OrvaneBench::benchSize(full));
}

void report(benchmark::State& state, std::size_t n, std::size_t peakBytes, double rmse,
            double expectedRmse) {
    if (!(std::fabs(rmse - expectedRmse) <= 1e-9 * expectedRmse)) {
        state.SkipWithError("the two implementations disagree");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
    state.counters["peak_B/pose"] = static_cast<double>(peakBytes) / static_cast<double>(n);
}

void evaluateCore(benchmark::State& state, std::int64_t full) {
    const std::size_t n = posesOf(full);
    const Pair& pair = pairOf(static_cast<std::int64_t>(n));
    EvaluationSettings settings;
    settings.align = AlignmentKind::Se3;
    double rmse = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        PoseSeries reference = pair.reference, estimate = pair.estimate;
        const std::size_t before = gHeld.load();
        resetPeak();
        const Clock::time_point start = Clock::now();
        const Evaluation result = evaluate(settings, std::move(reference), std::move(estimate));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // The inputs were held before the call: count them in.
        const std::size_t inputs = 2 * n * 8 * sizeof(double);
        peak = gPeak.load() - before + inputs;
        rmse = result.stats.rmse;
    }
    report(state, n, peak, rmse, pair.rmse);
}

// The straightforward implementation.
using PoseMatrix = std::unique_ptr<Eigen::Matrix4d>;

std::vector<PoseMatrix> matricesOf(const PoseSeries& series) {
    std::vector<PoseMatrix> poses;
    for (std::size_t k = 0; k < series.size(); ++k) {
        auto T = std::make_unique<Eigen::Matrix4d>(Eigen::Matrix4d::Identity());
        T->topLeftCorner<3, 3>() = series.rotation(k).toRotationMatrix();
        T->topRightCorner<3, 1>() = series.position(k);
        poses.push_back(std::move(T));
    }
    return poses;
}

// The reference pose nearest in time to estimate pose e, the first on a tie, or kUnpaired.
std::uint32_t scanNearest(const std::vector<double>& referenceTimes, double t) {
    std::uint32_t best = kUnpaired;
    double bestDifference = INFINITY;
    for (std::size_t r = 0; r < referenceTimes.size(); ++r) {
        const double difference = std::fabs(referenceTimes[r] - t);
        if (difference < bestDifference) {
            bestDifference = difference;
            best = static_cast<std::uint32_t>(r);
        }
    }
    return bestDifference <= kMaxDiff ? best : kUnpaired;
}

double baselineApe(const Pair& pair, double& associationSeconds, bool& agrees) {
    const std::size_t n = pair.estimate.size();
    const std::vector<PoseMatrix> reference = matricesOf(pair.reference);
    const std::vector<PoseMatrix> estimate = matricesOf(pair.estimate);
    std::vector<double> referenceTimes(pair.reference.times);

    // The scan on the sample, timed apart; the pairs are the core's where the sample agrees.
    const std::size_t sampled = std::min(n, kSampledPoses);
    const Clock::time_point start = Clock::now();
    agrees = true;
    for (std::size_t s = 0; s < sampled; ++s) {
        const std::size_t e = s * n / sampled;
        agrees &= scanNearest(referenceTimes, pair.estimate.times[e]) == pair.nearestOf[e];
    }
    associationSeconds = std::chrono::duration<double>(Clock::now() - start).count() *
                         static_cast<double>(n) / static_cast<double>(sampled);

    std::vector<std::pair<std::size_t, std::size_t>> matches;
    for (std::size_t e = 0; e < n; ++e) {
        if (pair.nearestOf[e] != kUnpaired) {
            matches.emplace_back(pair.nearestOf[e], e);
        }
    }
    Eigen::Matrix3Xd x(3, matches.size()), y(3, matches.size());
    for (std::size_t k = 0; k < matches.size(); ++k) {
        y.col(static_cast<Eigen::Index>(k)) = reference[matches[k].first]->topRightCorner<3, 1>();
        x.col(static_cast<Eigen::Index>(k)) = estimate[matches[k].second]->topRightCorner<3, 1>();
    }
    const Eigen::Matrix4d S = Eigen::umeyama(x, y, false);

    std::vector<PoseMatrix> aligned;
    for (const PoseMatrix& T : estimate) {
        aligned.push_back(std::make_unique<Eigen::Matrix4d>(S * *T));
    }
    std::vector<double> errors;
    for (const auto& [r, e] : matches) {
        const Eigen::Matrix4d E = aligned[e]->inverse() * *reference[r];
        errors.push_back(E.topRightCorner<3, 1>().norm());
    }
    double sse = 0;
    for (const double error : errors) {
        sse += error * error;
    }
    std::sort(errors.begin(), errors.end());
    benchmark::DoNotOptimize(errors.data());
    return std::sqrt(sse / static_cast<double>(errors.size()));
}

void baseline(benchmark::State& state, std::int64_t full) {
    const std::size_t n = posesOf(full);
    const Pair& pair = pairOf(static_cast<std::int64_t>(n));
    double rmse = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = gHeld.load();
        resetPeak();
        double associationSeconds = 0;
        bool agrees = false;
        const Clock::time_point start = Clock::now();
        rmse = baselineApe(pair, associationSeconds, agrees);
        const double rest = std::chrono::duration<double>(Clock::now() - start).count();
        if (!agrees) {
            state.SkipWithError("the scan pairs other poses than the core");
        }
        // The sampled scan ran inside `rest`; only its scaled time counts.
        const double sampledSeconds = associationSeconds *
                                      static_cast<double>(std::min(n, kSampledPoses)) /
                                      static_cast<double>(n);
        state.SetIterationTime(rest - sampledSeconds + associationSeconds);
        peak = gPeak.load() - before + 2 * n * 8 * sizeof(double);
    }
    report(state, n, peak, rmse, pair.rmse);
}

}  // namespace

BENCHMARK_CAPTURE(baseline, 1e4, 10'000)
    ->Name("ape_1e4/baseline")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(evaluateCore, 1e4, 10'000)
    ->Name("ape_1e4/evaluate")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(baseline, 1e5, 100'000)
    ->Name("ape_1e5/baseline")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(evaluateCore, 1e5, 100'000)
    ->Name("ape_1e5/evaluate")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(baseline, 1e6, 1'000'000)
    ->Name("ape_1e6/baseline")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(evaluateCore, 1e6, 1'000'000)
    ->Name("ape_1e6/evaluate")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
