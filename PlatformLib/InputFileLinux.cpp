/*
 * Reads a file through a POSIX descriptor. "-" borrows descriptor 0 without owning it, so the
 * destructor closes only files it opened itself.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "PlatformLib/InputFile.h"

namespace Kor {

InputFile::InputFile(const std::string& path) {
    if (path == "-") {
        mFd = STDIN_FILENO;
        return;
    }
    mFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // On a failed open, errno keeps open's reason.
    mOwned = mFd >= 0;
    struct stat status;
    // A folder opens for reading; its read would fail with a less clear message.
    if (mOwned && ::fstat(mFd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(mFd);
        mFd = -1;
        mOwned = false;
        // Set after close() so that close cannot overwrite it.
        errno = EISDIR;
    }
}

InputFile::~InputFile() {
    if (mOwned) {
        ::close(mFd);
    }
}

long InputFile::read(char* into, std::size_t capacity) {
    while (true) {
        const ssize_t got = ::read(mFd, into, capacity);
        // Only EINTR repeats the read. End of file (0) and other errors go back to the caller.
        if (got >= 0 || errno != EINTR) {
            return static_cast<long>(got);
        }
    }
}

void ReadStandardInputAsBytes() {}

}  // namespace Kor
