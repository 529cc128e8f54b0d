// orvane-compare: absolute and relative pose error of estimates against a reference
// trajectory, after aligning them, as the field's evaluation tools report it.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "PlatformLib/OutputFile.h"
#include "PlatformLib/Process.h"
#include "tools/orvane-compare/CompareOptions.h"
#include "tools/orvane-compare/CompareReport.h"
#include "tools/orvane-compare/TrajectoryInput.h"

namespace {

using namespace OrvaneCompare;

void tell(const std::vector<std::string>& lines, const char* kind = "") {
    for (const std::string& line : lines) {
        std::fprintf(stderr, "orvane-compare: %s%s\n", kind, line.c_str());
    }
}

bool writeFile(const std::string& path, const std::string& text) {
    Kor::OutputFile file;
    if (file.open(path) && file.write(text) && file.commit()) {
        return true;
    }
    std::fprintf(stderr, "orvane-compare: %s\n", file.error().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments = Kor::CommandLineArguments(argc, argv);
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    const ParsedCompareOptions parsed = parseCompareOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "orvane-compare: %s\n\n%s", parsed.error.c_str(), kCompareUsage);
        return 2;
    }
    const CompareOptions& options = parsed.options;
    if (options.help) {
        std::fputs(kCompareUsage, stdout);
        return 0;
    }

    TrajectoryInput reference = readTrajectoryInput(
        options.reference, options.referenceFrom ? options.referenceFrom : options.from);
    tell(reference.warnings, "warning: ");
    if (!reference.read()) {
        tell(reference.errors);
        return 1;
    }
    CompareResults results{options.settings, options.reference, reference.series.size(), {}};
    bool failed = false;
    for (std::size_t k = 0; k < options.estimates.size(); ++k) {
        const std::string& path = options.estimates[k];
        TrajectoryInput estimate = readTrajectoryInput(path, options.from);
        tell(estimate.warnings, "warning: ");
        if (!estimate.read()) {
            tell(estimate.errors);
            failed = true;
            continue;
        }
        EvaluationSettings settings = options.settings;
        settings.withoutTimes = !reference.hasTimes || !estimate.hasTimes;
        // The reference is handed over whole to the last estimate, copied for the others.
        const bool last = k + 1 == options.estimates.size();
        Evaluation evaluation =
            evaluate(settings, last ? std::move(reference.series) : reference.series,
                     std::move(estimate.series));
        if (!evaluation.done()) {
            std::fprintf(stderr, "orvane-compare: %s: %s\n", path.c_str(),
                         evaluation.error.c_str());
            failed = true;
            continue;
        }
        results.estimates.push_back({path, std::move(evaluation)});
    }

    // Files are written only when every estimate was compared: none holds half the results.
    if (options.json == "-") {
        if (!failed) {
            std::fputs(resultJson(results).c_str(), stdout);
        }
    } else if (!results.estimates.empty()) {
        std::fputs(resultTable(results).c_str(), stdout);
    }
    if (!failed && !options.json.empty() && options.json != "-" &&
        !writeFile(options.json, resultJson(results))) {
        return 1;
    }
    return failed ? 1 : 0;
}
