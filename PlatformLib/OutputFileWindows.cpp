// Output files on Windows: the temporary file takes the output's place through ReplaceFileW,
// which keeps the replaced file's attributes and security, or MoveFileExW for a new file.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>

#include "PlatformLib/OutputFile.h"
#include "PlatformLib/Process.h"
#include "PlatformLib/Utf8Path.h"

namespace Kor {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The longest name a folder holds on the file systems Windows writes (NTFS, FAT, exFAT, ReFS),
// in UTF-16 units.
constexpr std::size_t kLongestName = 255;

std::string systemText(DWORD code) {
    char text[512];
    const size_t length = SystemErrorText(static_cast<int32_t>(code), text, sizeof text);
    return length > 0 ? std::string(text, length) : "error " + std::to_string(code);
}

// The path as the file calls take it: whole, and with the prefix that lifts the limit of
// MAX_PATH characters, since a long name in a deep folder passes it. Devices (\\.\NUL) and
// paths that have the prefix stay as they are.
std::wstring systemPath(const std::wstring& path) {
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (size == 0 || size >= full.size()) {
        return path;
    }
    full.resize(size);
    if (full.rfind(LR"(\\.\)", 0) == 0 || full.rfind(LR"(\\?\)", 0) == 0) {
        return full;
    }
    if (full.rfind(LR"(\\)", 0) == 0) {
        return LR"(\\?\UNC\)" + full.substr(2);
    }
    return LR"(\\?\)" + full;
}

// Temporary files that a stop from the console must not leave behind. The console runs its
// handlers on a thread of their own, so the handler may take the lock.
std::mutex gTemporariesLock;
std::map<int, std::wstring> gTemporaries;
int gNextSlot = 0;

BOOL WINAPI removeTemporaries(DWORD) {
    const std::lock_guard lock(gTemporariesLock);
    for (const auto& [slot, path] : gTemporaries) {
        // The file is open for sharing its deletion: it goes when the process has ended.
        ::DeleteFileW(path.c_str());
    }
    // The next handler, in the end the system's, ends the process as Ctrl+C would.
    return FALSE;
}

int claimCleanupSlot(const std::wstring& path) {
    static std::once_flag installed;
    std::call_once(installed, [] { ::SetConsoleCtrlHandler(removeTemporaries, TRUE); });
    const std::lock_guard lock(gTemporariesLock);
    gTemporaries.emplace(gNextSlot, path);
    return gNextSlot++;
}

void releaseCleanupSlot(int slot) {
    if (slot >= 0) {
        const std::lock_guard lock(gTemporariesLock);
        gTemporaries.erase(slot);
    }
}

// "." + the name + "." + six random letters beside the target, the name cut (never inside a
// surrogate pair) so that the whole stays within the longest name a folder holds.
std::wstring temporaryName(const std::wstring& target, std::mt19937_64& random) {
    constexpr std::size_t kAround = 1 + 7;
    const std::size_t slash = target.find_last_of(L'\\');
    std::wstring name = target.substr(slash + 1);
    if (name.size() + kAround > kLongestName) {
        name.resize(kLongestName - kAround);
        if (IS_HIGH_SURROGATE(name.back())) {
            name.pop_back();
        }
    }
    static constexpr wchar_t kLetters[] =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::wstring suffix = L".";
    for (int k = 0; k < 6; ++k) {
        suffix += kLetters[random() % (std::size(kLetters) - 1)];
    }
    return target.substr(0, slash + 1) + L"." + name + suffix;
}

// The file a disk path leads to, through symbolic links and junctions, as its handle names it.
std::wstring finalPath(HANDLE file, const std::wstring& path) {
    std::wstring final(32768, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(
        file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (length == 0 || length >= final.size()) {
        return path;
    }
    final.resize(length);
    return final;
}

}  // namespace

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail(const std::string& what) {
    mError = what + ": " + systemText(::GetLastError());
}

bool OutputFile::open(const std::string& path) {
    mPath = path;
    if (path == "-") {
        // Bytes as they are, also for what goes through the C runtime's stdout.
        std::fflush(stdout);
        ::_setmode(::_fileno(stdout), _O_BINARY);
        mHandle = ::GetStdHandle(STD_OUTPUT_HANDLE);
        mInPlace = true;
        return true;
    }
    std::wstring target = systemPath(PathFromUtf8(path).native());
    const HANDLE existing = ::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        // A missing folder is reported when the temporary file cannot be made in it.
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            fail("cannot write " + path);
            return false;
        }
    } else {
        const DWORD type = ::GetFileType(existing);
        BY_HANDLE_FILE_INFORMATION information{};
        const bool known = ::GetFileInformationByHandle(existing, &information) != FALSE;
        if (type == FILE_TYPE_DISK) {
            target = finalPath(existing, target);
        }
        ::CloseHandle(existing);
        if (type != FILE_TYPE_DISK) {
            // NUL, CON, a pipe.
            mHandle =
                ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
            mOwnsHandle = mHandle != INVALID_HANDLE_VALUE;
            mInPlace = true;
            if (!mOwnsHandle) {
                mHandle = nullptr;
                fail("cannot write " + path);
            }
            return mOwnsHandle;
        }
        const DWORD attributes = known ? information.dwFileAttributes : 0;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            mError = "cannot write " + path + ": " + std::strerror(EISDIR);
            return false;
        }
        // A read-only file is not replaced behind its back; nor one whose security or another
        // program's use of it keeps us from writing it.
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            fail("cannot write " + path);
            return false;
        }
        // Replacing it needs the right to delete it too.
        const HANDLE writable = ::CreateFileW(target.c_str(), GENERIC_WRITE | DELETE, kShareAll,
                                              nullptr, OPEN_EXISTING, 0, nullptr);
        if (writable == INVALID_HANDLE_VALUE) {
            fail("cannot write " + path);
            return false;
        }
        ::CloseHandle(writable);
    }
    // Beside the output, so that the rename stays within one volume. The file may be deleted
    // while it is open, so that a stop from the console can remove it.
    std::mt19937_64 random(std::random_device{}());
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = temporaryName(target, random);
        mCleanupSlot = claimCleanupSlot(temporary);
        file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            releaseCleanupSlot(mCleanupSlot);
            mCleanupSlot = -1;
            ::SetLastError(error);
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                break;
            }
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        fail("cannot create " + path);
        return false;
    }
    mHandle = file;
    mOwnsHandle = true;
    mTemporary = temporary;
    mTarget = target;
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(mHandle, bytes.data(), chunk, &wrote, nullptr) || wrote == 0) {
            fail("cannot write " + mPath);
            return false;
        }
        bytes.remove_prefix(wrote);
    }
    return true;
}

