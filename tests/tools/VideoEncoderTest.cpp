// What end-to-end runs cannot make happen: ffmpeg's exit status lost to an ignored SIGCHLD.
#include "tools/orvane-record/VideoEncoder.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

namespace {

using OrvaneRecord::VideoEncoder;

TEST(VideoEncoder, AnEncoderWhoseFateIsUnknownHasFailed) {
    // With SIGCHLD ignored the system reaps the child, and waiting for it finds none.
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
    EXPECT_EQ(error, "cannot learn whether ffmpeg made take.mp4: No child processes");
}

}  // namespace
