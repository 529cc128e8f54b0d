// orvane-compare's command line: words separated by NUL bytes. What it accepts names a metric,
// a reference and estimates that are not empty, and values within their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/CommandWords.h"

#include "tools/orvane-compare/CompareOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> words = OrvaneFuzz::commandWords(data, size);
    const OrvaneCompare::ParsedCompareOptions parsed = OrvaneCompare::parseCompareOptions(words);
    const OrvaneCompare::CompareOptions& o = parsed.options;
    if (!parsed.error.empty() || o.help) {
        return 0;
    }
    const OrvaneCompare::EvaluationSettings& s = o.settings;
    const bool valid = !o.reference.empty() && !o.estimates.empty() && std::isfinite(s.tOffset) &&
                       s.tMaxDiff >= 0 && s.tMaxGap >= 0 && s.delta > 0 && std::isfinite(s.delta) &&
                       s.deltaTol >= 0 && (!s.nToAlign || *s.nToAlign > 0) &&
                       (s.metric == OrvaneCompare::Metric::Rpe || !s.kitti);
    for (const std::string& estimate : o.estimates) {
        if (estimate.empty()) {
            std::abort();
        }
    }
    if (!valid) {
        std::abort();
    }
    return 0;
}
