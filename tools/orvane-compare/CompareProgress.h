#pragma once
// What orvane-compare is doing, on a line of the terminal that appears once a run has taken
// about a second (a million poses, all pairs by angle) and is taken away at the end. Nothing
// reaches a file or a pipe. A thread of its own redraws the line, so the work it reports on
// needs no hooks beyond the bytes read.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "PlatformLib/ProgressLine.h"

namespace OrvaneCompare {

class CompareProgress {
public:
    // `enabled`: standard error is a terminal.
    explicit CompareProgress(bool enabled);
    ~CompareProgress();
    CompareProgress(const CompareProgress&) = delete;
    CompareProgress& operator=(const CompareProgress&) = delete;

    // Reading `path`, of `bytes` bytes (0 when unknown).
    void Reading(const std::string& path, std::uint64_t bytes);
    // `bytes` more of it read; safe to call often.
    void Read(std::uint64_t bytes) { mRead.fetch_add(bytes, std::memory_order_relaxed); }
    void Comparing(const std::string& path);
    void Writing(const std::string& path);
    // Takes the line away before the results are printed.
    void Stop();

private:
    void Run();
    void Stage(const std::string& text, std::uint64_t total);

    Kor::ProgressLine mLine;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::string mStage;
    std::uint64_t mTotal = 0;
    std::atomic<std::uint64_t> mRead{0};
    double mStageStart = 0;
    bool mStopping = false;
    std::thread mThread;
};

}  // namespace OrvaneCompare
