// A child process fed and drained at once, and every way it can end told apart.
#include "PlatformLib/ChildProcess.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

namespace {

using Kor::ChildProcess;

// Far more than a pipe holds both ways: a writer that did not read meanwhile would wait for
// `cat` while `cat` waits for it.
TEST(ChildProcess, AnEchoOfMegabytesNeitherStallsNorLosesAByte) {
    std::string input;
    for (int k = 0; input.size() < 8u << 20; ++k) {
        input += std::to_string(k) + (k % 7 == 0 ? "\n" : " ");
    }
    ChildProcess cat;
    ASSERT_TRUE(cat.start("/bin/sh", {"-c", "cat; echo done >&2"})) << cat.error();
    ASSERT_TRUE(cat.write(input.substr(0, 12345))) << cat.error();
    ASSERT_TRUE(cat.write(input.substr(12345))) << cat.error();
    ASSERT_TRUE(cat.finish()) << cat.error();
    EXPECT_EQ(cat.output().size(), input.size());
    EXPECT_TRUE(cat.output() == input);
    EXPECT_EQ(cat.errorOutput(), "done\n");
}

TEST(ChildProcess, AFailureSaysHowTheChildEndedAndKeepsWhatItSaid) {
    struct Case {
        std::string script;
        std::string error;
    };
    for (const Case& c :
         {Case{"echo out; echo why >&2; exit 3", "/bin/sh ended with exit status 3"},
          Case{"echo out; echo why >&2; kill -9 $$", "/bin/sh was ended by signal 9"}}) {
        ChildProcess child;
        ASSERT_TRUE(child.start("/bin/sh", {"-c", c.script}));
        EXPECT_FALSE(child.finish());
        EXPECT_EQ(child.error(), c.error);
        EXPECT_EQ(child.output(), "out\n");
        EXPECT_EQ(child.errorOutput(), "why\n");
    }
    ChildProcess missing;
    EXPECT_FALSE(missing.start("/nonexistent/program", {}));
    EXPECT_EQ(missing.error(), "cannot start /nonexistent/program: No such file or directory");
    EXPECT_FALSE(missing.finish());
}

// A child that stops reading is a failed write, not SIGPIPE ending us; one that writes without
// end is stopped at the limit; the start of an endless standard error is kept.
TEST(ChildProcess, ChildrenThatStopReadingOrNeverStopWritingEndTheRun) {
    ChildProcess deaf;
    ASSERT_TRUE(deaf.start("/bin/sh", {"-c", "exec 0<&-; echo gone >&2"}));
    EXPECT_FALSE(deaf.write(std::string(4u << 20, 'x')));
    EXPECT_EQ(deaf.error(), "/bin/sh stopped reading its input");
    EXPECT_FALSE(deaf.finish());
    EXPECT_EQ(deaf.error(), "/bin/sh stopped reading its input");
    EXPECT_EQ(deaf.errorOutput(), "gone\n");

    Kor::ChildOptions limited;
    limited.outputLimit = 1 << 20;
    ChildProcess endless;
    ASSERT_TRUE(endless.start("/bin/sh", {"-c", "yes >&2 & exec yes"}, limited));
    EXPECT_FALSE(endless.finish());
    EXPECT_EQ(endless.error(), "/bin/sh wrote more than 1048576 bytes");
    EXPECT_LE(endless.output().size(), 1u << 20);
    EXPECT_LE(endless.errorOutput().size(), Kor::kChildErrorOutputKept);
}

// With SIGCHLD ignored the system would reap the child and its exit status would be lost.
TEST(ChildProcess, TheExitStatusIsLearntWhenALauncherLeftChildSignalsIgnored) {
    struct sigaction before {};
    ::sigaction(SIGCHLD, nullptr, &before);
    ::signal(SIGCHLD, SIG_IGN);
    ChildProcess child;
    ASSERT_TRUE(child.start("/bin/sh", {"-c", "exit 4"}));
    EXPECT_FALSE(child.finish());
    EXPECT_EQ(child.error(), "/bin/sh ended with exit status 4");
    ::sigaction(SIGCHLD, &before, nullptr);
}

TEST(ChildProcess, ExecutablesAreFoundOnThePathByNameOnly) {
    EXPECT_NE(Kor::FindExecutable("sh"), "");
    EXPECT_EQ(Kor::FindExecutable("bin/sh"), "");
    EXPECT_EQ(Kor::FindExecutable("no-such-program-here"), "");
    EXPECT_EQ(Kor::FindExecutable(""), "");
}

}  // namespace
