/*
 * Reads a file through a C-runtime descriptor opened by its UTF-8 name converted to UTF-16. "-"
 * uses descriptor 0 in binary mode and is not owned.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "PlatformLib/InputFile.h"
#include "PlatformLib/WideText.h"

namespace Kor {

InputFile::InputFile(const std::string& path) {
    if (path == "-") {
        ReadStandardInputAsBytes();
        // Descriptor 0 is the C runtime's standard input; it is not closed.
        mFd = 0;
        return;
    }
    const std::wstring wide = Utf8ToWide(path);
    // The C runtime refuses a folder as a file it may not read (EACCES).
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    // Only an existing folder is refused here; a missing path reaches _wopen, which sets errno.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return;
    }
    // _O_BINARY leaves CR LF as it is, and _O_NOINHERIT keeps the descriptor out of child
    // processes.
    mFd = ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    mOwned = mFd >= 0;
}

InputFile::~InputFile() {
    if (mOwned) {
        ::_close(mFd);
    }
}

long InputFile::read(char* into, std::size_t capacity) {
    // _read takes an unsigned count and returns an int, so larger requests are cut to INT_MAX and
    // return fewer bytes.
    const auto count = static_cast<unsigned>(std::min<std::size_t>(capacity, INT_MAX));
    return ::_read(mFd, into, count);
}

void ReadStandardInputAsBytes() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
}

}  // namespace Kor