bool OutputFile::commit() {
    if (mOwnsHandle) {
        const HANDLE file = mHandle;
        mHandle = nullptr;
        mOwnsHandle = false;
        // On disk before it takes the old file's place.
        const bool flushed = mTemporary.empty() || ::FlushFileBuffers(file);
        const DWORD flushError = ::GetLastError();
        if (!::CloseHandle(file) || !flushed) {
            if (!flushed) {
                ::SetLastError(flushError);
            }
            fail("cannot write " + mPath);
            discard();
            return false;
        }
    }
    if (!mTemporary.empty()) {
        const std::wstring& temporary = mTemporary.native();
        const std::wstring& target = mTarget.native();
        bool replaced =
            ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                           nullptr) != FALSE;
        // A new file, or an old one that is gone (also when ReplaceFileW removed it and could
        // not move the new one in): the temporary file is still there to be moved.
        const DWORD error = ::GetLastError();
        if (!replaced &&
            (error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT)) {
            replaced = ::MoveFileExW(temporary.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
        }
        if (!replaced) {
            fail("cannot replace " + mPath);
            discard();
            return false;
        }
        mTemporary.clear();
        releaseCleanupSlot(mCleanupSlot);
        mCleanupSlot = -1;
    }
    return true;
}

void OutputFile::discard() {
    if (mOwnsHandle) {
        ::CloseHandle(mHandle);
        mOwnsHandle = false;
    }
    mHandle = nullptr;
    if (!mTemporary.empty()) {
        ::DeleteFileW(mTemporary.c_str());
        mTemporary.clear();
    }
    releaseCleanupSlot(mCleanupSlot);
    mCleanupSlot = -1;
}

}  // namespace Kor
