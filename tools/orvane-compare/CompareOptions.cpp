/*
 * Turns command-line arguments into CompareOptions in one pass over the words from
 * Kor::OptionWords. Positional words are kept aside; each option's value is checked and stored as
 * it comes, and the option is recorded under its long name. After the pass, help returns at once;
 * otherwise the positional words give the metric, the reference and the estimates, and the checks
 * that involve several options run against the recorded names, so their order on the line does not
 * matter. Any failure returns the options parsed so far with the error set.
 */
#include "tools/orvane-compare/CompareOptions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "PlatformLib/OptionWords.h"
#include "formats/Fields.h"
#include "tools/orvane-compare/NumberText.h"

namespace OrvaneCompare {

const char* const kCompareUsage =
    "Usage: orvane-compare ape|rpe [options] REFERENCE ESTIMATE [ESTIMATE...]\n"
    "Absolute (ape) or relative (rpe) pose error of each estimate against the reference.\n"
    "  --from FORMAT          every input's format: auto (default), orvane, tum, kitti, euroc\n"
    "  --ref_from FORMAT      the reference's format, when it differs\n"
    "  --association METHOD   nearest (default), unique or interpolate: how poses pair by time\n"
    "  --t_max_diff S         largest time difference of a pair (default 0.01)\n"
    "  --t_offset S           added to every estimate time before pairing (default 0)\n"
    "  --t_max_gap S          interpolate: largest gap around an estimate time (default 0.1)\n"
    "  --align KIND           none (default), se3, sim3, scale, origin or posyaw\n"
    "  --n_to_align N         align on the first N pairs only (default: all)\n"
    "  -r, --pose_relation R  trans_part (default), rot_part, full, angle_deg, angle_rad or\n"
    "                         point_distance\n"
    "  -d, --delta D          rpe: the step (default 1)\n"
    "  -u, --delta_unit U     rpe: f frames (default), m metres of path, d degrees or r radians\n"
    "                         of turn\n"
    "  --all_pairs            rpe: every pair at the step, not only consecutive ones\n"
    "  --delta_tol T          rpe --all_pairs in m, d or r: accepted relative difference from\n"
    "                         the step (default 0.1)\n"
    "  --pairs_from_reference rpe: choose pairs on the reference's poses, not the estimate's\n"
    "  --kitti                rpe: the KITTI odometry metric instead\n"
    "  --json FILE            the results as JSON ('-': standard output, instead of the table)\n"
    "  --csv FILE             the results as CSV, a row per estimate\n"
    "  --errors FILE          every error taken as CSV: estimate, i (and j), time, error\n"
    "  --save_aligned FILE    the aligned estimate as an Orvane pose file (.bin binary, else\n"
    "                         text); with several estimates FILE is a folder of them\n"
    "  --save_reference FILE  the reference as an Orvane pose file\n"
    "  --plot FILE            a picture of the errors and the path: .png, .svg or .pdf\n"
    "  --plot_mode PLANE      the plane the path is seen in: xy (default), xz or yz\n"
    "  --plot_size WxH        the picture's size in pixels (default 1280x960)\n"
    "  -h, --help             show this text\n"
    "Exit status: 0 done, 1 an input refused or not read, 2 bad usage.\n";

namespace {

using Kor::formats::InputFormat;

// Options that take a value, with their short forms.
constexpr std::array<std::string_view, 22> kValueOptions = {"--plot",
                                                            "--plot_mode",
                                                            "--plot_size",
                                                            "--from",
                                                            "--ref_from",
                                                            "--association",
                                                            "--t_max_diff",
                                                            "--t_offset",
                                                            "--t_max_gap",
                                                            "--align",
                                                            "--n_to_align",
                                                            "--pose_relation",
                                                            "--delta",
                                                            "--delta_unit",
                                                            "--delta_tol",
                                                            "--json",
                                                            "--errors",
                                                            "--csv",
                                                            "--save_aligned",
                                                            "--save_reference",
                                                            "-r",
                                                            "-d"};

// Maps the three short forms to long names so the checks and messages below only see long names;
// any other name comes back unchanged.
std::string longName(const std::string& name) {
    if (name == "-r") {
        return "--pose_relation";
    }
    if (name == "-d") {
        return "--delta";
    }
    if (name == "-u") {
        return "--delta_unit";
    }
    return name;
}

// True for the names in kValueOptions and for -u, the short form of --delta_unit.
bool takesValue(const std::string& name) {
    for (const std::string_view option : kValueOptions) {
        if (option == name) {
            return true;
        }
    }
    return name == "-u";
}

// The options besides -h and --help that take no value; each only turns a setting on.
bool isFlag(const std::string& name) {
    return name == "--all_pairs" || name == "--pairs_from_reference" || name == "--kitti";
}

// Exact, case-sensitive lookup of a name in a table of text and choice; no match gives nullopt,
// which the parser turns into a message listing the table.
template <typename Choice, std::size_t N>
std::optional<Choice> choiceNamed(const std::array<std::pair<std::string_view, Choice>, N>& table,
                                  std::string_view name) {
    for (const auto& [text, choice] : table) {
        if (text == name) {
            return choice;
        }
    }
    return std::nullopt;
}

// Joins the table's names for messages, with commas between and "or" before the last. Example:
// kAssociations gives "nearest, unique or interpolate"; a one-entry table gives just its name.
template <typename Choice, std::size_t N>
std::string choicesOf(const std::array<std::pair<std::string_view, Choice>, N>& table) {
    std::string text;
    for (std::size_t k = 0; k < N; ++k) {
        text += (k == 0 ? "" : k + 1 == N ? " or " : ", ") + std::string(table[k].first);
    }
    return text;
}

// The usage text names the first entry of each table as the default, and the messages list the
// entries in this order.
constexpr std::array<std::pair<std::string_view, AssociationMethod>, 3> kAssociations = {{
    {"nearest", AssociationMethod::Nearest},
    {"unique", AssociationMethod::Unique},
    {"interpolate", AssociationMethod::Interpolate},
}};
constexpr std::array<std::pair<std::string_view, AlignmentKind>, 6> kAlignments = {{
    {"none", AlignmentKind::None},
    {"se3", AlignmentKind::Se3},
    {"sim3", AlignmentKind::Sim3},
    {"scale", AlignmentKind::Scale},
    {"origin", AlignmentKind::Origin},
    {"posyaw", AlignmentKind::PosYaw},
}};
constexpr std::array<std::pair<std::string_view, PoseRelation>, 6> kRelations = {{
    {"trans_part", PoseRelation::TransPart},
    {"rot_part", PoseRelation::RotPart},
    {"full", PoseRelation::Full},
    {"angle_deg", PoseRelation::AngleDeg},
    {"angle_rad", PoseRelation::AngleRad},
    {"point_distance", PoseRelation::PointDistance},
}};
constexpr std::array<std::pair<std::string_view, DeltaUnit>, 4> kDeltaUnits = {{
    {"f", DeltaUnit::Frames},
    {"m", DeltaUnit::Metres},
    {"d", DeltaUnit::Degrees},
    {"r", DeltaUnit::Radians},
}};

// Reads a number as Kor::formats::parseNumber does and refuses infinity and NaN, so every numeric
// setting stays finite.
std::optional<double> finiteNumber(const std::string& text) {
    double value = 0;
    if (!Kor::formats::parseNumber(text, value) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A base-10 count with no sign, space or trailing text; from_chars also refuses a value beyond
// size_t, and zero is refused here. Example: "25" gives 25, while "25x", "-1" and "0" give
// nullopt.
std::optional<std::size_t> positiveCount(const std::string& text) {
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value == 0) {
        return std::nullopt;
    }
    return value;
}

// The format of --from or --ref_from, none for "auto"; false for a name of neither.
bool formatOption(const std::string& value, std::optional<InputFormat>& format) {
    // Any name inputFormatNamed knows is accepted, as is auto in exactly three spellings; format
    // is reassigned on each call, so a later --from replaces an earlier one.
    format = Kor::formats::inputFormatNamed(value);
    return format || value == "auto" || value == "AUTO" || value == "Auto";
}

}  // namespace

ParsedCompareOptions parseCompareOptions(const std::vector<std::string>& arguments) {
    ParsedCompareOptions parsed;
    CompareOptions& options = parsed.options;
    EvaluationSettings& s = options.settings;
    // failed stores the message and returns a copy of parsed, so each check returns in one
    // statement.
    const auto failed = [&parsed](std::string error) {
        parsed.error = std::move(error);
        return parsed;
    };
    std::vector<std::string> words;
    std::vector<std::string> given;  // long names of the options given, for the checks below
    Kor::OptionWords optionWords(arguments);
    Kor::OptionWords::Word word;
    // A later occurrence of a value option replaces the earlier value, while every occurrence is
    // recorded in given.
    while (optionWords.Next(word)) {
        if (!word.isOption) {
            words.push_back(word.text);
            continue;
        }
        std::string name = word.name;
        // Help and the flags take no value; a repeated flag stays on, and these names are already
        // long when recorded.
        if (name == "-h" || name == "--help" || isFlag(name)) {
            if (word.value) {
                return failed(name + " takes no value");
            }
            options.help = options.help || name == "-h" || name == "--help";
            s.allPairs = s.allPairs || name == "--all_pairs";
            s.pairsFromReference = s.pairsFromReference || name == "--pairs_from_reference";
            s.kitti = s.kitti || name == "--kitti";
            given.push_back(name);
            continue;
        }
        // Anything neither a flag nor a value option is refused at once, quoting the word as
        // typed.
        if (!takesValue(name)) {
            return failed("unknown option '" + word.text + "'");
        }
        // From here on only long names are seen, so -r, -d and -u are checked and recorded like
        // their long forms.
        name = longName(name);
        const std::optional<std::string> value = optionWords.ValueOf(word);
        if (!value) {
            return failed(name + " needs a value");
        }
        given.push_back(name);
        const std::string& v = *value;
        if (name == "--from" || name == "--ref_from") {
            // The conditional picks which optional receives the format.
            if (!formatOption(v, name == "--from" ? options.from : options.referenceFrom)) {
                return failed(name + " takes auto, orvane, tum, kitti or euroc, not '" + v + "'");
            }
        } else if (name == "--association") {
            const auto method = choiceNamed(kAssociations, v);
            if (!method) {
                return failed(name + " takes " + choicesOf(kAssociations) + ", not '" + v + "'");
            }
            s.association = *method;
        } else if (name == "--align") {
            const auto kind = choiceNamed(kAlignments, v);
            if (!kind) {
                return failed(name + " takes " + choicesOf(kAlignments) + ", not '" + v + "'");
            }
            s.align = *kind;
        } else if (name == "--pose_relation") {
            const auto relation = choiceNamed(kRelations, v);
            if (!relation) {
                return failed(name + " takes " + choicesOf(kRelations) + ", not '" + v + "'");
            }
            s.poseRelation = *relation;
        } else if (name == "--delta_unit") {
            const auto unit = choiceNamed(kDeltaUnits, v);
            if (!unit) {
                return failed(name + " takes " + choicesOf(kDeltaUnits) + ", not '" + v + "'");
            }
            s.deltaUnit = *unit;
        } else if (name == "--n_to_align") {
            // Zero and non-integers are refused, so --n_to_align always asks for at least one
            // pair.
            const auto count = positiveCount(v);
            if (!count) {
                return failed(name + " takes a whole number of at least 1, not '" + v + "'");
            }
            s.nToAlign = *count;
        } else if (name == "--json") {
            // Only --json gives - a meaning, standard output; the file options below refuse only
            // an empty name.
            if (v.empty()) {
                return failed(name + " needs a file name, or - for standard output");
            }
            options.json = v;
        } else if (name == "--plot") {
            // The name is stored as given once plotFormatOf recognises its ending.
            if (!plotFormatOf(v)) {
                return failed(name + " takes a file ending in .png, .svg or .pdf, not '" + v + "'");
            }
            options.plot = v;
        } else if (name == "--plot_mode") {
            const auto mode = parsePlotMode(v);
            if (!mode) {
                return failed(name + " takes xy, xz or yz, not '" + v + "'");
            }
            options.plotMode = *mode;
        } else if (name == "--plot_size") {
            const auto size = parsePlotSize(v);
            if (!size) {
                return failed(name + " takes WIDTHxHEIGHT in pixels, each from " +
                              std::to_string(kMinPlotSide) + " to " + std::to_string(kMaxPlotSide) +
                              ", not '" + v + "'");
            }
            options.plotSize = *size;
        } else if (name == "--errors" || name == "--csv" || name == "--save_aligned" ||
                   name == "--save_reference") {
            // The conditional expression below chooses which string field receives the name.
            if (v.empty()) {
                return failed(name + " needs a file name");
            }
            (name == "--errors"         ? options.errors
             : name == "--csv"          ? options.csv
             : name == "--save_aligned" ? options.saveAligned
                                        : options.saveReference) = v;
        } else {
            // Only --t_offset, --t_max_diff, --t_max_gap, --delta_tol and --delta reach this
            // branch, the value options not handled above. Each has its own check that requires a
            // number, so *number is set at the assignment below.
            const auto number = finiteNumber(v);
            const bool positive = number && *number > 0;
            const bool atLeastZero = number && *number >= 0;
            // --t_offset may be negative to move estimate times earlier, the three tolerances may
            // be 0, and --delta must be above 0. Example: --t_max_diff 0 passes, --delta 0 fails.
            if (name == "--t_offset" && !number) {
                return failed(name + " takes a finite number of seconds, not '" + v + "'");
            }
            if ((name == "--t_max_diff" || name == "--t_max_gap" || name == "--delta_tol") &&
                !atLeastZero) {
                return failed(name + " takes a finite number of at least 0, not '" + v + "'");
            }
            if (name == "--delta" && !positive) {
                return failed(name + " takes a finite number above 0, not '" + v + "'");
            }
            (name == "--t_offset"     ? s.tOffset
             : name == "--t_max_diff" ? s.tMaxDiff
             : name == "--t_max_gap"  ? s.tMaxGap
             : name == "--delta_tol"  ? s.deltaTol
                                      : s.delta) = *number;
        }
    }
    // Help skips every check after the loop, but an error met inside the loop, even after -h,
    // still fails.
    if (options.help) {
        return parsed;
    }
    if (words.empty()) {
        return failed("say ape or rpe, then the reference and the estimates");
    }
    if (words[0] == "ape" || words[0] == "rpe") {
        s.metric = words[0] == "ape" ? Metric::Ape : Metric::Rpe;
    } else {
        return failed("the first word is the metric, ape or rpe, not '" + words[0] + "'");
    }
    // words[0] is the metric, so three words are the least: metric, reference and one estimate.
    if (words.size() < 3) {
        return failed("give a reference and at least one estimate");
    }
    // Every path is checked, from the reference on.
    for (std::size_t k = 1; k < words.size(); ++k) {
        if (words[k].empty()) {
            return failed("a path may not be empty");
        }
    }
    // True when the option appeared anywhere on the line, whatever its position.
    const auto wasGiven = [&given](std::string_view name) {
        for (const std::string& g : given) {
            if (g == name) {
                return true;
            }
        }
        return false;
    };
    // This check runs before the --kitti one, so ape with --kitti reports --kitti as rpe only.
    if (s.metric == Metric::Ape) {
        for (const char* rpeOnly : {"--delta", "--delta_unit", "--all_pairs", "--delta_tol",
                                    "--pairs_from_reference", "--kitti"}) {
            if (wasGiven(rpeOnly)) {
                return failed(std::string(rpeOnly) + " applies to rpe only");
            }
        }
    }
    // --kitti chooses its own segments, so the options that choose rpe pairs are refused with it;
    // --pose_relation stays allowed.
    if (s.kitti) {
        for (const char* ownSegments :
             {"--delta", "--delta_unit", "--all_pairs", "--delta_tol", "--pairs_from_reference"}) {
            if (wasGiven(ownSegments)) {
                return failed(std::string(ownSegments) +
                              " does not apply to --kitti, which takes segments of 100 to 800 m");
            }
        }
    }
    // A step in frames must be whole; in m, d or r any positive value passes. Example: --delta 2.5
    // fails with frames, the usage's default unit, but passes with -u m.
    if (s.deltaUnit == DeltaUnit::Frames && s.delta != std::floor(s.delta)) {
        return failed("--delta in frames takes a whole number, not " + numberText(s.delta));
    }
    // When both were given without --plot, the message names --plot_mode.
    if ((wasGiven("--plot_mode") || wasGiven("--plot_size")) && options.plot.empty()) {
        return failed(std::string(wasGiven("--plot_mode") ? "--plot_mode" : "--plot_size") +
                      " applies to --plot only");
    }
    // Checked after the loop, so --t_max_gap may come before --association interpolate.
    if (wasGiven("--t_max_gap") && s.association != AssociationMethod::Interpolate) {
        return failed("--t_max_gap applies to --association interpolate only");
    }
    // The estimates keep their order on the line.
    options.reference = words[1];
    options.estimates.assign(words.begin() + 2, words.end());
    return parsed;
}

}  // namespace OrvaneCompare
