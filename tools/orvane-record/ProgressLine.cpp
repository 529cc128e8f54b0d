/*
 * Builds the progress text and drives Kor::ProgressLine. The first Update sets the baseline time
 * and frame count. Each later redraw computes the rate from the frames since the previous redraw
 * and moves the baseline to that redraw. Finish passes through to the line.
 */
#include "tools/orvane-record/ProgressLine.h"

namespace OrvaneRecord {

std::string ProgressText(uint64_t frames, double framesPerSecond, uint64_t segment, uint32_t width,
                         uint32_t height) {
    char text[160];
    std::snprintf(text, sizeof text, "%llu frame%s, %.1f frames/s, segment %llu (%ux%u)",
                  static_cast<unsigned long long>(frames), frames == 1 ? "" : "s", framesPerSecond,
                  static_cast<unsigned long long>(segment), width, height);
    return text;
}

void ProgressLine::Update(double now, uint64_t frames, uint64_t segment, uint32_t width,
                          uint32_t height) {
    // A negative mLastTime means no frame has been seen yet.
    if (mLastTime < 0) {  // the first frame starts the clock
        mLastTime = now;
        mLastFrames = frames;
    }
    if (!mLine.Due(now)) {
        return;
    }
    // Worked example: the last redraw was at 10.0 s with 100 frames, and now is 10.5 s with 129
    // frames. That gives 29 / 0.5 = 58.0 frames/s.
    const double rate = static_cast<double>(frames - mLastFrames) / (now - mLastTime);
    mLine.Draw(ProgressText(frames, rate, segment, width, height));
    mLastTime = now;
    mLastFrames = frames;
}

void ProgressLine::Finish() {
    mLine.Finish();
}

}  // namespace OrvaneRecord
