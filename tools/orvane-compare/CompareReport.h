#pragma once
// What orvane-compare tells of its results: a table a person reads, and a JSON document for
// programs.

#include <string>
#include <vector>

#include "tools/orvane-compare/Evaluation.h"

namespace OrvaneCompare {

struct EstimateResult {
    std::string path;
    Evaluation evaluation;  // done()
};

struct CompareResults {
    EvaluationSettings settings;
    std::string reference;
    std::size_t referencePoses = 0;
    std::vector<EstimateResult> estimates;  // command-line order
};

// The table: a heading line with the metric, the relation, the alignment and the reference,
// then per estimate its poses, pairs, the alignment found and the statistics.
std::string resultTable(const CompareResults& results);

// {"metric", "pose_relation", "alignment", "reference", "results": [...]}, numbers in the
// shortest form that reads back as the same double.
std::string resultJson(const CompareResults& results);

// The name of the metric as the command line gives it: "ape" or "rpe".
const char* metricName(Metric metric);

}  // namespace OrvaneCompare
