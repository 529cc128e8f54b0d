#include "PlatformLib/ProgressLine.h"

namespace Kor {

namespace {
constexpr double kRedrawSeconds = 0.25;
}

ProgressLine::ProgressLine(std::FILE* out, bool enabled, double delay)
    : mOut(out), mEnabled(enabled), mDelay(delay) {}

bool ProgressLine::Due(double now) {
    if (!mEnabled) {
        return false;
    }
    if (mStart < 0) {
        mStart = now;
        mLastDrawn = now;
        return false;
    }
    if (now - mStart < mDelay || now - mLastDrawn < kRedrawSeconds) {
        return false;
    }
    mLastDrawn = now;
    return true;
}

void ProgressLine::Draw(const std::string& text) {
    if (!mEnabled) {
        return;
    }
    // Back to the start of the line, the text, then clear what a longer line left behind.
    std::fprintf(mOut, "\r%s\x1b[K", text.c_str());
    std::fflush(mOut);
    mShown = true;
}

void ProgressLine::Finish(bool erase) {
    if (mShown) {
        std::fputs(erase ? "\r\x1b[K" : "\n", mOut);
        std::fflush(mOut);
        mShown = false;
    }
}

}  // namespace Kor
