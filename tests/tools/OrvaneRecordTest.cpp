// orvane-record end to end: the real tool reading its FIFO, fed by this test (segments,
// stops, Ctrl+C) and by the real orvane on a private X server (PNG files equal to the window,
// a video).
#include <fcntl.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include "PlatformLib/ChildProcess.h"

#include <cerrno>
#include <filesystem>
#include <future>
#include <string>

#include "OpenGlLib/FrameStreamFormat.h"
#include "tests/support/PngImage.h"
#include "tests/support/Process.h"
#include "tests/support/RecordedFrame.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"
#include "tools/orvane-record/VideoEncoder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using OrvaneTest::ProcessResult;
using OrvaneTest::WindowImage;

// A header starts each connection; the tests send one after every connect.
std::string header(uint32_t width, uint32_t height) {
    const auto bytes = Kor::EncodeFrameStreamHeader({Kor::kFrameStreamFormat, width, height});
    return std::string(bytes.begin(), bytes.end());
}

// Byte i is (i*29 + seed*71) % 256, so seed 1 begins 71, 100, 129: each seed gives its own
// picture, and a saved PNG shows which frame it came from.
std::string frame(uint32_t width, uint32_t height, int seed) {
    std::string bytes(Kor::FrameBytes(width, height), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 29 + static_cast<size_t>(seed) * 71) % 256);
    }
    return bytes;
}

// How the tool is started, beyond its arguments.
struct Launch {
    std::vector<std::pair<std::string, std::string>> env;  // added or replaced
    std::string workingDirectory;                          // empty: the test's own
    bool ignoringSigchld = false;                          // as some launchers and scripts leave it
};

// The tool running in the background with its pipe in `dir`.
class Recorder {
public:
    // The tool gets dir as XDG_RUNTIME_DIR, and the tests expect its pipe at dir/gk_pipe, so each
    // test has a pipe of its own.
    Recorder(const OrvaneTest::TempDir& dir, std::vector<std::string> arguments,
             const Launch& launch = {})
        : fifo((dir.path() / "gk_pipe").string()) {
        ::signal(SIGPIPE, SIG_IGN);  // the tool may leave while we write
        OrvaneTest::ProcessOptions options;
        options.setEnv = {{"XDG_RUNTIME_DIR", dir.path().string()}};
        options.setEnv.insert(options.setEnv.end(), launch.env.begin(), launch.env.end());
        options.workingDirectory = launch.workingDirectory;
        options.timeout = 120s;
        // The constructor blocks on this promise until runProcess reports the child's id, so pid
        // is set before any test signals it.
        std::promise<int> started;
        options.started = [&](int id) { started.set_value(id); };
        arguments.insert(arguments.begin(), ORVANE_RECORD_EXE);
        // bash passes the words after the script as $0 and $@, so the tool gets its own arguments
        // unchanged.
        if (launch.ignoringSigchld) {
            // An ignored signal stays ignored across exec; the pid stays the tool's.
            arguments.insert(arguments.begin(),
                             {"/bin/bash", "-c", "trap '' CHLD; exec \"$0\" \"$@\""});
        }
        // The tool runs on another thread so the test can feed its pipe while runProcess waits for
        // it.
        mRun = std::async(std::launch::async,
                          [=] { return OrvaneTest::runProcess(arguments, options); });
        pid = started.get_future().get();
    }
    // Blocks until the tool exits; a future gives its value once, so each Recorder's result is
    // taken only once.
    ProcessResult result() { return mRun.get(); }

    // A writer's end of the pipe once the tool reads it, as Orvane opens it; -1 when none came.
    int connect() {
        // Opening a FIFO for writing with O_NONBLOCK fails while no reader has it open, and before
        // the FIFO exists, so the first success means the tool is reading; clearing O_NONBLOCK
        // afterwards makes later writes block as usual, while O_CLOEXEC, a descriptor flag, stays.
        int fd = -1;
        OrvaneTest::waitFor([&] {
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return fd >= 0;
        });
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, 0);
        }
        return fd;
    }

    const std::string fifo;
    int pid = -1;

private:
    std::future<ProcessResult> mRun;
};

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A reader that left makes write fail with EPIPE rather than kill the test, since SIGPIPE
        // is ignored; that and a zero write return false.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Until the reader has taken every byte written so far.
bool drained(int fd) {
    // FIONREAD on the writer's end gives the bytes still in the pipe; zero means the tool has read
    // everything.
    return OrvaneTest::waitFor([&] {
        int unread = 0;
        return ::ioctl(fd, FIONREAD, &unread) == 0 && unread == 0;
    });
}

// An empty result means ffmpeg was found and the test can run.
std::string ffmpegOrSkipReason() {
    return Kor::FindExecutable("ffmpeg").empty()
               ? "ffmpeg is not installed (scripts/setup.sh installs it); videos are not tested"
               : "";
}

