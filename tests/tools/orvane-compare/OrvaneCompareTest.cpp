// The real orvane-compare on files on disk: the table, the JSON, the formats it tells apart,
// several estimates, and its exit status and message for each kind of failure.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ExampleComparisons.h"
#include "tests/support/Platform.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/tools/orvane-compare/Motion.h"
#include "tools/orvane-compare/CompareOptions.h"
#include "tools/orvane-compare/Plot.h"

namespace {

using OrvaneTest::ProcessResult;
using OrvaneTest::textMode;

// Runs the built tool with these arguments, with its executable path first as argv[0].
ProcessResult runCompare(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ORVANE_COMPARE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return OrvaneTest::runProcess(argv);
}

// std::to_chars with no format writes the shortest text that reads back as the same double, and
// ptr marks where that text ends; 32 characters are enough for any double in that form.
std::string number(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// TUM lines of a series, stamps since 1305031102 s.
std::string tumText(const OrvaneCompare::PoseSeries& series) {
    std::string text = "# timestamp tx ty tz qx qy qz qw\n";
    for (std::size_t k = 0; k < series.size(); ++k) {
        const auto p = series.position(k);
        const auto q = series.rotation(k);
        // Each line holds the stamp plus 1305031102 s, the position, and the quaternion in x, y,
        // z, w order, as the header names them.
        text += number(1305031102 + series.times[k]) + " " + number(p.x()) + " " + number(p.y()) +
                " " + number(p.z()) + " " + number(q.x()) + " " + number(q.y()) + " " +
                number(q.z()) + " " + number(q.w()) + "\n";
    }
    return text;
}

// A path as JSON writes it: Windows' backslashes escaped.
std::string inJson(const std::string& path) {
    // Each backslash becomes two and every other character is copied, so a path can be searched
    // for in the JSON text.
    std::string escaped;
    for (const char c : path) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return escaped;
}

// The value of "key": in the JSON text after `from`.
double jsonValue(const std::string& json, const std::string& key, std::size_t from = 0) {
    // The value begins key.size() + 4 characters past the match, covering the two quotes, the
    // colon and the space; for rmse that is 8 characters on. A missing key fails the test here.
    const std::size_t at = json.find("\"" + key + "\": ", from);
    EXPECT_NE(at, std::string::npos) << key;
    return std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

// Three errors of 5 m give rmse, mean, median, min and max of 5, std 0, and sse 3 x 25 = 75. The
// estimate's stamp 2.005 is still matched to 2 under the default settings, so all 3 poses match.
TEST(OrvaneCompare, TheTableOfAHandCheckedPair) {
    OrvaneTest::TempDir dir;
    // Every estimate pose 3 m along x and 4 m along y from its reference pose: 5 m each.
    const std::string reference =
        dir.write("gt.tum", "1 0 0 0 0 0 0 1\n2 1 0 0 0 0 0 1\n3 1 1 0 0 0 0 1\n");
    const std::string estimate =
        dir.write("est.tum", "1 3 4 0 0 0 0 1\n2.005 4 4 0 0 0 0 1\n3 4 5 0 0 0 0 1\n");
    // Without --align the table reports alignment none: zero rotation, zero translation and scale
    // 1.
    const ProcessResult result = runCompare({"ape", reference, estimate});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              textMode("APE, trans_part (m), alignment none, reference " + reference +
                       " (3 poses)\n\n" + estimate +
                       "\n"
                       "  poses 3, matched 3, errors 3\n"
                       "  alignment: rotation 0 deg, translation (0, 0, 0), scale 1\n"
                       "  rmse    5\n  mean    5\n  median  5\n  std     0\n  min     5\n"
                       "  max     5\n  sse     75\n"));
}

// Two estimates of one reference, each made by a known rigid motion: aligned, their errors
// vanish and the alignments found are the motions; the JSON has both, in order.
TEST(OrvaneCompare, TwoEstimatesInTheJsonEachWithTheAlignmentThatUndoesIt) {
    OrvaneTest::TempDir dir;
    const OrvaneCompare::PoseSeries motion = OrvaneTest::smoothMotion(600);
    OrvaneCompare::Alignment first, second;
    first.R = Eigen::AngleAxisd(0.5, Eigen::Vector3d(1, 2, 3).normalized()).toRotationMatrix();
    first.t = Eigen::Vector3d(1, -2, 0.5);
    second.R = Eigen::AngleAxisd(-1.2, Eigen::Vector3d::UnitZ()).toRotationMatrix();
    second.t = Eigen::Vector3d(-4, 0, 2);
    const std::string reference = dir.write("gt.tum", tumText(motion));
    const std::string a = dir.write("a.tum", tumText(OrvaneTest::estimateOf(motion, first)));
    const std::string b = dir.write("b.tum", tumText(OrvaneTest::estimateOf(motion, second)));
    const std::string json = (dir.path() / "results.json").string();
    // --align=se3 is given in its joined form, while --json takes its file as the next word.
    const ProcessResult result =
        runCompare({"ape", "--align=se3", reference, a, b, "--json", json});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string text = OrvaneTest::readFile(json);
    // rfind from position 0 returning 0 means the file starts with exactly this text.
    EXPECT_EQ(text.rfind("{\"metric\": \"ape\", \"pose_relation\": \"trans_part\", "
                         "\"alignment\": \"se3\", \"reference\": ",
                         0),
              0u);
    const std::size_t atA = text.find("\"estimate\": \"" + inJson(a) + "\"");
    const std::size_t atB = text.find("\"estimate\": \"" + inJson(b) + "\"");
    ASSERT_NE(atA, std::string::npos);
    ASSERT_NE(atB, std::string::npos);
    // Estimates appear in the JSON in their command-line order.
    EXPECT_LT(atA, atB);
    for (const auto& [at, motionOf] : {std::pair{atA, first}, std::pair{atB, second}}) {
        EXPECT_EQ(jsonValue(text, "matched", at), 600);
        EXPECT_LT(jsonValue(text, "rmse", at), 1e-9);
        // 13 is the length of "rotation": [, so the number read is the first entry of the rotation
        // found, compared with R(0, 0) of the motion that made that estimate.
        const std::size_t rotation = text.find("\"rotation\": [", at) + 13;
        const double r00 = std::strtod(text.c_str() + rotation, nullptr);
        EXPECT_NEAR(r00, motionOf.R(0, 0), 1e-9);
    }
    // The table goes to standard output all the same.
    EXPECT_NE(result.out.find(textMode("\n" + b + "\n  poses 600, matched 600, errors 600\n")),
              std::string::npos);
}

// EuRoC ground truth against a TUM estimate and an Orvane file, each told by its first lines;
// KITTI files pair by line.
TEST(OrvaneCompare, EveryFormatIsToldApartAndKittiPairsByLine) {
    OrvaneTest::TempDir dir;
    const std::string euroc =
        dir.write("gt.csv",
                  "#timestamp,p_x,p_y,p_z,q_w,q_x,q_y,q_z\n1000000000,0,0,0,1,0,0,0\n"
                  "2000000000,1,0,0,1,0,0,0\n3000000000,1,1,0,1,0,0,0\n");
    const std::string tum = dir.write("est.tum",
                                      "1 0 0 1 0 0 0 1\n2 1 0 1 0 0 0 1\n"
                                      "3 1 1 1 0 0 0 1\n");
    // Orvane's world-to-body poses of the same positions lifted by 1: t = -p.
    const std::string orvane = dir.write("est.txt",
                                         "1 1 0 0 0 0 1 0 0 0 0 1 -1\n2 1 0 0 -1 0 1 0 0 0 0 1 -1\n"
                                         "3 1 0 0 -1 0 1 0 -1 0 0 1 -1\n");
    // --json=- sends the JSON to standard output, which is then searched.
    const ProcessResult mixed = runCompare({"ape", euroc, tum, orvane, "--json=-"});
    ASSERT_EQ(mixed.status, 0) << mixed.err;
    // Searching from each estimate's path picks that estimate's rmse. Both estimates lie 1 m above
    // the EuRoC positions, so each rmse is exactly 1 with no alignment.
    EXPECT_EQ(jsonValue(mixed.out, "rmse", mixed.out.find(inJson(tum))), 1);
    EXPECT_EQ(jsonValue(mixed.out, "rmse", mixed.out.find(inJson(orvane))), 1);

    const std::string kittiA = dir.write("a.kitti",
                                         "1 0 0 0 0 1 0 0 0 0 1 0\n"
                                         "1 0 0 2 0 1 0 0 0 0 1 0\n");
    const std::string kittiB = dir.write("b.kitti",
                                         "1 0 0 0 0 1 0 0 0 0 1 0\n"
                                         "1 0 0 1 0 1 0 0 0 0 1 0\n");
    // KITTI lines hold twelve numbers and no stamp. Both files have two poses paired by line,
    // giving one pair whose steps along x, 2 m and 1 m, differ by 1 m.
    const ProcessResult kitti = runCompare({"rpe", kittiA, kittiB, "--json", "-"});
    ASSERT_EQ(kitti.status, 0) << kitti.err;
    EXPECT_EQ(jsonValue(kitti.out, "pairs"), 1);
    EXPECT_EQ(jsonValue(kitti.out, "rmse"), 1);
}

// The errors file holds every error of the JSON's statistics; the aligned estimate, read back
// by Orvane's own reader and compared without alignment, has the aligned run's statistics.
TEST(OrvaneCompare, TheErrorsAndTheAlignedEstimateAgreeWithTheResults) {
    OrvaneTest::TempDir dir;
    const OrvaneCompare::PoseSeries motion = OrvaneTest::smoothMotion(500);
    OrvaneCompare::Alignment turn;
    turn.R = Eigen::AngleAxisd(0.8, Eigen::Vector3d(0, 1, 1).normalized()).toRotationMatrix();
    turn.t = Eigen::Vector3d(2, 1, -3);
    const std::string reference = dir.write("gt.tum", tumText(motion));
    const std::string estimate =
        dir.write("est.tum", tumText(OrvaneTest::estimateOf(motion, turn, 0.02, 0.01)));
    const std::string errors = (dir.path() / "errors.csv").string();
    const std::string aligned = (dir.path() / "aligned.bin").string();
    std::vector<std::string> args = {"ape",    "--align",        "se3",  reference,
                                     estimate, "--json",         "-",    "--errors",
                                     errors,   "--save_aligned", aligned};
    const std::string picture = (dir.path() / "errors.png").string();
    // --plot is added only when plotting is available, and then the file must start with the PNG
    // signature.
    if (OrvaneCompare::kPlotUnavailable == nullptr) {
        args.insert(args.end(), {"--plot", picture});
    }
    const ProcessResult run = runCompare(args);
    ASSERT_EQ(run.status, 0) << run.err;
    if (OrvaneCompare::kPlotUnavailable == nullptr) {
        EXPECT_EQ(OrvaneTest::readFile(picture).substr(0, 4), "\x89PNG");
    }

    const std::string rows = OrvaneTest::readFile(errors);
    // rfind at 0 checks that the header is the very first line.
    ASSERT_EQ(rows.rfind("estimate,i,time,error\n", 0), 0u);
    long double sum = 0;
    std::size_t count = 0;
    // Each row's error is the text after its last comma. Every row ends in a newline, so stepping
    // past the last one reaches rows.size() and ends the loop. The squares are summed in long
    // double.
    for (std::size_t at = rows.find('\n') + 1; at < rows.size(); at = rows.find('\n', at) + 1) {
        sum += std::pow(
            std::strtold(rows.c_str() + rows.rfind(',', rows.find('\n', at)) + 1, nullptr), 2);
        ++count;
    }
    EXPECT_EQ(count, 500u);
    // The root of the mean square must equal the JSON rmse to a relative 1e-15.
    EXPECT_NEAR(static_cast<double>(std::sqrt(sum / count)), jsonValue(run.out, "rmse"),
                1e-15 * jsonValue(run.out, "rmse"));

    // The saved estimate is already aligned, so comparing it without alignment must give the
    // aligned run's statistics.
    const ProcessResult again = runCompare({"ape", reference, aligned, "--json", "-"});
    ASSERT_EQ(again.status, 0) << again.err;
    for (const char* statistic : {"rmse", "mean", "median", "std", "min", "max"}) {
        EXPECT_NEAR(jsonValue(again.out, statistic), jsonValue(run.out, statistic), 1e-12)
            << statistic;
    }
}

// The JSON of the bundled examples, which the Windows build is held to as well.
TEST(OrvaneCompare, TheExamplesGiveTheJsonKeptForThem) {
    OrvaneTest::TempDir dir;
    // Each example runs from the examples directory, and its JSON must match the file kept for it
    // in tests/data byte for byte.
    for (const OrvaneTest::ExampleComparison& example : OrvaneTest::exampleComparisons()) {
        const std::string json = (dir.path() / example.json).string();
        std::vector<std::string> argv{ORVANE_COMPARE_EXE};
        argv.insert(argv.end(), example.arguments.begin(), example.arguments.end());
        argv.insert(argv.end(), {"--json", json});
        OrvaneTest::ProcessOptions options;
        options.workingDirectory = ORVANE_SOURCE_DIR "/examples";
        const ProcessResult result = OrvaneTest::runProcess(argv, options);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(OrvaneTest::readFile(json),
                  OrvaneTest::readFile(ORVANE_SOURCE_DIR "/tests/data/" + example.json));
    }
}

// Usage errors exit with 2, and failures while reading or comparing exit with 1. Only the start of
// standard error is compared, and standard output must stay empty in every case.
TEST(OrvaneCompare, ExitStatusAndMessageForEachFailure) {
    OrvaneTest::TempDir dir;
    const std::string good = dir.write("good.tum",
                                       "1 0 0 0 0 0 0 1\n2 1 0 0 0 0 0 1\n"
                                       "3 1 1 0 0 0 0 1\n");
    // The stamps 101 and 102 share no time with good.tum's 1 to 3.
    const std::string later = dir.write("later.tum", "101 0 0 0 0 0 0 1\n102 1 0 0 0 0 0 1\n");
    const std::string bad = dir.write("bad.tum", "1 0 0 0 0 0 0 1\n2 0 0 0 0 0 0 0\n");
    const std::string odd = dir.write("odd.txt", "1 2 3\n");
    // short.kitti has one pose and long.kitti two; for that refusal only the prefix naming
    // long.kitti is fixed.
    const std::string shortKitti = dir.write("short.kitti", "1 0 0 0 0 1 0 0 0 0 1 0\n");
    const std::string longKitti = dir.write("long.kitti",
                                            "1 0 0 0 0 1 0 0 0 0 1 0\n"
                                            "1 0 0 0 0 1 0 0 0 0 1 0\n");
    // missing.tum is never written, so reading it fails.
    const std::string missing = (dir.path() / "missing.tum").string();
    const std::string json = (dir.path() / "out.json").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error
    };
    // The message for too few files is followed by the whole usage text.
    const std::string usage = OrvaneCompare::kCompareUsage;
    const Case cases[] = {
        {{"ape", good},
         2,
         "orvane-compare: give a reference and at least one estimate\n\n" + usage},
        {{"apex", good, good},
         2,
         "orvane-compare: the first word is the metric, ape or rpe, not 'apex'\n"},
        {{"ape", "--delta", "2", good, good}, 2, "orvane-compare: --delta applies to rpe only\n"},
        {{"ape", "--plot", "errors.gif", good, good},
         2,
         "orvane-compare: --plot takes a file ending in .png, .svg or .pdf, not 'errors.gif'\n"},
        {{"ape", "--align", "affine", good, good},
         2,
         "orvane-compare: --align takes none, se3, sim3, scale, origin or posyaw, not 'affine'\n"},
        {{"ape", missing, good},
         1,
         "orvane-compare: cannot read " + missing + ": No such file or directory\n"},
        {{"ape", good, bad}, 1, "orvane-compare: " + bad + ":2: the quaternion is zero\n"},
        {{"ape", good, odd}, 1, "orvane-compare: cannot tell the format of " + odd},
        {{"ape", good, later, "--json", json},
         1,
         "orvane-compare: " + later + ": no pose in common: the reference has 3 poses"},
        {{"ape", "--align", "se3", good, good, "--n_to_align=2"},
         1,
         "orvane-compare: " + good + ": "},
        {{"rpe", shortKitti, longKitti}, 1, "orvane-compare: " + longKitti + ": "},
    };
    for (const Case& c : cases) {
        const ProcessResult result = runCompare(c.args);
        EXPECT_EQ(result.status, c.status) << c.err;
        EXPECT_EQ(result.err.substr(0, textMode(c.err).size()), textMode(c.err));
        EXPECT_EQ(result.out, "");
    }
    // The run that could not compare later.tum must not have written its JSON file.
    EXPECT_FALSE(std::filesystem::exists(json));
    // --help alone succeeds and prints the usage text to standard output.
    const ProcessResult help = runCompare({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, textMode(usage));
}

}  // namespace
