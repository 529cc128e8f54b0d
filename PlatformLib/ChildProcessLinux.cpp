/*
 * Starts a child with posix_spawn over pipes for its input, output and error, feeds its input and
 * drains its output with poll, then learns its exit status with waitpid. start() sets mPid and our
 * three pipe ends. write() and finish() both go through pump(), which polls and hands readable
 * ends to readFrom(). finish() closes the input first so that the child sees its end, drains
 * output until both pipes close, then calls reap(), which fills mEnd and clears mPid. mError
 * carries a failed write's reason into finish(), and the destructor kills and reaps a child that
 * finish() never ended.
 */
#include "PlatformLib/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "PlatformLib/Process.h"

// The child gets our whole environment, as it is at the time of the spawn.
extern char** environ;

namespace Kor {

namespace {

// One read takes at most this much, so each pump() call adds at most 64 KiB per stream.
constexpr std::size_t kReadChunk = 64 * 1024;

// Sets the descriptor to -1 so that a second close does nothing; pump() and finish() read -1 as a
// closed pipe.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

std::string errnoText(int code) {
    return std::strerror(code);
}

// A launcher may have left SIGCHLD ignored; a handler of the program's own is left alone.
void restoreChildSignal() {
    struct sigaction current {};
    // The current action is only read; only SIG_IGN is replaced.
    if (::sigaction(SIGCHLD, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        ::signal(SIGCHLD, SIG_DFL);
    }
}

bool isProgram(const std::string& path) {
    struct stat status {};
    // A folder fails S_ISREG even when it has execute permission.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindExecutable(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return isProgram(name) ? name : std::string();
    }
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty()) {
        return {};
    }
    const std::string folders = path;
    std::size_t start = 0;
    // Uses <= so that a trailing ':' still yields an empty last entry, which means the current
    // folder. For example, PATH "/bin:" tries "/bin/name", then "./name", then stops.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (isProgram(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

ChildProcess::~ChildProcess() {
    // The pipes close before the kill, and the kill comes before reap(), so waitpid never waits on
    // a child that goes on running.
    if (mPid > 0) {
        closeAll();
        ::kill(mPid, SIGKILL);
        reap();
    }
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         const ChildOptions& options) {
    // mProgram still names the running child here; the new program is not recorded.
    if (mPid > 0) {
        mError = "cannot start " + program + ": " + mProgram + " is still running";
        return false;
    }
    mProgram = program;
    mEnd = {};
    mOutput.clear();
    mErrorOutput.clear();
    mError.clear();
    mOutputLimit = options.outputLimit;
    IgnoreBrokenPipes();
    restoreChildSignal();

    int input[2] = {-1, -1}, output[2] = {-1, -1}, errors[2] = {-1, -1};
    // O_CLOEXEC keeps our ends out of this child and out of other children. The copies that dup2
    // makes on 0, 1 and 2 do not keep it. The output pipe exists only when output is collected, so
    // otherwise mOut stays -1 and is never polled.
    const bool piped = ::pipe2(input, O_CLOEXEC) == 0 &&
                       (!options.collectOutput || ::pipe2(output, O_CLOEXEC) == 0) &&
                       ::pipe2(errors, O_CLOEXEC) == 0;
    if (!piped) {
        mError = "cannot make pipes to " + program + ": " + errnoText(errno);
        for (int fd : {input[0], input[1], output[0], output[1], errors[0], errors[1]}) {
            closeFd(fd);
        }
        return false;
    }
    // Our end of its input never blocks: poll says when it takes more.
    ::fcntl(input[1], F_SETFL, ::fcntl(input[1], F_GETFL) | O_NONBLOCK);

    std::vector<std::string> words = arguments;
    // argv[0] is the program path. `words` must outlive the spawn, because argv points into its
    // strings.
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    if (options.collectOutput) {
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // A signal we ignore, such as SIGPIPE after IgnoreBrokenPipes(), would otherwise stay ignored
    // in the child.
    for (const int signal : {SIGINT, SIGTERM, SIGPIPE}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.ownProcessGroup) {
        // Process group 0 means a new group whose id is the child's pid.
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno, so `failed` is passed to
    // errnoText. The program must be a path, because nothing searches PATH here.
    const int failed =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are its own now: with ours closed, its end of output is seen.
    for (int fd : {input[0], output[1], errors[1]}) {
        closeFd(fd);
    }
    if (failed != 0) {
        // Nothing was started, so our ends are closed too and the members stay -1.
        for (int fd : {input[1], output[0], errors[0]}) {
            closeFd(fd);
        }
        mError = "cannot start " + program + ": " + errnoText(failed);
        return false;
    }
    mPid = pid;
    mInput = input[1];
    mOut = output[0];
    mErr = errors[0];
    return true;
}

// Does one read. EINTR and EAGAIN mean there is nothing yet. End of file and any other error close
// the descriptor, which ends the drain loops. Past `keep`, standard output fails the run. Standard
// error is cut to `keep` but still read, so the child never blocks on it. For example, with keep
// 65536 and 65000 kept, a read of 1000 appends 536, and later reads append nothing.
bool ChildProcess::readFrom(int& fd, std::string& into, std::size_t keep, bool limited) {
    char buffer[kReadChunk];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return true;
    }
    if (got <= 0) {
        closeFd(fd);
        return true;
    }
    const std::size_t count = static_cast<std::size_t>(got);
    if (into.size() + count > keep) {
        if (limited) {
            mError = mProgram + " wrote more than " + std::to_string(keep) + " bytes";
            return false;
        }
        into.append(buffer, keep - into.size());
        return true;
    }
    into.append(buffer, count);
    return true;
}

bool ChildProcess::pump(bool waitingToWrite) {
    pollfd fds[3];
    nfds_t count = 0;
    int* owners[3];
    // Input is polled only while write() has bytes waiting and the pipe is open.
    if (waitingToWrite && mInput >= 0) {
        fds[count] = {mInput, POLLOUT, 0};
        owners[count++] = &mInput;
    }
    for (int* fd : {&mOut, &mErr}) {
        if (*fd >= 0) {
            fds[count] = {*fd, POLLIN, 0};
            owners[count++] = fd;
        }
    }
    if (count == 0) {
        return true;
    }
    // A timeout of -1 waits with no limit. EINTR counts as success, and the caller simply calls
    // again.
    if (::poll(fds, count, -1) < 0) {
        if (errno == EINTR) {
            return true;
        }
        mError = "cannot wait for " + mProgram + ": " + errnoText(errno);
        return false;
    }
    for (nfds_t k = 0; k < count; ++k) {
        // Room on the input only wakes the poll; write() retries the write itself. A hang-up on an
        // output also sets revents, so its read returns 0 and closes it.
        if (fds[k].revents == 0 || owners[k] == &mInput) {
            continue;
        }
        const bool isOutput = owners[k] == &mOut;
        if (!readFrom(*owners[k], isOutput ? mOutput : mErrorOutput,
                      isOutput ? mOutputLimit : kChildErrorOutputKept, isOutput)) {
            return false;
        }
    }
    return true;
}

bool ChildProcess::write(std::string_view bytes) {
    // Cleared so that finish() sees only the reason this write failed.
    mError.clear();
    if (mPid <= 0) {
        mError = "no program is running";
        return false;
    }
    while (!bytes.empty()) {
        if (mInput < 0) {
            mError = mProgram + " stopped reading its input";
            return false;
        }
        const ssize_t wrote = ::write(mInput, bytes.data(), bytes.size());
        if (wrote > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
            continue;
        }
        // The child closed its input. The next turn of the loop reports that it stopped reading.
        if (wrote < 0 && errno == EPIPE) {
            closeFd(mInput);
            continue;
        }
        if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
            mError = "cannot write to " + mProgram + ": " + errnoText(errno);
            return false;
        }
        // A full pipe (EAGAIN) waits here while draining the child's output, so a child that
        // blocks writing its output still takes our input.
        if (!pump(true)) {
            return false;
        }
    }
    return true;
}

void ChildProcess::closeAll() {
    closeFd(mInput);
    closeFd(mOut);
    closeFd(mErr);
}

bool ChildProcess::reap() {
    int status = 0;
    pid_t waited = -1;
    do {
        waited = ::waitpid(mPid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    const int waitError = errno;
    // Cleared even when the wait failed, so that the destructor does not wait again. known=false
    // tells the caller that the status fields mean nothing.
    mPid = -1;
    mEnd = {waited >= 0, WIFEXITED(status),
            WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)};
    if (waited < 0) {
        mError = "cannot learn how " + mProgram + " ended: " + errnoText(waitError);
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return true;
    }
    mError = mProgram + (WIFEXITED(status)
                             ? " ended with exit status " + std::to_string(WEXITSTATUS(status))
                             : " was ended by signal " + std::to_string(WTERMSIG(status)));
    return false;
}

bool ChildProcess::finish() {
    if (mPid <= 0) {
        // An earlier reason, such as a failed start or a finished run, is kept.
        if (mError.empty()) {
            mError = "no program is running";
        }
        return false;
    }
    // Saved because pump() and reap() may overwrite mError.
    const std::string writeError = mError;
    // Closing our end lets the child see the end of its input and exit.
    closeFd(mInput);
    bool collected = true;
    while (mOut >= 0 || mErr >= 0) {
        if (!pump(false)) {
            collected = false;
            // A child that writes on past the limit would otherwise keep us waiting.
            ::kill(mPid, SIGKILL);
            break;
        }
    }
    const std::string collectError = mError;
    closeAll();
    const bool ended = reap();
    // Errors rank as follows: collection first, then how the child ended, then the failed write.
    // For example, after "stopped reading its input", a child exiting 0 still fails with that
    // message, while exit status 1 reports the status.
    if (!collected) {
        mError = collectError;
        return false;
    }
    if (ended && !writeError.empty()) {
        mError = writeError;
        return false;
    }
    return ended;
}

}  // namespace Kor