// "width,height,frames" of a video's first stream.
std::string probe(const std::string& video) {
    // -count_frames makes ffprobe decode the stream to count nb_read_frames, and csv=p=0 prints
    // the three values on one line without a section name.
    const ProcessResult probed = OrvaneTest::runProcess(
        {Kor::FindExecutable("ffprobe"), "-v", "error", "-count_frames", "-select_streams", "v:0",
         "-show_entries", "stream=width,height,nb_read_frames", "-of", "csv=p=0", video});
    return probed.out;
}

TEST(OrvaneRecord, EachConnectionIsASegmentAndTheFrameLimitEndsTheRecording) {
    OrvaneTest::TempDir dir;
    const std::string shots = (dir.path() / "shots").string();
    Recorder recorder(dir, {"--frames", "3", "--png", shots});
    int fd = recorder.connect();
    ASSERT_GE(fd, 0);
    // A frame cut short by a writer that went away is left out.
    EXPECT_TRUE(writeAll(
        fd, header(4, 3) + frame(4, 3, 1) + frame(4, 3, 2) + frame(4, 3, 3).substr(0, 20)));
    // The cut frame must reach the tool before the connection ends, or it could not be counted as
    // left out.
    EXPECT_TRUE(drained(fd));
    ::close(fd);
    // The tool notices the end of the connection at once; give it time to open the next one,
    // since a writer that comes back before that would continue the old connection.
    std::this_thread::sleep_for(300ms);
    fd = recorder.connect();
    ASSERT_GE(fd, 0);
    // The result is not checked: the tool may stop after the third frame, before taking all of
    // this.
    writeAll(fd, header(5, 2) + frame(5, 2, 4) + frame(5, 2, 5));
    const ProcessResult result = recorder.result();
    ::close(fd);

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("orvane-record: 3 frames in 2 segments, PNG files in " + shots +
                              " (1 frame cut short left out)\n"),
              std::string::npos)
        << result.err;
    // Frames 1 and 2 of the 4 by 3 connection and frame 4, the first of the 5 by 2 one, make the
    // limit of 3; frame 5 is never saved, hence the seeds 1, 2 and 4 below.
    const struct {
        const char* name;
        uint32_t width, height;
        int seed;
    } expected[] = {{"frame_000001.png", 4, 3, 1},
                    {"frame_000002.png", 4, 3, 2},
                    {"frame_000003.png", 5, 2, 4}};
    for (const auto& e : expected) {
        const WindowImage written = OrvaneTest::readPng(shots + "/" + e.name);
        const WindowImage sent =
            OrvaneTest::imageOfRecordedFrame(static_cast<int>(e.width), static_cast<int>(e.height),
                                             frame(e.width, e.height, e.seed));
        EXPECT_EQ(written.width, sent.width) << e.name;
        EXPECT_EQ(written.pixels, sent.pixels) << e.name;
    }
    EXPECT_FALSE(fs::exists(shots + "/frame_000004.png"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(recorder.fifo)));  // the tool removed its FIFO
}

TEST(OrvaneRecord, WithoutALimitTheRecordingEndsWhenTheWriterStops) {
    OrvaneTest::TempDir dir;
    Recorder recorder(dir, {"--png", dir.path().string()});
    const int fd = recorder.connect();
    ASSERT_GE(fd, 0);
    // With no --frames the close of the only connection ends the recording: two frames, two files.
    writeAll(fd, header(2, 2) + frame(2, 2, 1) + frame(2, 2, 2));
    ::close(fd);
    const ProcessResult result = recorder.result();
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "frame_000002.png"));
    EXPECT_FALSE(fs::exists(dir.path() / "frame_000003.png"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(recorder.fifo)));
}

TEST(OrvaneRecord, CtrlCWhileWaitingEndsCleanlyAndRemovesThePipe) {
    OrvaneTest::TempDir dir;
    Recorder recorder(dir, {"--png", dir.path().string()});
    // The signal comes only once the FIFO exists, so the tool is already waiting for a writer.
    ASSERT_TRUE(OrvaneTest::waitFor([&] { return fs::exists(recorder.fifo); }));
    ::kill(recorder.pid, SIGINT);
    const ProcessResult result = recorder.result();
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("orvane-record: 0 frames in 0 segments\n"), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(recorder.fifo)));
}

TEST(OrvaneRecord, WhatIsAlreadyAtThePipesNameIsLeftAlone) {
    OrvaneTest::TempDir dir;
    // A regular file takes the pipe's name before the tool starts; it must fail with status 1 and
    // leave the file's contents untouched.
    const std::string path = dir.write("gk_pipe", "not a pipe");
    Recorder recorder(dir, {"--png", dir.path().string()});
    const ProcessResult result = recorder.result();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "orvane-record: " + path +
                              " already exists: another orvane-record may be recording; if none "
                              "is, remove it\n");
    EXPECT_EQ(OrvaneTest::readFile(path), "not a pipe");
}

