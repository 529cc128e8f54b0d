// orvane-compare: absolute and relative pose error of estimates against a reference
// trajectory, after aligning them, as the field's evaluation tools report it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "PlatformLib/OutputFile.h"
#include "PlatformLib/Process.h"
#include "PlatformLib/Utf8Path.h"
#include "tools/orvane-compare/CompareOptions.h"
#include "tools/orvane-compare/CompareProgress.h"
#include "tools/orvane-compare/CompareReport.h"
#include "tools/orvane-compare/CsvReports.h"
#include "tools/orvane-compare/OrvanePoseFiles.h"
#include "tools/orvane-compare/Plot.h"
#include "tools/orvane-compare/TrajectoryInput.h"

namespace {

using namespace OrvaneCompare;

// Prints each line to standard error after the tool's name and `kind`: "warning: " for warnings,
// nothing for errors.
void tell(const std::vector<std::string>& lines, const char* kind = "") {
    for (const std::string& line : lines) {
        std::fprintf(stderr, "orvane-compare: %s%s\n", kind, line.c_str());
    }
}

// False, with the message told, when `text` could not be written whole.
bool writeFile(const std::string& path, const std::string& text) {
    // open, write and commit run in order and stop at the first that fails; whichever step failed,
    // file.error() is what gets printed.
    Kor::OutputFile file;
    if (file.open(path) && file.write(text) && file.commit()) {
        return true;
    }
    std::fprintf(stderr, "orvane-compare: %s\n", file.error().c_str());
    return false;
}

// The CSV is handed to the file in pieces through the callback, not built as one string.
bool writeErrors(const std::string& path, const CompareResults& results) {
    Kor::OutputFile file;
    if (file.open(path) &&
        writeErrorsCsv(results, [&file](std::string_view text) { return file.write(text); }) &&
        file.commit()) {
        return true;
    }
    std::fprintf(stderr, "orvane-compare: %s\n", file.error().c_str());
    return false;
}

// An empty string from writeOrvanePoseFile means the file was written.
bool writePoses(const PoseSeries& series, const std::string& path) {
    const std::string error = writeOrvanePoseFile(series, path);
    if (!error.empty()) {
        std::fprintf(stderr, "orvane-compare: %s\n", error.c_str());
    }
    return error.empty();
}

// One file, or with several estimates (or a folder given) a folder of one file each.
bool writeAligned(const std::string& path, const CompareResults& results) {
    // With exactly one estimate and a path that is not an existing folder, a single file is
    // written. Any other case makes the folder (create_directories does nothing for one that
    // exists). For example, two estimates with "out.txt" give a folder named out.txt holding two
    // files.
    std::error_code failure;
    const std::filesystem::path target = Kor::PathFromUtf8(path);
    if (results.estimates.size() == 1 && !std::filesystem::is_directory(target, failure)) {
        return writePoses(results.estimates.front().evaluation.alignedEstimate, path);
    }
    std::filesystem::create_directories(target, failure);
    if (failure) {
        std::fprintf(stderr, "orvane-compare: cannot make the folder %s: %s\n", path.c_str(),
                     failure.message().c_str());
        return false;
    }
    std::vector<std::string> estimates;
    for (const EstimateResult& result : results.estimates) {
        estimates.push_back(result.path);
    }
    const std::vector<std::string> names = poseFileNamesIn(path, estimates);
    bool written = true;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // writePoses is called before `&& written`, so each file is still attempted after an
        // earlier one failed.
        written = writePoses(results.estimates[k].evaluation.alignedEstimate, names[k]) && written;
    }
    return written;
}

