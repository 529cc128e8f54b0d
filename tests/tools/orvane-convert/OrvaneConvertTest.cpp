// The real orvane-convert on files on disk, its output read back by Orvane's own pose reader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ReadTrajectoryFile.h"
#include "tests/support/Platform.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/tools/orvane-convert/CameraPoses.h"
#include "tools/orvane-convert/ConvertOptions.h"

namespace {

using OrvaneTest::cameraCases;
using OrvaneTest::ProcessResult;
using OrvaneTest::textMode;

// The converter under test is run as a child process, with ORVANE_CONVERT_EXE as argv[0] ahead of
// the given arguments.
ProcessResult runConvert(const std::vector<std::string>& args,
                         const OrvaneTest::ProcessOptions& options = {}) {
    std::vector<std::string> argv{ORVANE_CONVERT_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return OrvaneTest::runProcess(argv, options);
}

// Holds one input file of one format, built from the shared camera cases, with the times each
// converted pose should carry.
struct FormatFile {
    const char* format;
    std::string text;
    // Seconds relative to the first pose, which is what the default relative time origin yields.
    std::vector<double> times;  // of the converted poses
};

// The same cameras are written in each of the three formats. TUM stamps rise by 1 s from
// 1305031102.5, so pose k is at k. KITTI has no stamps, and the test passes --period=0.25, so pose
// k is at k/4. EuRoC stamps are nanoseconds rising by 5000000, that is 0.005 s, so pose k is at
// k/200.
std::vector<FormatFile> formatFiles() {
    // The KITTI text has no header. The EuRoC header ends in CR LF, so the reader must accept
    // Windows line ends there.
    std::vector<FormatFile> files = {{"tum", "# timestamp tx ty tz qx qy qz qw\n", {}},
                                     {"kitti", "", {}},
                                     {"euroc", "#timestamp,p_x,p_y,p_z,q_w,q_x,q_y,q_z\r\n", {}}};
    for (std::size_t k = 0; k < cameraCases().size(); ++k) {
        const auto& camera = cameraCases()[k];
        // For k = 1 the stamp is "1305031103.5", which is 1 s after the first pose.
        files[0].text += OrvaneTest::tumLine(std::to_string(1305031102 + k) + ".5", camera);
        files[0].times.push_back(static_cast<double>(k));
        files[1].text += OrvaneTest::kittiLine(camera);
        files[1].times.push_back(static_cast<double>(k) / 4);
        files[2].text += OrvaneTest::eurocLine(1403636579758555392 + 5000000 * k, camera);
        files[2].times.push_back(static_cast<double>(k) / 200);
    }
    return files;
}

TEST(OrvaneConvert, OrvaneDrawsEachFormatsConvertedPosesWhereTheCamerasWere) {
    OrvaneTest::TempDir dir;
    for (const FormatFile& file : formatFiles()) {
        for (const char* outputName : {"out.txt", "out.bin"}) {
            SCOPED_TRACE(std::string(file.format) + " to " + outputName);
            // Each format gets its own input name in the one directory. The same output names are
            // rewritten for every format.
            const std::string input = dir.write(std::string("in.") + file.format, file.text);
            const std::string output = (dir.path() / outputName).string();
            std::vector<std::string> args = {"--from", file.format, input, output};
            if (std::string(file.format) == "kitti") {
                // KITTI records carry no time, so the spacing must be given; 0.25 matches the k/4
                // expected in formatFiles.
                args.insert(args.begin(), "--period=0.25");
            }
            const ProcessResult result = runConvert(args);
            ASSERT_EQ(result.status, 0) << result.err;
            // When the output is a file, standard output stays empty and the summary goes to
            // standard error.
            EXPECT_EQ(result.out, "");
            // rfind with position 0 returns 0 only if the summary starts standard error. The
            // positions after "from (" are not checked here.
            EXPECT_EQ(result.err.rfind("orvane-convert: " + std::to_string(cameraCases().size()) +
                                           " poses written to " + output + "; positions from (",
                                       0),
                      0u)
                << result.err;

            // The output is read back by the viewer's own reader, so both text and binary must be
            // readable by it.
            const Kor::Trajectory read = Kor::readTrajectoryFile(output);
            ASSERT_EQ(read.poses.size(), cameraCases().size());
            for (std::size_t k = 0; k < read.poses.size(); ++k) {
                const auto& camera = cameraCases()[k];
                const auto expected = OrvaneTest::expectedPose(camera);
                for (int i = 0; i < 3; ++i) {
                    // The tolerance grows with the coordinate's size, so it is 1e-14 near 0 and
                    // about 1e-11 for a coordinate near 1000.
                    EXPECT_NEAR(read.poses[k].position[i], camera.position[i],
                                1e-14 * (1 + std::abs(camera.position[i])))
                        << camera.name;
                }
                for (int i = 0; i < 9; ++i) {
                    // The rotation is checked against expectedPose's R at an absolute tolerance of
                    // 1e-15 per entry.
                    EXPECT_NEAR(read.poses[k].rotation[i], expected.R[i], 1e-15) << camera.name;
                }
            }
            for (std::size_t k = 0; k < read.states.size(); ++k) {
                // State k is expected at exactly the time of pose k+2.
                EXPECT_EQ(read.states[k].time, file.times[k + 2]);
            }
        }
    }
}

// Also the way from standard input to standard output.
TEST(OrvaneConvert, TheWorkedExampleOfTheReadmeGivesItsLines) {
    const std::string expected =
        "0 1 0 0 -1 0 1 0 -2 0 0 1 -3\n"
        "0.03591 -1 0 0 1 0 -1 0 2 0 0 1 -3\n";
    OrvaneTest::ProcessOptions tum;
    tum.input =
        "# timestamp tx ty tz qx qy qz qw\n"
        "1305031102.175304 1 2 3 0 0 0 1\n"
        "1305031102.211214 1 2 3 0 0 1 0\n";
    // "-" for both paths reads standard input and writes standard output.
    EXPECT_EQ(runConvert({"--from", "tum", "-", "-"}, tum).out, expected);
    OrvaneTest::ProcessOptions kitti;
    // The same two cameras as KITTI rows [R | p]. The period 0.03591 reproduces the TUM times, so
    // both conversions must print identical text.
    kitti.input = "1 0 0 1 0 1 0 2 0 0 1 3\n-1 0 0 1 0 -1 0 2 0 0 1 3\n";
    EXPECT_EQ(runConvert({"--from", "kitti", "--period", "0.03591", "-", "-"}, kitti).out,
              expected);
}

// CR LF are two bytes of standard input on every system, as the place of a bad record shows
// (Windows' C runtime reads them as one byte in text mode).
TEST(OrvaneConvert, StandardInputIsReadAsTheBytesItHolds) {
    OrvaneTest::ProcessOptions records;
    // The second record, "1 2", has two numbers where 13 are needed. The reported byte offset must
    // count the CR and the LF of the first line as two bytes.
    records.input = "0 1 0 0 0 0 1 0 0 0 0 1 0\r\n1 2\r\n";
    const ProcessResult result = runConvert({"--from", "orvane", "-", "-"}, records);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, textMode("orvane-convert: standard input: record 2: not a record of 13 "
                                   "numbers, from byte 32 on (Orvane reads the records before "
                                   "it)\n"));
}

TEST(OrvaneConvert, RefusedLinesNameFileLineAndReasonAndLeaveTheOutputAlone) {
    OrvaneTest::TempDir dir;
    // Record 3 has all four quaternion numbers zero. Record 5 repeats the time 3 of record 4. Both
    // are reported, so reading goes on past the first refused record.
    const std::string input = dir.write("bad.csv",
                                        "#t,x,y,z,w,x,y,z\n1,0,0,0,1,0,0,0\n2,0,0,0,0,0,0,0\n"
                                        "3,0,0,0,1,0,0,0\n3,0,0,0,1,0,0,0\n");
    // Writing the output first with "earlier" lets the test see that a refused input leaves an
    // existing file untouched.
    const std::string output = dir.write("out.txt", "earlier");
    // --strict is what turns a repeated time into an error; without it the converter only warns
    // (see the next test).
    const ProcessResult result = runConvert({"--from", "euroc", "--strict", input, output});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              textMode("orvane-convert: " + input + ":3: the quaternion is zero\n" +
                       "orvane-convert: " + input +
                       ":5: timestamp '3' is not after the previous pose's '3' (line 4)\n" +
                       "orvane-convert: nothing written to " + output + "\n"));
    EXPECT_EQ(OrvaneTest::readFile(output), "earlier");
}