TEST(OrvaneRecord, AVideoWithoutFfmpegIsRefusedBeforeAnythingIsMade) {
    OrvaneTest::TempDir dir;
    Launch withoutFfmpeg;
    // A PATH of one missing folder hides ffmpeg from the tool.
    withoutFfmpeg.env = {{"PATH", "/nonexistent"}};
    Recorder recorder(dir, {"--video", (dir.path() / "take.mp4").string()}, withoutFfmpeg);
    const ProcessResult result = recorder.result();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "orvane-record: --video needs ffmpeg, which is not installed (on Debian: apt-get "
              "install ffmpeg); --png works without it\n");
    // No FIFO is left behind by the refusal.
    EXPECT_FALSE(fs::exists(fs::symlink_status(recorder.fifo)));

    // Named with --ffmpeg, a program that does not exist is refused with its own message.
    Recorder named(dir, {"--ffmpeg", "/nonexistent/ffmpeg", "--video", "take.mp4"});
    EXPECT_EQ(named.result().err,
              "orvane-record: --ffmpeg /nonexistent/ffmpeg: there is no program of that name\n");
}

TEST(OrvaneRecord, CtrlCFinishesTheVideoOfWhatCameSoFar) {
    if (const std::string reason = ffmpegOrSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    OrvaneTest::TempDir dir;
    const std::string video = (dir.path() / "take.mp4").string();
    // Named with --ffmpeg, so not looked for in PATH.
    Launch withoutPath;
    withoutPath.env = {{"PATH", "/nonexistent"}};
    // --frames 100 is far above the two frames sent, so only SIGINT can end this recording.
    Recorder recorder(
        dir, {"--frames", "100", "--ffmpeg", Kor::FindExecutable("ffmpeg"), "--video", video},
        withoutPath);
    const int fd = recorder.connect();
    ASSERT_GE(fd, 0);
    writeAll(fd, header(5, 3) + frame(5, 3, 1) + frame(5, 3, 2));
    ASSERT_TRUE(drained(fd));  // the tool has both frames before it sees the signal
    ::kill(recorder.pid, SIGINT);
    const ProcessResult result = recorder.result();
    ::close(fd);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(probe(video), "6,4,2\n");  // odd sides padded to even ones
    EXPECT_FALSE(fs::exists(fs::symlink_status(recorder.fifo)));
}

TEST(OrvaneRecord, AVideoNameThatLooksLikeAProtocolOrAnOptionIsAFileInTheWorkingFolder) {
    if (const std::string reason = ffmpegOrSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    OrvaneTest::TempDir dir;
    Launch inDir;
    inDir.workingDirectory = dir.path().string();
    {
        // A second segment of another size goes to a file named after the user's name.
        Recorder recorder(dir, {"--frames", "3", "--video", "take:1.mp4"}, inDir);
        int fd = recorder.connect();
        ASSERT_GE(fd, 0);
        writeAll(fd, header(5, 3) + frame(5, 3, 1) + frame(5, 3, 2));
        ASSERT_TRUE(drained(fd));
        ::close(fd);
        std::this_thread::sleep_for(300ms);  // the tool opens the pipe again first
        fd = recorder.connect();
        ASSERT_GE(fd, 0);
        // This 4 by 2 frame is the third, which reaches the limit; its new size starts a second
        // file.
        writeAll(fd, header(4, 2) + frame(4, 2, 3));
        const ProcessResult result = recorder.result();
        ::close(fd);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("3 frames in 2 segments, video take:1.mp4, video take:1-2.mp4\n"),
                  std::string::npos)
            << result.err;
    }
    {
        // The = forms of the options are taken too; a name starting with "-" must stay a file name
        // rather than an option to ffmpeg.
        Recorder recorder(dir, {"--frames=2", "--video=-x.mp4"}, inDir);
        const int fd = recorder.connect();
        ASSERT_GE(fd, 0);
        writeAll(fd, header(5, 3) + frame(5, 3, 1) + frame(5, 3, 2));
        const ProcessResult result = recorder.result();
        ::close(fd);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("2 frames in 1 segment, video -x.mp4\n"), std::string::npos)
            << result.err;
    }
    // The "file:" prefix makes ffprobe read names with a colon as files; 5 by 3 is padded to 6 by
    // 4, while 4 by 2 is already even.
    EXPECT_EQ(probe("file:" + (dir.path() / "take:1.mp4").string()), "6,4,2\n");
    EXPECT_EQ(probe("file:" + (dir.path() / "take:1-2.mp4").string()), "4,2,1\n");
    EXPECT_EQ(probe("file:" + (dir.path() / "-x.mp4").string()), "6,4,2\n");
}

