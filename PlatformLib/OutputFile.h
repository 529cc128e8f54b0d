#pragma once
// A file written whole or not at all.
//
// A regular file (or a new one) is written under a temporary name in the same folder and
// renamed over the output by commit(), so that a write that fails part way, or a full disk,
// leaves what was there before and no cut file that passes for a whole one. The file is synced
// before the rename (and on Linux the folder after it), so that a power loss leaves the old file
// or the new one, never an empty one. Ctrl+C, SIGTERM or a closed terminal (a closed console on
// Windows) remove the temporary file before the process ends. Standard output ("-") and paths
// that are not regular files (/dev/null, a FIFO; NUL or CON on Windows) are written in place,
// byte for byte. Through a symbolic link the file it names is written (made when it does not
// exist yet on Linux); a file that is replaced keeps its permissions (on Windows its attributes
// and security, as ReplaceFileW keeps them), and one the user may not write is refused.

#include <filesystem>
#include <string>
#include <string_view>

namespace Kor {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // discards what commit() did not keep
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False, with the reason in error(), when the output cannot be written.
    bool open(const std::string& path);
    bool write(std::string_view bytes);
    // Makes the output the new file. False, with the reason, when that fails; nothing then
    // replaced the earlier file.
    bool commit();
    // Removes the temporary file; the earlier file stays as it was.
    void discard();

    const std::string& error() const { return mError; }
    // True for standard output and paths that are not regular files: what was written there
    // stays, even when the write fails.
    bool writesInPlace() const { return mInPlace; }

private:
    void fail(const std::string& what);

#if defined(_WIN32)
    void* mHandle = nullptr;  // the HANDLE written to
    bool mOwnsHandle = false;
#else
    int mFd = -1;
    bool mOwnsFd = false;
#endif
    bool mInPlace = false;
    int mCleanupSlot = -1;             // where the stop handlers find the temporary file's name
    std::string mPath;                 // as given, for messages
    std::filesystem::path mTarget;     // the file the temporary one replaces
    std::filesystem::path mTemporary;  // empty when written in place
    std::string mError;
};

}  // namespace Kor
