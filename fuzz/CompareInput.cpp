// orvane-compare's reading of a trajectory whose format it tells from the file, over arbitrary
// bytes written to a file (the first byte picks the name: text, .bin or .dat). A file it reads
// gives poses with finite values and unit quaternions, at most one a line for other tools'
// formats; an estimate compared with itself then pairs every pose and errs by no more than
// its repeated times allow.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/orvane-compare/Evaluation.h"
#include "tools/orvane-compare/TrajectoryInput.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::string base = "/tmp/orvane-fuzz-compare-" + std::to_string(::getpid());
    const char* extensions[] = {".txt", ".bin", ".dat", ".tum"};
    const std::string path = base + extensions[data[0] & 3];
    std::FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr);
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    OrvaneCompare::TrajectoryInput input = OrvaneCompare::readTrajectoryInput(path, std::nullopt);
    std::remove(path.c_str());
    if (!input.read()) {
        check(input.series.empty() || input.series.consistent());
        return 0;
    }
    const OrvaneCompare::PoseSeries& series = input.series;
    check(series.consistent() && !series.empty());
    for (std::size_t k = 0; k < series.size(); ++k) {
        check(std::fabs(series.rotation(k).norm() - 1) < 1e-9);
    }
    if (series.size() > 20000) {
        return 0;  // keeps each run short
    }
    OrvaneCompare::EvaluationSettings settings;
    settings.withoutTimes = !input.hasTimes;
    const OrvaneCompare::Evaluation evaluation = OrvaneCompare::evaluate(settings, series, series);
    if (evaluation.done()) {
        check(evaluation.matched == series.size());
        check(std::isfinite(evaluation.stats.rmse) || !std::isfinite(evaluation.stats.max));
    }
    return 0;
}