TEST(OrvaneRecord, StartedWithSigchldIgnoredAFailedVideoIsStillAFailure) {
    if (const std::string reason = ffmpegOrSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    OrvaneTest::TempDir dir;
    Launch launch;
    launch.workingDirectory = dir.path().string();
    // With SIGCHLD ignored, a child's exit status cannot be collected by waiting for it; the test
    // expects the tool to report ffmpeg's failure and exit 1 all the same.
    launch.ignoringSigchld = true;
    // ffmpeg cannot make a file in a folder that is not there.
    Recorder recorder(dir, {"--frames", "1", "--video", "missing/take.mp4"}, launch);
    const int fd = recorder.connect();
    ASSERT_GE(fd, 0);
    writeAll(fd, header(5, 3) + frame(5, 3, 1));
    const ProcessResult result = recorder.result();
    ::close(fd);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(
        result.err.find("orvane-record: ffmpeg could not make missing/take.mp4 (exit status "),
        std::string::npos)
        << result.err;
}

// The real program, copied beside a menu script that switches recording on as it starts.
class RecordOrvane : public ::testing::Test {
protected:
    // The copy in dir/bin has its menu beside it, which turns recording on from the start;
    // XDG_RUNTIME_DIR set to dir below lets the program and the Recorder meet at the same pipe.
    void SetUp() override {
        ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
        fs::create_directory(dir.path() / "bin");
        fs::copy_file(ORVANE_EXE, dir.path() / "bin/orvane");
        dir.write("bin/OrvaneMenu.cfg", "setint Orvane.RecordToPipe 1\n");
    }
    std::future<ProcessResult> startOrvane() {
        OrvaneTest::ProcessOptions options;
        options.setEnv = {{"DISPLAY", server.display()}, {"XDG_RUNTIME_DIR", dir.path().string()}};
        options.timeout = 120s;
        const std::string program = (dir.path() / "bin/orvane").string();
        // The program runs on its own thread so the test can wait for the recorder and then find
        // the window.
        return std::async(std::launch::async, [=] {
            return OrvaneTest::runProcess({program, ORVANE_SOURCE_DIR "/examples/figure_eight.txt"},
                                          options);
        });
    }

    OrvaneTest::XvfbServer server;
    OrvaneTest::TempDir dir;
};

TEST_F(RecordOrvane, NFramesBecomeNPngFilesEqualToTheWindow) {
    const std::string shots = (dir.path() / "shots").string();
    Recorder recorder(dir, {"--frames", "3", "--png", shots});
    auto orvane = startOrvane();
    // The recorder exits after its three frames while the program keeps running.
    const ProcessResult recorded = recorder.result();
    EXPECT_EQ(recorded.status, 0) << recorded.err;

    // The recorder has gone; the program goes on, without recording, and shows the same view.
    OrvaneTest::XSession x(server.display());
    const unsigned long window = x.waitForWindow("Orvane");
    ASSERT_NE(window, 0u);
    const WindowImage shown = x.capture(window);
    ASSERT_EQ(shown.width, 640);
    EXPECT_GT(shown.count({255, 0, 0}), 100);  // the figure eight
    for (const char* name : {"frame_000001.png", "frame_000002.png", "frame_000003.png"}) {
        // Each PNG equals the window captured after recording ended, so the view stays the same
        // from frame to frame.
        EXPECT_EQ(OrvaneTest::readPng(shots + "/" + name).pixels, shown.pixels) << name;
    }
    EXPECT_FALSE(fs::exists(shots + "/frame_000004.png"));

    x.sendDeleteWindow(window);
    const ProcessResult ran = orvane.get();
    EXPECT_EQ(ran.status, 0);
    // After the recorder has left, the program reports a failed write to the pipe once and goes
    // on.
    EXPECT_EQ(ran.out, "1 trajectories provided\n\nWriteFile to pipe failed. GLE=32\n");
}

TEST_F(RecordOrvane, AVideoIsMadeWhenFfmpegIsInstalled) {
    if (const std::string reason = ffmpegOrSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const std::string video = (dir.path() / "take.mp4").string();
    Recorder recorder(dir, {"--frames", "4", "--video", video});
    auto orvane = startOrvane();
    const ProcessResult recorded = recorder.result();
    EXPECT_EQ(recorded.status, 0) << recorded.err;
    // The video takes the window's 640 by 480 size, both even, and the four frames of the limit.
    EXPECT_EQ(probe(video), "640,480,4\n");

    OrvaneTest::XSession x(server.display());
    const unsigned long window = x.waitForWindow("Orvane");
    ASSERT_NE(window, 0u);
    x.sendDeleteWindow(window);
    EXPECT_EQ(orvane.get().status, 0);
}

}  // namespace