// Real ground-truth files repeat a stamp now and then; Orvane shows no velocity there.
TEST(OrvaneConvert, TimesOutOfOrderAreConvertedWithAWarningUnlessStrict) {
    OrvaneTest::TempDir dir;
    // The times are 1, 1 and 0.5. The second is equal to its predecessor and the third is earlier,
    // so both draw a warning.
    const std::string input =
        dir.write("gt.tum", "1 0 0 0 0 0 0 1\n1 5 0 0 0 0 0 1\n0.5 9 0 0 0 0 0 1\n");
    const std::string output = (dir.path() / "out.txt").string();
    const ProcessResult result = runConvert({"--from", "tum", input, output});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              textMode("orvane-convert: " + input +
                       ":2: warning: timestamp '1' is not after the previous pose's '1' (line 1)\n"
                       "orvane-convert: " +
                       input +
                       ":3: warning: timestamp '0.5' is not after the previous pose's '1' (line "
                       "2)\n"
                       "orvane-convert: " +
                       input +
                       ": 2 poses kept whose time is not after the previous one (Orvane shows no "
                       "velocity there; --strict refuses them)\n"
                       "orvane-convert: 3 poses written to " +
                       output + "; positions from (0, 0, 0) to (9, 0, 0)\n"));
    // Times become relative to the first pose: 0, 0 and -0.5. With R = I, positions 5 and 9 on x
    // give t = -5 and -9.
    EXPECT_EQ(OrvaneTest::readFile(output),
              "0 1 0 0 0 0 1 0 0 0 0 1 0\n0 1 0 0 -5 0 1 0 0 0 0 1 0\n"
              "-0.5 1 0 0 -9 0 1 0 0 0 0 1 0\n");
}

