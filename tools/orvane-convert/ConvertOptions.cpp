/*
 * Parses orvane-convert's command line into ConvertOptions and holds its usage text. OptionWords
 * splits the words; each option's value is checked as it comes. Checks that need the whole line
 * run after the loop: the required --from, the default --time, --period's format, the two paths,
 * and the .dat names. The first problem found ends parsing with ParsedOptions.error set. A help
 * request returns before the later checks, so "-h" alone succeeds.
 */
#include "tools/orvane-convert/ConvertOptions.h"

#include <cmath>
#include <optional>

#include "PlatformLib/OptionWords.h"
#include "app/TrajectoryProcessing.h"
#include "formats/Fields.h"

namespace OrvaneConvert {

const char* const kUsage =
    "Usage: orvane-convert --from FORMAT [--period SECONDS] [--time MODE] [--scale S]\n"
    "                      [--strict] INPUT OUTPUT\n"
    "Converts a camera trajectory to an Orvane pose file: every pose is inverted from camera\n"
    "to world into Orvane's world to body. Also scales an Orvane pose file, or turns it from\n"
    "text to binary and back.\n"
    "  --from FORMAT     the format of INPUT, in any letter case:\n"
    "                      tum    timestamp tx ty tz qx qy qz qw  (seconds; blanks between)\n"
    "                      kitti  r11 r12 r13 tx r21 r22 r23 ty r31 r32 r33 tz  (no times)\n"
    "                      euroc  timestamp, p_x, p_y, p_z, q_w, q_x, q_y, q_z, ...\n"
    "                             (nanoseconds; commas between; further columns ignored)\n"
    "                      orvane an Orvane pose file, binary when it ends in .bin, else text\n"
    "                    Lines starting with # and blank lines are skipped.\n"
    "  --period SECONDS  kitti only: the time between poses (default 0.1, KITTI's rate)\n"
    "  --time MODE       relative: the first pose at time 0 (default but for orvane)\n"
    "                    absolute: the times of the file, in seconds (default for orvane)\n"
    "  --scale S         multiply every position by S (above 0), e.g. 0.01 for a path of\n"
    "                    hundreds of metres; rotations and times stay as they are\n"
    "  --strict          refuse a time that is not after the previous one, instead of\n"
    "                    converting it with a warning (Orvane shows no velocity there)\n"
    "  -h, --help        show this text\n"
    "INPUT or OUTPUT '-' is standard input or output. OUTPUT ending in .bin is written as\n"
    "binary records, any other name as text; OUTPUT may not end in .dat (a spline file).\n"
    "A line that is not a pose of FORMAT is reported with its file, line and reason, and\n"
    "nothing is written. A conversion ends with the poses written and their extent.\n"
    "Exit status: 0 converted, 1 input refused or a file not read or written, 2 bad usage.\n";

namespace {

// The options that take a value; -h, --help and --strict are handled before this is asked.
bool isOptionName(const std::string& name) {
    return name == "--from" || name == "--period" || name == "--time" || name == "--scale";
}

}  // namespace

ParsedOptions parseConvertOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    ConvertOptions& options = parsed.options;
    // Returns `parsed` with the error set, together with whatever options were set before the
    // problem.
    const auto failed = [&parsed](std::string error) {
        parsed.error = std::move(error);
        return parsed;
    };
    std::vector<std::string> paths;
    bool haveFormat = false;
    bool havePeriod = false;
    std::optional<TimeOrigin> origin;
    Kor::OptionWords words(arguments);
    Kor::OptionWords::Word word;
    while (words.Next(word)) {
        const std::string& name = word.name;
        if (!word.isOption) {
            paths.push_back(word.text);
            continue;
        }
        // A value attached to a flag is refused rather than ignored.
        if ((name == "-h" || name == "--help" || name == "--strict") && word.value) {
            return failed(name + " takes no value");
        }
        if (name == "-h" || name == "--help") {
            options.help = true;
            continue;
        }
        if (name == "--strict") {
            options.conversion.strict = true;
            continue;
        }
        if (!isOptionName(name)) {
            return failed("unknown option '" + word.text + "'");
        }
        // An option that needs a value and has none is refused.
        const std::optional<std::string> value = words.ValueOf(word);
        if (!value) {
            return failed(name + " needs a value");
        }
        if (name == "--from") {
            const std::optional<InputFormat> format = Kor::formats::inputFormatNamed(*value);
            if (!format) {
                return failed("--from takes tum, kitti, euroc or orvane, not '" + *value + "'");
            }
            options.conversion.format = *format;
            haveFormat = true;
        } else if (name == "--period") {
            const std::optional<DecimalTime> period = DecimalTime::parse(*value);
            // Refuses negative periods, zero periods and periods whose seconds are not finite.
            // Also refused is a period so small that toSeconds gives 0, since every pose would
            // then share time 0.
            if (!period || period->negative || period->significand == 0 ||
                !std::isfinite(toSeconds(*period)) || toSeconds(*period) == 0) {
                return failed("--period takes a number of seconds above 0, not '" + *value + "'");
            }
            options.conversion.period = *period;
            havePeriod = true;
        } else if (name == "--scale") {
            double scale = 0;
            if (!Kor::formats::parseNumber(*value, scale) || !std::isfinite(scale) ||
                !(scale > 0)) {
                return failed("--scale takes a finite number above 0, not '" + *value + "'");
            }
            options.conversion.scale = scale;
        } else if (*value == "relative" || *value == "absolute") {
            origin = *value == "relative" ? TimeOrigin::Relative : TimeOrigin::Absolute;
        } else {
            return failed("--time takes relative or absolute, not '" + *value + "'");
        }
    }
    if (options.help) {
        return parsed;
    }
    if (!haveFormat) {
        return failed("--from is required: tum, kitti, euroc or orvane");
    }
    const bool orvane = options.conversion.format == InputFormat::Orvane;
    // An Orvane file keeps its times unless asked: scaling it should change nothing else.
    options.conversion.origin =
        origin.value_or(orvane ? TimeOrigin::Absolute : TimeOrigin::Relative);
    // Checked after the loop, so --period and --from may come in either order.
    if (havePeriod && options.conversion.format != InputFormat::Kitti) {
        return failed("--period applies to --from kitti only; the other formats have times");
    }
    // Exactly two paths are allowed; with three or more, the third is named in the message.
    if (paths.size() != 2) {
        return failed(paths.size() < 2 ? "give an input and an output file"
                                       : "unexpected argument '" + paths[2] + "'");
    }
    if (paths[0].empty() || paths[1].empty()) {
        return failed("a path may not be empty");
    }
    options.input = paths[0];
    options.output = paths[1];
    // A .dat input given as an Orvane pose file is refused, because Orvane would read it as a
    // spline.
    if (orvane && Kor::isSplinePath(options.input)) {
        return failed("--from orvane reads pose files, and Orvane reads " + options.input +
                      " as a spline trajectory (.dat)");
    }
    // For "-", the default output form is kept; any other name picks its form from its ending.
    if (options.output != "-") {
        if (Kor::isSplinePath(options.output)) {
            return failed(
                "Orvane reads a .dat file as a spline trajectory: name the output "
                ".txt (text) or .bin (binary)");
        }
        options.outputForm = Kor::poseFormatOf(options.output);
    }
    return parsed;
}

}  // namespace OrvaneConvert
