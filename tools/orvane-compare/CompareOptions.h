#pragma once
// The command line of orvane-compare:
//   orvane-compare ape|rpe [options] REFERENCE ESTIMATE [ESTIMATE...]
// Options may come anywhere, also as --name=value; "--" ends them. The option names are those
// that users of the field's evaluation tools know.

#include <optional>
#include <string>
#include <vector>

#include "formats/InputFormat.h"
#include "tools/orvane-compare/Evaluation.h"
#include "tools/orvane-compare/PlotOptions.h"

namespace OrvaneCompare {

struct CompareOptions {
    EvaluationSettings settings;
    // The format of every input (none: told from each file), and of the reference when it
    // differs.
    std::optional<Kor::formats::InputFormat> from;
    std::optional<Kor::formats::InputFormat> referenceFrom;
    std::string reference;
    std::vector<std::string> estimates;
    std::string json;  // "-": standard output; empty: none
    // Further files, empty when not asked for: every error taken, the results table as CSV,
    // the aligned estimates (a folder for several) and the reference as Orvane pose files.
    std::string errors;
    std::string csv;
    std::string saveAligned;
    std::string saveReference;
    // The picture, empty when not asked for, its size and the plane its path panel shows.
    std::string plot;
    PlotSize plotSize;
    PlotMode plotMode = PlotMode::Xy;
    bool help = false;
};

struct ParsedCompareOptions {
    CompareOptions options;
    std::string error;  // empty when the command line was understood
};

ParsedCompareOptions parseCompareOptions(const std::vector<std::string>& arguments);

extern const char* const kCompareUsage;

}  // namespace OrvaneCompare