// Positions are multiplied by the scale, whatever the format; an Orvane file keeps its numbers
// otherwise, so text to binary to text gives the same file.
TEST(OrvaneConvert, ScalesEveryFormatAndRoundTripsOrvaneFiles) {
    OrvaneTest::TempDir dir;
    // The camera at p = (1, 2, 3) with R = I, so t = -p.
    const std::string expected = "0 1 0 0 -1 0 1 0 -2 0 0 1 -3\n";  // the camera at (1, 2, 3)
    const std::string scaled = "0 1 0 0 -100 0 1 0 -200 0 0 1 -300\n";
    // Format names in mixed case are accepted. The TUM time 5 and the EuRoC time 5000000000 ns = 5
    // s both become time 0 under the relative default. The Orvane file already holds time 0.
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"tum", dir.write("a.tum", "5 1 2 3 0 0 0 1\n")},
        {"KITTI", dir.write("a.kitti", "1 0 0 1 0 1 0 2 0 0 1 3\n")},
        {"EuRoC", dir.write("a.csv", "5000000000,1,2,3,1,0,0,0\n")},
        {"orvane", dir.write("a.txt", expected)}};
    for (const auto& [format, input] : inputs) {
        const std::string output = (dir.path() / "scaled.txt").string();
        // A scale of 100 turns t = (-1, -2, -3) into (-100, -200, -300), and the same file is
        // overwritten for each format.
        const ProcessResult result = runConvert({"--from", format, "--scale=100", input, output});
        ASSERT_EQ(result.status, 0) << format << ": " << result.err;
        EXPECT_EQ(OrvaneTest::readFile(output), scaled) << format;
        // The summary reports the scaled positions, not the ones in the file.
        EXPECT_NE(result.err.find(textMode("positions from (100, 200, 300) to (100, 200, 300)\n")),
                  std::string::npos)
            << result.err;
    }
    // A car's path of 550 m gets the scale that brings it to a few units.
    const std::string car =
        dir.write("car.kitti", "1 0 0 0 0 1 0 0 0 0 1 0\n1 0 0 550 0 1 0 0 0 0 1 0\n");
    EXPECT_NE(runConvert({"--from", "kitti", car, (dir.path() / "car.txt").string()})
                  .err.find(textMode(", 550 units across; to see it whole in orvane, convert "
                                     "with --scale 0.01 (5.5 across)\n")),
              std::string::npos);
    // Times as the file has them, R as written (Orvane makes a text R orthonormal only when it
    // reads it).
    const std::string text =
        "1305031102.175304 0.36 0.48 -0.8 1.5 -0.8 0.6 0 -2 0.48 0.64 0.6 "
        "2.5\n1e-300 1 0 0 0 0 1 0 0 0 0 1 0\n";
    // The first record holds a time with many significant digits, and the second holds 1e-300.
    // Both must survive text to binary to text unchanged.
    const std::string first = dir.write("first.txt", text);
    const std::string binary = (dir.path() / "poses.bin").string();
    const std::string back = (dir.path() / "back.txt").string();
    ASSERT_EQ(runConvert({"--from", "orvane", first, binary}).status, 0);
    // The output must hold two records of 104 bytes each, with nothing else in the file.
    EXPECT_EQ(std::filesystem::file_size(binary), 2 * 104u);
    ASSERT_EQ(runConvert({"--from", "orvane", binary, back}).status, 0);
    // Comparison is byte for byte, so the text writer must reproduce each number exactly as first
    // written.
    EXPECT_EQ(OrvaneTest::readFile(back), text);
}

