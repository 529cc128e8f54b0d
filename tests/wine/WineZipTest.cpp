// The Windows zip as a user gets it: made by CPack from the Windows build, unpacked into a
// scratch folder, and its programs run under Wine from there with the paths a user types:
// each program's help, orvane-convert.exe on the bundled examples and on a TUM file, and
// orvane.exe on the examples in a window (which finds its menu beside it) until it is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ExampleComparisons.h"
#include "tests/support/OrvaneOnXvfb.h"
#include "tests/support/ShippedMenu.h"
#include "tests/support/TempDir.h"
#include "tests/wine/WineOptions.h"

namespace {

namespace fs = std::filesystem;
using OrvaneTest::ProcessResult;

// Every program the zip holds, in bin\ beside the menu script.
const std::vector<std::string> kPrograms = {"orvane", "orvane-record", "orvane-convert",
                                            "orvane-compare"};

const char* const kExamples = R"(share\doc\orvane\examples\)";

OrvaneTest::ProcessOptions wineIn(const fs::path& folder) {
    OrvaneTest::ProcessOptions options = OrvaneTest::wineOptions(folder.string());
    options.timeout = std::chrono::minutes(2);
    return options;
}

// The zip made and unpacked into `scratch`; the folder it unpacked into.
fs::path unpackedZip(const fs::path& scratch) {
    const ProcessResult made = OrvaneTest::runProcess(
        {CPACK_COMMAND_PATH, "-G", "ZIP", "--config", ORVANE_WINDOWS_BUILD_DIR "/CPackConfig.cmake",
         "-B", (scratch / "made").string()},
        wineIn(scratch));
    EXPECT_EQ(made.status, 0) << made.out << made.err;
    fs::path zip;
    for (const auto& entry : fs::directory_iterator(scratch / "made")) {
        if (entry.path().extension() == ".zip") {
            zip = entry.path();
        }
    }
    if (zip.empty()) {
        ADD_FAILURE() << "no zip: " << made.out;
        return {};
    }
    fs::create_directory(scratch / "unpacked");
    const ProcessResult unpacked = OrvaneTest::runProcess(
        {CMAKE_COMMAND_PATH, "-E", "tar", "xf", zip.string()}, wineIn(scratch / "unpacked"));
    EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    // It unpacks into one folder named as the zip.
    return scratch / "unpacked" / zip.stem();
}

TEST(WineZipTest, TheUnpackedProgramsAnswerConvertTheExamplesAndShowThemInAWindow) {
    OrvaneTest::TempDir scratch;
    const fs::path root = unpackedZip(scratch.path());
    ASSERT_TRUE(fs::is_directory(root)) << root;
    ASSERT_TRUE(fs::is_regular_file(root / "bin/OrvaneMenu.cfg"));
    const auto run = [&](const std::string& program, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {ORVANE_WINE64, (root / "bin" / program).string()});
        return OrvaneTest::runProcess(arguments, wineIn(root));
    };

    for (const std::string& program : kPrograms) {
        SCOPED_TRACE(program);
        const ProcessResult help = run(program + ".exe", {"--help"});
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_NE(help.out.find("--help"), std::string::npos) << help.out;
        EXPECT_EQ(help.out.substr(help.out.size() - 2), "\r\n");
    }

    // An example as it is, text to binary and back, and a TUM file written with Windows' line
    // ends: pose files come out as the Linux build writes them.
    const std::string examples = (root / "share/doc/orvane/examples").string() + "/";
    const std::vector<std::vector<std::string>> conversions = {
        {"--from", "orvane", std::string(kExamples) + "figure_eight.txt", "figure_eight.txt"},
        {"--from", "orvane", std::string(kExamples) + "tumbling.bin", "tumbling.txt"},
        {"--from", "orvane", "tumbling.txt", "tumbling.bin"},
        {"--from", "TUM", "walk.tum", "walk.txt"},
    };
    std::ofstream(root / "walk.tum", std::ios::binary)
        << "# timestamp tx ty tz qx qy qz qw\r\n1305031102.175304 1 2 3 0 0 0 1\r\n"
           "1305031102.211214 1 2 3 0 0 1 0\r\n";
    for (const auto& arguments : conversions) {
        const ProcessResult converted = run("orvane-convert.exe", arguments);
        EXPECT_EQ(converted.status, 0) << arguments[2] << ": " << converted.err;
    }
    EXPECT_EQ(OrvaneTest::readFile(root / "figure_eight.txt"),
              OrvaneTest::readFile(examples + "figure_eight.txt"));
    EXPECT_EQ(OrvaneTest::readFile(root / "tumbling.bin"),
              OrvaneTest::readFile(examples + "tumbling.bin"));
    EXPECT_EQ(OrvaneTest::readFile(root / "walk.txt"),
              "0 1 0 0 -1 0 1 0 -2 0 0 1 -3\n0.03591 -1 0 0 1 0 -1 0 2 0 0 1 -3\n");

    // orvane-compare.exe on the bundled TUM examples: the numbers of the Linux build.
    const fs::path examplesFolder = root / "share/doc/orvane/examples";
    for (const OrvaneTest::ExampleComparison& example : OrvaneTest::exampleComparisons()) {
        std::vector<std::string> arguments = {ORVANE_WINE64,
                                              (root / "bin/orvane-compare.exe").string()};
        arguments.insert(arguments.end(), example.arguments.begin(), example.arguments.end());
        arguments.insert(arguments.end(), {"--json", example.json});
        const ProcessResult compared = OrvaneTest::runProcess(arguments, wineIn(examplesFolder));
        EXPECT_EQ(compared.status, 0) << compared.err;
        EXPECT_EQ(OrvaneTest::readFile(examplesFolder / example.json),
                  OrvaneTest::readFile(ORVANE_SOURCE_DIR "/tests/data/" + example.json));
    }

    // Every example in one window, with the menu from beside the program; the first two
    // trajectories are drawn red and green.
    std::vector<std::string> arguments = {(root / "bin/orvane.exe").string()};
    for (const char* example : {"figure_eight.txt", "helix.dat", "tumbling.bin", "tumbling.dat"}) {
        arguments.push_back(kExamples + std::string(example));
    }
    OrvaneTest::OrvaneOnXvfb orvane(arguments, ORVANE_WINE64, wineIn(root));
    const unsigned long window = orvane.window();
    ASSERT_NE(window, 0u) << "no window titled Orvane";
    OrvaneTest::WindowImage image;
    EXPECT_TRUE(OrvaneTest::waitFor(
        [&] {
            image = orvane.x().capture(window);
            return OrvaneTest::showsText(image, "Record", OrvaneTest::menuColumnLeft(0),
                                         image.height - 40, OrvaneTest::kMenuRed, true, 1) &&
                   image.count({255, 0, 0}) > 100 && image.count({0, 255, 0}) > 100;
        },
        std::chrono::seconds(60)))
        << image.width << " x " << image.height;
    const ProcessResult shown = orvane.finish();
    EXPECT_FALSE(shown.timedOut);
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.rfind("4 trajectories provided\r\n\r\n", 0), 0u) << shown.out;
}

}  // namespace
