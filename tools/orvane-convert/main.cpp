// orvane-convert: writes an Orvane pose file from a TUM, KITTI or EuRoC camera trajectory, or
// from another Orvane pose file.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "PlatformLib/Process.h"
#include "formats/LineShape.h"
#include "tools/orvane-convert/ConvertFile.h"
#include "tools/orvane-convert/ConvertOptions.h"

namespace {

using namespace OrvaneConvert;

// "walk.csv:7" for a line, "walk.txt: record 7" for a record of an Orvane file.
std::string placeOf(const FileConversion& result, std::uint64_t number) {
    // The separator follows the report's numbersAreRecords, so warnings count the same units
    // (lines or records) as the refusal messages do.
    return result.inputName + (result.report.numbersAreRecords ? ": record " : ":") +
           std::to_string(number);
}

// Prints the refusal messages first, then a hint of the likely format, then one cause, and last a
// note that the output was not touched.
void reportFailure(const FileConversion& result, const ConvertOptions& options) {
    const ConversionReport& lines = result.report;
    const char* input = result.inputName.c_str();
    for (const std::string& message :
         lines.refusalMessages(result.inputName, lines.numbersAreRecords)) {
        std::fprintf(stderr, "orvane-convert: %s\n", message.c_str());
    }
    // The format hint is given only when the numbers are lines. Orvane input numbered by records
    // never gets a --from suggestion.
    if (const auto shape = lines.likelyShape(options.conversion.format);
        shape && !lines.numbersAreRecords) {
        std::fprintf(stderr,
                     "orvane-convert: most refused lines look like %s lines: try --from %s\n",
                     std::string(Kor::formats::displayNameOf(*shape)).c_str(),
                     std::string(Kor::formats::fromNameOf(*shape)).c_str());
    }
    if (!result.error.empty()) {
        std::fprintf(stderr, "orvane-convert: %s\n", result.error.c_str());
    } else if (lines.refusedLines == 0 && lines.poses == 0 && !lines.sinkFailed) {
        std::fprintf(stderr, "orvane-convert: %s holds no poses, only blank lines and comments\n",
                     input);
    } else if (lines.sinkFailed && result.error.empty()) {
        std::fprintf(stderr, "orvane-convert: a position is too far out to be scaled by %g\n",
                     options.conversion.scale);
    }
    // Printed after the cause, so the last line the user sees says whether the output file was
    // touched.
    if (result.outputLeftAlone) {
        std::fprintf(stderr, "orvane-convert: nothing written to %s\n", options.output.c_str());
    }
}

// Runs only after a successful write. It lists each kept out-of-order pose at its own place, then
// a total with the --strict hint, then the partial-record note.
void reportWarnings(const FileConversion& result) {
    const ConversionReport& report = result.report;
    for (const Kor::formats::RefusedLine& late : report.outOfOrder) {
        std::fprintf(stderr, "orvane-convert: %s: warning: %s\n",
                     placeOf(result, late.line).c_str(), late.reason.c_str());
    }
    if (report.outOfOrderPoses > 0) {
        std::fprintf(stderr,
                     "orvane-convert: %s: %llu pose%s kept whose time is not after the previous "
                     "one (Orvane shows no velocity there; --strict refuses them)\n",
                     result.inputName.c_str(),
                     static_cast<unsigned long long>(report.outOfOrderPoses),
                     report.outOfOrderPoses == 1 ? "" : "s");
    }
    if (report.partialRecord) {
        std::fprintf(stderr,
                     "orvane-convert: %s: warning: the file ends in a partial record, left out as "
                     "Orvane leaves it out\n",
                     result.inputName.c_str());
    }
}

// The poses written and where they are; a path much wider than the window's first view gets
// the --scale that brings it to a few units.
void reportSummary(const FileConversion& result, const ConvertOptions& options) {
    // The extent is of the positions as written, so the --scale suggested below is multiplied by
    // the scale already in use.
    const PositionExtent& extent = result.extent;
    const auto& low = extent.lowest;
    const auto& high = extent.highest;
    std::fprintf(stderr,
                 "orvane-convert: %llu pose%s written to %s; positions from (%.4g, %.4g, %.4g) "
                 "to (%.4g, %.4g, %.4g)",
                 static_cast<unsigned long long>(result.report.poses),
                 result.report.poses == 1 ? "" : "s",
                 options.output == "-" ? "standard output" : options.output.c_str(), low[0] + 0.0,
                 low[1] + 0.0, low[2] + 0.0, high[0] + 0.0, high[1] + 0.0,
                 high[2] + 0.0);  // + 0.0: no "-0"
    const double widest = extent.widest();
    if (widest > 50) {
        // Worked example: widest 1234 gives log10 of about 3.09, floor 3, scale 0.001. With
        // --scale 2 already given, the hint is --scale 0.002 and the path becomes 1.23 across.
        // Paths up to 50 across get no hint.
        const double scale = std::pow(10.0, -std::floor(std::log10(widest)));
        std::fprintf(stderr,
                     ", %.4g units across; to see it whole in orvane, convert with --scale %g "
                     "(%.3g across)",
                     widest, scale * options.conversion.scale, widest * scale);
    }
    std::fputc('\n', stderr);
}

}  // namespace

// Exit code 2 means the command line was not understood, 1 means nothing was written, and 0 means
// the file was written.
int main(int argc, char** argv) {
    // UTF-8 words, whatever the system's code page (Windows hands argv over in its ANSI one).
    std::vector<std::string> arguments = Kor::CommandLineArguments(argc, argv);
    // Drops the program's own name so that only the options reach the parser.
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    const ParsedOptions parsed = parseConvertOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "orvane-convert: %s\n\n%s", parsed.error.c_str(), kUsage);
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const FileConversion result = convertFile(parsed.options);
    // The warning that the input may be in another format is printed whether or not the conversion
    // wrote anything, so it comes before any failure report.
    if (result.otherFormat) {
        std::fprintf(stderr, "orvane-convert: %s: warning: it %s", result.inputName.c_str(),
                     result.otherFormat->reason.c_str());
        if (result.otherFormat->likely != Kor::formats::LineShape::Other) {
            std::fprintf(
                stderr, "; it looks like a %s trajectory: try --from %s",
                std::string(Kor::formats::displayNameOf(result.otherFormat->likely)).c_str(),
                std::string(Kor::formats::fromNameOf(result.otherFormat->likely)).c_str());
        }
        std::fputc('\n', stderr);
    }
    if (!result.written) {
        reportFailure(result, parsed.options);
        return 1;
    }
    // Warnings and the summary appear only once the file is written. On failure, reportFailure
    // alone explains the outcome.
    reportWarnings(result);
    reportSummary(result, parsed.options);
    return 0;
}