// Gives 0 when the size cannot be read, for example for a missing file, so the progress line
// simply has no total.
std::uint64_t fileSize(const std::string& path) {
    std::error_code failure;
    const auto size = std::filesystem::file_size(Kor::PathFromUtf8(path), failure);
    return failure ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

// Exit status is 2 for a bad command line, 1 for an unread input, failed comparison or unwritten
// file, and 0 otherwise.
int main(int argc, char** argv) {
    std::vector<std::string> arguments = Kor::CommandLineArguments(argc, argv);
    if (!arguments.empty()) {
        // The first argument is the program's own name.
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

    // A plot that cannot be made is refused before anything is read.
    if (!options.plot.empty()) {
        const std::string unavailable = plotUnavailableReason();
        if (!unavailable.empty()) {
            std::fprintf(stderr, "orvane-compare: %s\n", unavailable.c_str());
            // A build that cannot plot is refused as a bad command line, as orvane-record.exe
            // refused videos; a missing program is a failure of this machine.
            return kPlotUnavailable != nullptr ? 2 : 1;
        }
    }
    CompareProgress progress(Kor::StandardErrorIsTerminal());
    const auto onRead = [&progress](std::uint64_t bytes) { progress.Read(bytes); };
    progress.Reading(options.reference, fileSize(options.reference));
    // The reference's own format option overrides the one shared with the estimates.
    TrajectoryInput reference = readTrajectoryInput(
        options.reference, options.referenceFrom ? options.referenceFrom : options.from, onRead);
    // Without a reference nothing can be compared, so its warnings and errors are printed and no
    // estimate is read.
    if (!reference.read()) {
        progress.Stop();
        tell(reference.warnings, "warning: ");
        tell(reference.errors);
        return 1;
    }
    // The reference's pose count is taken now, because its series is moved into the last
    // evaluation below.
    CompareResults results{options.settings, options.reference, reference.series.size(), {}};
    // Kept whole only when it is written out; every estimate is compared with a copy of it.
    PoseSeries keptReference;
    if (!options.saveReference.empty() || !options.plot.empty()) {
        keptReference = reference.series;
    }
    // True when any compared pair lacked times; the plot is told this.
    bool withoutTimes = !reference.hasTimes;
    std::vector<std::string> warnings = std::move(reference.warnings);
    std::vector<std::string> errors;
    // A failed estimate is recorded and skipped, so every failure is reported in one run.
    for (std::size_t k = 0; k < options.estimates.size(); ++k) {
        const std::string& path = options.estimates[k];
        progress.Reading(path, fileSize(path));
        TrajectoryInput estimate = readTrajectoryInput(path, options.from, onRead);
        warnings.insert(warnings.end(), estimate.warnings.begin(), estimate.warnings.end());
        if (!estimate.read()) {
            errors.insert(errors.end(), estimate.errors.begin(), estimate.errors.end());
            continue;
        }
        EvaluationSettings settings = options.settings;
        // One side without times is enough: a KITTI reference with a TUM estimate is compared
        // without times.
        settings.withoutTimes = !reference.hasTimes || !estimate.hasTimes;
        withoutTimes = withoutTimes || settings.withoutTimes;
        progress.Comparing(path);
        // The reference is handed over whole to the last estimate, copied for the others.
        const bool last = k + 1 == options.estimates.size();
        Evaluation evaluation =
            evaluate(settings, last ? std::move(reference.series) : reference.series,
                     std::move(estimate.series));
        if (!evaluation.done()) {
            errors.push_back(path + ": " + evaluation.error);
            continue;
        }
        results.estimates.push_back({path, std::move(evaluation)});
    }
    // The progress line is stopped before the messages so they do not mix with it.
    progress.Stop();
    tell(warnings, "warning: ");
    tell(errors);

    // Files are written only when every estimate was compared: none holds half the results.
    const bool failed = !errors.empty();
    // With --json -, stdout holds only the JSON, and only when every estimate was compared.
    // Otherwise the table covers the estimates that were compared, even after a failure.
    if (options.json == "-") {
        if (!failed) {
            std::fputs(resultJson(results).c_str(), stdout);
        }
    } else if (!results.estimates.empty()) {
        std::fputs(resultTable(results).c_str(), stdout);
    }
    // Flushed so the results are out before an early failing return.
    std::fflush(stdout);
    if (failed) {
        return 1;
    }
    bool written = true;
    // Each output is attempted even after an earlier one failed; the call comes before `&&
    // written` so it is always made.
    if (!options.json.empty() && options.json != "-") {
        written = writeFile(options.json, resultJson(results)) && written;
    }
    if (!options.csv.empty()) {
        written = writeFile(options.csv, resultsCsv(results)) && written;
    }
    if (!options.errors.empty()) {
        written = writeErrors(options.errors, results) && written;
    }
    if (!options.saveAligned.empty()) {
        written = writeAligned(options.saveAligned, results) && written;
    }
    if (!options.saveReference.empty()) {
        written = writePoses(keptReference, options.saveReference) && written;
    }
    if (!options.plot.empty()) {
        // The request points into keptReference and each result's evaluation, which stay alive
        // until writePlot returns.
        PlotRequest request{
            options.settings, withoutTimes,           options.reference,      &keptReference, {},
            options.plotMode, options.plotSize.width, options.plotSize.height};
        for (const EstimateResult& result : results.estimates) {
            request.estimates.push_back({result.path, &result.evaluation});
        }
        const std::string error = writePlot(request, options.plot);
        if (!error.empty()) {
            std::fprintf(stderr, "orvane-compare: %s\n", error.c_str());
            written = false;
        }
    }
    // 0 only when every requested file was written.
    return written ? 0 : 1;
}
