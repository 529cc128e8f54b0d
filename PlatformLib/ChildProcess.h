#pragma once
// Another program run as a child process: its standard input written by us, its standard
// output and standard error collected, its exit status learnt. Writes and reads are
// interleaved (poll), so a child that answers while it reads never stalls on a full pipe, and
// neither do we. Linux only for now.
//
// start() makes SIGPIPE a failed write for the whole process (IgnoreBrokenPipes) and gives
// SIGCHLD its default action back when it was ignored: with SIGCHLD ignored the system reaps
// the child itself and its exit status is lost. The child starts with the default actions of
// SIGINT, SIGTERM and SIGPIPE and no signal blocked, as a fresh program has them.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kor {

// The program `name`: looked for in the folders of PATH when it names no folder (on Windows as
// name.exe when it has no extension), else the path itself; empty when no program is there.
std::string FindExecutable(const std::string& name);

struct ChildOptions {
    // Standard output is collected; /dev/null takes it otherwise.
    bool collectOutput = true;
    // The child leads a process group of its own, so that Ctrl+C in the terminal reaches only
    // us, and we decide how it ends (for example by ending its input).
    bool ownProcessGroup = false;
    // The most standard output kept: a child that writes more is stopped and the run fails,
    // rather than growing our memory without end.
    std::size_t outputLimit = std::size_t{1} << 30;
};

// The start of standard error kept for messages; the rest is read and dropped.
inline constexpr std::size_t kChildErrorOutputKept = 64 * 1024;

class ChildProcess {
public:
    ChildProcess() = default;
    // A child not finished is stopped (SIGKILL) and waited for.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` (a path) with `arguments` (without the program). False, with the
    // reason in error(), when it cannot start.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const ChildOptions& options = {});
    // Writes all of `bytes` to the child's standard input, collecting what it writes
    // meanwhile. False when the child stopped reading or wrote past the output limit.
    bool write(std::string_view bytes);
    // Ends the child's input, collects the rest of its output and waits for it to end. True
    // when it ended with exit status 0; false when it failed, or when its fate cannot be
    // learnt, which tells nothing about what it made; false too, with that reason, after a
    // write that failed.
    bool finish();

    bool running() const { return mPid > 0; }
    // How the child ended, after finish(): its exit status or the signal that ended it; none
    // when that could not be learnt (or it has not ended).
    struct End {
        bool known = false;
        bool exited = false;  // else ended by a signal
        int code = 0;         // the exit status or the signal's number
    };
    const End& end() const { return mEnd; }
    // Standard output, when collected.
    const std::string& output() const { return mOutput; }
    std::string takeOutput() { return std::move(mOutput); }
    // The first kChildErrorOutputKept bytes of standard error.
    const std::string& errorOutput() const { return mErrorOutput; }
    // Why the last call failed, in words that name the program.
    const std::string& error() const { return mError; }

private:
    // Waits until the child's input takes bytes or its output has some, and reads what there
    // is. False when the output limit is passed or poll fails.
    bool pump(bool waitingToWrite);
    bool readFrom(int& fd, std::string& into, std::size_t keep, bool limited);
    void closeAll();
    bool reap();

    pid_t mPid = -1;
    End mEnd;
    int mInput = -1, mOut = -1, mErr = -1;
    std::size_t mOutputLimit = 0;
    std::string mProgram;
    std::string mOutput, mErrorOutput, mError;
};

}  // namespace Kor
