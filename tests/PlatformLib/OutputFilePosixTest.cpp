// What an output file does with POSIX's own things: permission bits, symbolic links and the
// stop signals.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "PlatformLib/OutputFile.h"
#include "tests/support/TempDir.h"

namespace {

using Kor::OutputFile;
namespace fs = std::filesystem;

// Counts every entry in the folder, files and subfolders alike, so a temporary file left behind
// raises the count.
std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(OutputFile, AReplacedFileKeepsItsPermissionsAndANewOneHasTheUmasks) {
    OrvaneTest::TempDir dir;
    const std::string path = dir.write("out.txt", "earlier");
    const std::string fresh = (dir.path() / "fresh.txt").string();
    ::chmod(path.c_str(), 0640);
    // A known umask makes a new file's bits predictable: 022 clears the group and other write
    // bits, so the fresh file is expected at 0644, unlike the replaced file's 0640; the old mask
    // is put back after the loop.
    const mode_t previousMask = ::umask(022);
    for (const std::string& output : {path, fresh}) {
        OutputFile file;
        ASSERT_TRUE(file.open(output));
        ASSERT_TRUE(file.write("new poses"));
        ASSERT_TRUE(file.commit());
    }
    ::umask(previousMask);
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // Masking with 0777 drops the file-type bits and compares only the permissions.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST(OutputFile, ThroughALinkTheFileItNamesIsWrittenEvenWhenItIsNotThereYet) {
    OrvaneTest::TempDir dir;
    const std::string target = dir.write("target.txt", "earlier");
    fs::create_directory(dir.path() / "sub");
    // Relative to the link's own folder, not to the working directory.
    fs::create_symlink("target.txt", dir.path() / "link.txt");
    // The link is resolved from sub, so ../later.txt names a file in the temporary folder that
    // does not exist yet, and writing through the link must create it there.
    fs::create_symlink("../later.txt", dir.path() / "sub" / "dangling.txt");
    for (const fs::path& link : {dir.path() / "link.txt", dir.path() / "sub" / "dangling.txt"}) {
        OutputFile output;
        ASSERT_TRUE(output.open(link.string()));
        ASSERT_TRUE(output.write("new"));
        ASSERT_TRUE(output.commit());
        // The link itself stays a link; only the file it names was replaced.
        EXPECT_TRUE(fs::is_symlink(link));
    }
    EXPECT_EQ(OrvaneTest::readFile(target), "new");
    EXPECT_EQ(OrvaneTest::readFile((dir.path() / "later.txt").string()), "new");
}

TEST(OutputFile, AStopSignalRemovesTheTemporaryFileAndEndsTheProcessAsTheSignalWould) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        OrvaneTest::TempDir dir;
        // Each signal gets its own child, because the signal ends the process that raises it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OutputFile file;
            // The signal is raised after a write and before any commit. _exit(3) runs only if open
            // or write failed, and the WIFSIGNALED check below then fails.
            if (file.open((dir.path() / "out.txt").string()) && file.write("partial")) {
                ::raise(signal);
            }
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        // No entries at all: the temporary file was removed, and out.txt was never made.
        EXPECT_EQ(entriesIn(dir.path()), 0u);
    }
}

}  // namespace