// Status 1 means the input could not be read or converted; status 2 means a command-line error,
// printed with a blank line and the usage. Standard output stays empty in every case.
TEST(OrvaneConvert, ExitStatusAndMessageForEachFailure) {
    OrvaneTest::TempDir dir;
    const std::string good = dir.write("good.tum", "1 0 0 0 0 0 0 1\n");
    const std::string empty = dir.write("empty.tum", "# nothing\n");
    const std::string missing = (dir.path() / "missing.tum").string();
    const std::string out = (dir.path() / "out.txt").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // The reasons after the colon are the system's error texts for ENOENT and EISDIR.
    const Case cases[] = {
        {{"--from", "tum", missing, out},
         1,
         "orvane-convert: cannot read " + missing + ": No such file or directory\n"},
        {{"--from", "tum", dir.path().string(), out},
         1,
         "orvane-convert: cannot read " + dir.path().string() + ": Is a directory\n"},
        {{"--from", "tum", empty, out},
         1,
         "orvane-convert: " + empty + " holds no poses, only blank lines and comments\n" +
             "orvane-convert: nothing written to " + out + "\n"},
        {{"--from", "tum", good},
         2,
         std::string("orvane-convert: give an input and an output file\n\n") +
             OrvaneConvert::kUsage},
        {{"--from", "tum", "--scale", "-2", good, out},
         2,
         std::string("orvane-convert: --scale takes a finite number above 0, not '-2'\n\n") +
             OrvaneConvert::kUsage},
        {{"--from", "orvane", "walk.dat", out},
         2,
         std::string("orvane-convert: --from orvane reads pose files, and Orvane reads walk.dat as "
                     "a spline trajectory (.dat)\n\n") +
             OrvaneConvert::kUsage},
    };
    for (const Case& c : cases) {
        const ProcessResult result = runConvert(c.args);
        EXPECT_EQ(result.status, c.status) << c.err;
        EXPECT_EQ(result.err, textMode(c.err));
        EXPECT_EQ(result.out, "");
    }
    // No failing case may leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(out));

    // --help is honoured even without an output path and ahead of a missing --from. The usage goes
    // to standard output with status 0.
    const ProcessResult help = runConvert({"in.tum", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, textMode(OrvaneConvert::kUsage));
}

TEST(OrvaneConvert, AReadThatFailsPartWayOrAFullDeviceIsAFailure) {
#ifdef _WIN32
    // GTEST_SKIP returns from the test body, so the Linux-only steps below do not run on Windows.
    GTEST_SKIP() << "/proc/self/mem and /dev/full are Linux's";
#endif
    OrvaneTest::TempDir dir;
    const std::string good = dir.write("good.tum", "1 0 0 0 0 0 0 1\n");
    const std::string out = (dir.path() / "out.txt").string();
    // Reading a process's memory at address 0 fails part way into the input.
    ProcessResult result = runConvert({"--from", "tum", "/proc/self/mem", out});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "orvane-convert: cannot read /proc/self/mem: Input/output error\n"
              "orvane-convert: nothing written to " +
                  out + "\n");
    // A failed read writes nothing, just as a refused record does.
    EXPECT_FALSE(std::filesystem::exists(out));
    // /dev/full opens but every write to it fails with ENOSPC.
    result = runConvert({"--from", "tum", good, "/dev/full"});
    EXPECT_EQ(result.status, 1);
    // A failed write gives only this line, with no "nothing written" line after it.
    EXPECT_EQ(result.err, "orvane-convert: cannot write /dev/full: No space left on device\n");
}

}  // namespace
