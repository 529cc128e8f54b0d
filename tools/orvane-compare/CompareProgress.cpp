/*
 * Draws orvane-compare's progress line from a thread of its own, which wakes every 50 ms and hands
 * the ProgressLine the current stage plus either a percentage of bytes read or the seconds spent.
 * The stage methods set the text and total under the mutex and zero the atomic byte count, which
 * Read adds to without locking. Stop sets the stopping flag, wakes and joins the thread, then
 * finishes the line. The destructor calls Stop, so the thread is joined before the object goes.
 */
#include "tools/orvane-compare/CompareProgress.h"

#include <chrono>
#include <cstdio>

#include "PlatformLib/Process.h"

namespace OrvaneCompare {

namespace {

// A run shorter than this shows no line.
constexpr double kDelaySeconds = 1.0;

// Seconds on the monotonic counter, so changes to the wall clock don't move stage times.
double secondsNow() {
    return static_cast<double>(Kor::MonotonicCounter()) /
           static_cast<double>(Kor::MonotonicFrequency());
}

}  // namespace

CompareProgress::CompareProgress(bool enabled) : mLine(stderr, enabled, kDelaySeconds) {
    if (enabled) {
        // Only started when enabled; Stop's joinable check covers the case with no thread.
        mThread = std::thread([this] { Run(); });
    }
}

CompareProgress::~CompareProgress() {
    Stop();
}

void CompareProgress::Stage(const std::string& text, std::uint64_t total) {
    const std::lock_guard lock(mMutex);
    mStage = text;
    mTotal = total;
    mRead.store(0, std::memory_order_relaxed);
    mStageStart = secondsNow();
}

void CompareProgress::Reading(const std::string& path, std::uint64_t bytes) {
    Stage("reading " + path, bytes);
}

void CompareProgress::Comparing(const std::string& path) {
    Stage("comparing " + path, 0);
}

void CompareProgress::Writing(const std::string& path) {
    Stage("writing " + path, 0);
}

void CompareProgress::Stop() {
    {
        const std::lock_guard lock(mMutex);
        // A second call, such as the destructor's after an explicit Stop, returns here, so the
        // line is finished once.
        if (mStopping) {
            return;
        }
        mStopping = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) {
        mThread.join();
    }
    mLine.Finish(true);
}

void CompareProgress::Run() {
    std::unique_lock lock(mMutex);
    mLine.Due(secondsNow());  // starts the clock
    // wait_for returns true once mStopping is set, which ends the loop; each 50 ms timeout
    // otherwise asks whether a redraw is due.
    while (!mWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return mStopping; })) {
        const double now = secondsNow();
        if (!mLine.Due(now)) {
            continue;
        }
        char tail[64];
        const std::uint64_t read = mRead.load(std::memory_order_relaxed);
        // With a known size, 300 of 1200 bytes shows ", 25%"; otherwise the whole seconds since
        // the stage began.
        if (mTotal > 0) {
            std::snprintf(
                tail, sizeof tail, ", %d%%",
                static_cast<int>(100.0 * static_cast<double>(read) / static_cast<double>(mTotal)));
        } else {
            std::snprintf(tail, sizeof tail, ", %.0f s", now - mStageStart);
        }
        mLine.Draw("orvane-compare: " + mStage + tail);
    }
}

}  // namespace OrvaneCompare
