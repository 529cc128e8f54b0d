// An output file on either system: replaced only by a commit and then whole, a device written in
// place, and a destination that cannot be written refused with the system's reason.
#include "PlatformLib/OutputFile.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "PlatformLib/Process.h"
#include "tests/support/TempDir.h"

namespace {

using Kor::OutputFile;
namespace fs = std::filesystem;

#ifdef _WIN32
// These are Windows system error codes, and errno values on POSIX; systemText turns either one
// into the text expected in the messages.
constexpr int kPathNotFound = 3;  // ERROR_PATH_NOT_FOUND
constexpr int kAccessDenied = 5;  // ERROR_ACCESS_DENIED
constexpr const char* kDevice = "NUL";
#else
constexpr int kPathNotFound = ENOENT;
constexpr int kAccessDenied = EACCES;
constexpr const char* kDevice = "/dev/null";
#endif

// SystemErrorText fills the 256-byte buffer, and its result is used as the length of the text.
std::string systemText(int code) {
    char text[256];
    return std::string(text, Kor::SystemErrorText(code, text, sizeof text));
}

// Counts all entries, so a temporary file left after a commit shows as one more.
std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(OutputFile, ACommitMakesANewFileOrReplacesTheOldOneWhole) {
    OrvaneTest::TempDir dir;
    const std::string path = dir.write("out.txt", "earlier poses, more of them than now");
    const std::string fresh = (dir.path() / "fresh.txt").string();
    // The first path already holds longer content and the second does not exist, so the
    // replacement must neither keep the old tail nor need a file already there.
    for (const std::string& output : {path, fresh}) {
        const std::string before = OrvaneTest::readFile(output);
        OutputFile file;
        ASSERT_TRUE(file.open(output)) << file.error();
        EXPECT_FALSE(file.writesInPlace());
        ASSERT_TRUE(file.write("new\n"));
        ASSERT_TRUE(file.write("poses"));
        EXPECT_EQ(OrvaneTest::readFile(output), before);  // nothing visible before the commit
        ASSERT_TRUE(file.commit()) << file.error();
        EXPECT_EQ(OrvaneTest::readFile(output), "new\nposes");  // byte for byte, no CR
    }
    EXPECT_EQ(entriesIn(dir.path()), 2u);  // no temporary file left
}

TEST(OutputFile, TheLongestNameAFolderHoldsCanBeWritten) {
    OrvaneTest::TempDir dir;
    // 255 bytes on Linux, 255 UTF-16 units on Windows.
    const std::string output = (dir.path() / std::string(255, 'n')).string();
    OutputFile file;
    ASSERT_TRUE(file.open(output)) << file.error();
    ASSERT_TRUE(file.write("poses"));
    // The commit must put the data under the full 255-character name.
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(OrvaneTest::readFile(output), "poses");
}

TEST(OutputFile, ADeviceIsWrittenInPlace) {
    OutputFile file;
    ASSERT_TRUE(file.open(kDevice)) << file.error();
    // Unlike the regular files above, the device reports in-place writing, and its commit still
    // succeeds.
    EXPECT_TRUE(file.writesInPlace());
    ASSERT_TRUE(file.write("poses"));
    EXPECT_TRUE(file.commit()) << file.error();
}

TEST(OutputFile, AMissingFolderOrAFolderInTheWayIsRefused) {
    OrvaneTest::TempDir dir;
    const std::string missing = (dir.path() / "no" / "out.txt").string();
    OutputFile output;
    EXPECT_FALSE(output.open(missing));
    // A missing folder fails at creation with the path-not-found text. A folder given as the
    // output fails as a write, and its expected text comes from strerror(EISDIR) on both systems.
    EXPECT_EQ(output.error(), "cannot create " + missing + ": " + systemText(kPathNotFound));
    OutputFile folder;
    EXPECT_FALSE(folder.open(dir.path().string()));
    EXPECT_EQ(folder.error(), "cannot write " + dir.path().string() + ": " + std::strerror(EISDIR));
}

TEST(OutputFile, AReadOnlyFileIsRefusedAndLeftAsItWas) {
#ifndef _WIN32
    // Skipped for root, because permission bits would not stop its writes.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write a read-only file";
    }
#endif
    OrvaneTest::TempDir dir;
    const std::string readOnly = dir.write("kept.txt", "earlier");
    // Only the owner and group read bits are left, with no write bit.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    OutputFile kept;
    EXPECT_FALSE(kept.open(readOnly));
    EXPECT_EQ(kept.error(), "cannot write " + readOnly + ": " + systemText(kAccessDenied));
    EXPECT_EQ(OrvaneTest::readFile(readOnly), "earlier");
    // Still one entry, so the refused open left no temporary file.
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    // Windows removes no read-only file, also not with its folder.
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
