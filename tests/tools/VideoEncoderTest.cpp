// ffmpeg's exit status is learnt even when the recorder was started with SIGCHLD ignored, where
// the system would reap the child itself.
#include "tools/orvane-record/VideoEncoder.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

namespace {

using OrvaneRecord::VideoEncoder;

TEST(VideoEncoder, AFailedEncoderIsAFailureEvenWithSigchldIgnored) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
    VideoEncoder encoder;
    std::string error;
    const bool started = encoder.Start("/bin/false", "take.mp4", 2, 2, error);
    const bool finished = started && encoder.Finish(error);
    ::sigaction(SIGCHLD, &previous, nullptr);

    ASSERT_TRUE(started) << error;
    EXPECT_FALSE(finished);
    EXPECT_EQ(error, "ffmpeg could not make take.mp4 (exit status 1)");
}

}  // namespace
