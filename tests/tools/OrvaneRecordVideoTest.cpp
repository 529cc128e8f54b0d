// orvane-record.exe making videos through a stand-in ffmpeg.exe (StandInFfmpeg.cpp), fed by
// this test as Orvane feeds the named pipe: ffmpeg is found on PATH or named with --ffmpeg, its
// arguments arrive intact, every byte of every frame reaches it, and its failure is the
// recording's failure.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "OpenGlLib/FrameStreamFormat.h"
#include "OpenGlLib/PipeTransport.h"
#include "PlatformLib/Utf8Path.h"
#include "tests/support/Platform.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tools/orvane-record/VideoEncoder.h"

namespace {

namespace fs = std::filesystem;
using OrvaneTest::ProcessResult;

std::string standIn() {
    return Kor::PathToUtf8(fs::absolute(Kor::PathFromUtf8(STAND_IN_FFMPEG)));
}

// Runs orvane-record on its own thread so that the caller can feed the pipe while the recorder
// waits on it; get() on the result blocks until the process ends. The lambda captures the
// arguments by copy, so it outlives the caller's vector.
std::future<ProcessResult> startRecorder(std::vector<std::string> arguments,
                                         const OrvaneTest::ProcessOptions& options) {
    arguments.insert(arguments.begin(), ORVANE_RECORD_EXE);
    return std::async(std::launch::async,
                      [=] { return OrvaneTest::runProcess(arguments, options); });
}

// One recording as Orvane writes it, once the recorder serves the pipe.
void feed(uint32_t width, uint32_t height, int frames) {
    auto transport = Kor::MakeSystemPipeTransport(Kor::RecordingPipePath());
    Kor::PipeOpenResult opened = transport->Open();
    // The recorder makes the pipe only some time after it starts, so opening is retried every 10
    // ms, up to 3000 times (about 30 s), before the assertion gives up.
    for (int tries = 0; opened.status != Kor::PipeOpenStatus::Opened && tries < 3000; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        opened = transport->Open();
    }
    ASSERT_EQ(opened.status, Kor::PipeOpenStatus::Opened) << opened.error;
    ASSERT_EQ(transport->SetWriteMode(opened.handle), 0u);
    // The header goes first, as its own message naming the format and frame size, and the frames
    // follow it.
    const auto header = Kor::EncodeFrameStreamHeader({Kor::kFrameStreamFormat, width, height});
    std::vector<std::vector<uint8_t>> messages = {{header.begin(), header.end()}};
    for (int k = 0; k < frames; ++k) {
        // Each frame is FrameBytes(width, height) bytes, all set to the frame's index, so frame 0
        // is zeros and frame 1 is ones.
        messages.emplace_back(Kor::FrameBytes(width, height), static_cast<uint8_t>(k));
    }
    for (const auto& message : messages) {
        const Kor::PipeWriteResult wrote =
            transport->Write(opened.handle, message.data(), message.size());
        EXPECT_EQ(wrote.status, Kor::PipeWriteStatus::Wrote) << wrote.error;
    }
    transport->Close(opened.handle);
}

TEST(OrvaneRecordVideo, FfmpegGetsItsArgumentsIntactAndEveryByteAndItsFailureFailsTheRecording) {
    OrvaneTest::TempDir dir;
    fs::create_directory(dir.path() / "no ffmpeg here");
    const std::string take = Kor::PathToUtf8(dir.path() / "my take.mp4");
    OrvaneTest::ProcessOptions onPath;
    // PATH entries are split on ';', and the second entry is in double quotes, which the search
    // has to strip before looking in that folder.
    onPath.setEnv = {{"PATH", Kor::PathToUtf8(dir.path() / "no ffmpeg here") + ";\"" +
                                  Kor::PathToUtf8(fs::path(standIn()).parent_path()) + "\""}};
    auto recorder = startRecorder({"--frames", "2", "--video", take}, onPath);
    feed(5, 3, 2);
    const ProcessResult recorded = recorder.get();
    EXPECT_EQ(recorded.status, 0) << recorded.err;
    // The name has a blank and, after "file:", a drive's colon; the filter has more colons.
    std::string expected;
    for (const std::string& argument : OrvaneRecord::FfmpegArguments("file:" + take, 5, 3)) {
        expected += argument + "\n";
    }
    // Two frames of 5 by 3 pixels at 3 bytes each give 2 * 5 * 3 * 3 = 90 bytes, and the stream
    // header is not counted.
    EXPECT_EQ(OrvaneTest::readFile(Kor::PathFromUtf8(take)),
              expected + "bytes " + std::to_string(2 * 5 * 3 * 3) + "\n");

    // Named with --ffmpeg, from a folder with a blank, and failing.
    const fs::path named = dir.path() / "tools dir" / "ffmpeg.exe";
    fs::create_directory(named.parent_path());
    fs::copy_file(Kor::PathFromUtf8(standIn()), named);
    OrvaneTest::ProcessOptions failing;
    failing.setEnv = {{"STAND_IN_FFMPEG_STATUS", "3"}};
    const std::string second = Kor::PathToUtf8(dir.path() / "second.mp4");
    recorder = startRecorder(
        {"--frames", "1", "--ffmpeg", Kor::PathToUtf8(named), "--video", second}, failing);
    feed(4, 2, 1);
    const ProcessResult failed = recorder.get();
    // Whatever ffmpeg's status, the recorder ends with 1 and names that status in its message.
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find(OrvaneTest::textMode("orvane-record: ffmpeg could not make " +
                                                   second + " (exit status 3)\n")),
              std::string::npos)
        << failed.err;
    EXPECT_NE(OrvaneTest::readFile(Kor::PathFromUtf8(second)).find("bytes 24\n"),
              std::string::npos);
}

TEST(OrvaneRecordVideo, WithoutFfmpegAVideoIsRefusedBeforeThePipeIsMade) {
    OrvaneTest::TempDir dir;
    const std::string take = Kor::PathToUtf8(dir.path() / "take.mp4");
    const std::string missing = Kor::PathToUtf8(dir.path() / "ffmpeg.exe");
    OrvaneTest::ProcessOptions withoutFfmpeg;
    // PATH holds only the temporary folder, where there is no ffmpeg.exe, and the second case's
    // --ffmpeg names a file that is never made.
    withoutFfmpeg.setEnv = {{"PATH", Kor::PathToUtf8(dir.path())}};
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"--video", take}, std::string("orvane-record: ") + OrvaneRecord::kFfmpegNotFound + "\n"},
        {{"--ffmpeg", missing, "--video", take},
         "orvane-record: --ffmpeg " + missing + ": there is no program of that name\n"},
    };
    for (const auto& c : cases) {
        // No pipe is fed here, so get() returns only if the recorder refuses before waiting on the
        // pipe; the whole error text must match.
        const ProcessResult result = startRecorder(c.arguments, withoutFfmpeg).get();
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, OrvaneTest::textMode(c.err));
    }
}

}  // namespace
