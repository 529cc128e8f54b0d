#include "PlatformLib/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

namespace Kor {

namespace {

// The permissions a newly created file gets: 0666 less the process's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Temporary files that a signal must not leave behind. The handler may only read them, so
// each name sits in a fixed buffer that is filled before the slot is marked used.
struct CleanupSlot {
    std::array<char, PATH_MAX> path;
    volatile sig_atomic_t used;
};
std::array<CleanupSlot, 16> gCleanupSlots;
constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTemporariesAndStop(int signal) {
    const int savedErrno = errno;
    for (CleanupSlot& slot : gCleanupSlots) {
        if (slot.used) {
            ::unlink(slot.path.data());
        }
    }
    // Ends the process as the signal would have.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = savedErrno;
}

// Installs the handler for the stop signals that still have their default action: one the
// program handles itself, or ignores (nohup), is left alone.
void installCleanupHandlers() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const int signal : kStopSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
                (current.sa_flags & SA_SIGINFO) == 0) {
                struct sigaction action {};
                action.sa_handler = removeTemporariesAndStop;
                sigemptyset(&action.sa_mask);
                ::sigaction(signal, &action, nullptr);
            }
        }
    });
}

// A slot holding `path`, or -1 when none is free (the file then goes without cleanup).
int claimCleanupSlot(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    installCleanupHandlers();
    static std::mutex claiming;
    const std::lock_guard lock(claiming);
    for (std::size_t k = 0; k < gCleanupSlots.size(); ++k) {
        CleanupSlot& slot = gCleanupSlots[k];
        if (!slot.used) {
            std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            slot.used = 1;
            return static_cast<int>(k);
        }
    }
    return -1;
}

void releaseCleanupSlot(int slot) {
    if (slot >= 0) {
        gCleanupSlots[static_cast<std::size_t>(slot)].used = 0;
    }
}

// The file a path names, through any symbolic links, each relative to its own folder; a link
// to nothing yet names the file it would make. Links are followed a bounded number of times,
// as the system does, so a loop is an error (ELOOP).
bool resolveLinks(std::filesystem::path& path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) {
            return true;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) {
            errno = error.value();
            return false;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    errno = ELOOP;
    return false;
}

// "." + the name + "." + six random letters beside the target, the name cut so that the whole
// stays within the longest name a folder holds.
std::string temporaryName(const std::filesystem::path& target, std::mt19937_64& random) {
    constexpr std::size_t kAround = 1 + 7;
    std::string name = target.filename().string();
    if (name.size() + kAround > NAME_MAX) {
        name.resize(NAME_MAX - kAround);
    }
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix = ".";
    for (int k = 0; k < 6; ++k) {
        suffix += kLetters[random() % (sizeof kLetters - 1)];
    }
    return (target.parent_path() / ("." + name + suffix)).string();
}

// Makes a rename durable. Some file systems cannot sync a folder (EINVAL); the rename stands.
void syncFolderOf(const std::filesystem::path& path) {
    const std::string folder = path.parent_path().string();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail(const std::string& what) {
    mError = what + ": " + std::strerror(errno);
}

bool OutputFile::open(const std::string& path) {
    mPath = path;
    if (path == "-") {
        mFd = STDOUT_FILENO;
        mInPlace = true;
        return true;
    }
    std::filesystem::path target = path;
    if (!resolveLinks(target)) {
        fail("cannot write " + path);
        return false;
    }
    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode)) {
            errno = EISDIR;
            fail("cannot write " + path);
            return false;
        }
        mFd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        mOwnsFd = mFd >= 0;
        mInPlace = true;
        if (!mOwnsFd) {
            fail("cannot write " + path);
        }
        return mOwnsFd;
    }
    // A file the user may not write is not replaced behind its back.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        fail("cannot write " + path);
        return false;
    }
    // Hidden, beside the output, so that the rename stays within one file system. Each name
    // is in a cleanup slot before the file exists, so that no signal finds a file without it.
    std::mt19937_64 random(std::random_device{}());
    std::string temporary;
    for (int attempt = 0; attempt < 100 && mFd < 0; ++attempt) {
        temporary = temporaryName(target, random);
        mCleanupSlot = claimCleanupSlot(temporary);
        mFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (mFd < 0) {
            const int error = errno;
            releaseCleanupSlot(mCleanupSlot);
            mCleanupSlot = -1;
            errno = error;
            if (error != EEXIST) {
                break;
            }
        }
    }
    if (mFd < 0) {
        fail("cannot create " + path);
        return false;
    }
    mOwnsFd = true;
    mTemporary = temporary;
    mTarget = target;
    // The replaced file keeps its permissions, as it would when written over.
    if (::fchmod(mFd, exists ? existing.st_mode & 07777 : newFileMode()) != 0) {
        fail("cannot create " + path);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(mFd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("cannot write " + mPath);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

bool OutputFile::commit() {
    if (mOwnsFd) {
        const int fd = mFd;
        mFd = -1;
        mOwnsFd = false;
        // On disk before it takes the old file's place; a file system may report a failed
        // write only now, or when the file is closed.
        const bool synced = mTemporary.empty() || ::fsync(fd) == 0 || errno == EINVAL;
        const int syncError = errno;
        if (::close(fd) != 0 || !synced) {
            if (!synced) {
                errno = syncError;
            }
            fail("cannot write " + mPath);
            discard();
            return false;
        }
    }
    if (!mTemporary.empty()) {
        if (::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
            fail("cannot replace " + mPath);
            discard();
            return false;
        }
        mTemporary.clear();
        releaseCleanupSlot(mCleanupSlot);
        mCleanupSlot = -1;
        syncFolderOf(mTarget);
    }
    return true;
}

void OutputFile::discard() {
    if (mOwnsFd) {
        ::close(mFd);
        mOwnsFd = false;
    }
    mFd = -1;
    if (!mTemporary.empty()) {
        ::unlink(mTemporary.c_str());
        mTemporary.clear();
    }
    releaseCleanupSlot(mCleanupSlot);
    mCleanupSlot = -1;
}

}  // namespace Kor
