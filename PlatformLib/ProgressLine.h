#pragma once
// Progress on one line of a terminal that redraws itself a few times a second. Where the
// output is not a terminal (a file, a pipe) nothing is written at all, so that logs stay clean.

#include <cstdio>
#include <string>

namespace Kor {

class ProgressLine {
public:
    // `enabled`: the output is a terminal (StandardErrorIsTerminal). The first call to Due()
    // starts the clock; nothing is drawn before `delay` seconds from then, so that a short run
    // shows no line.
    ProgressLine(std::FILE* out, bool enabled, double delay = 0);

    bool Enabled() const { return mEnabled; }
    // True when the line is to be drawn again at `now` (seconds of a monotonic clock): past the
    // delay and a quarter of a second after the last drawing.
    bool Due(double now);
    // Draws `text` over the line and what a longer one left.
    void Draw(const std::string& text);
    // Ends a drawn line, so that later messages start on a line of their own; or, with
    // `erase`, takes it away.
    void Finish(bool erase = false);

private:
    std::FILE* mOut;
    bool mEnabled;
    double mDelay;
    double mStart = -1;
    double mLastDrawn = -1;
    bool mShown = false;
};

}  // namespace Kor
