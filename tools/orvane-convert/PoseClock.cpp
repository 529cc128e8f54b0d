/*
 * Gives each pose line its time in seconds and checks that it comes after the previous pose's
 * time. A line without a stamp gets index × period. A stamped line gets its own time (absolute) or
 * the time since the first pose's stamp (relative). Out-of-range times, and out-of-order ones
 * under --strict, return before any state changes, so the next pose is compared with the last one
 * accepted.
 */
#include "tools/orvane-convert/PoseClock.h"

#include <charconv>
#include <cmath>

#include "formats/Fields.h"

namespace OrvaneConvert {

using Kor::formats::quotedField;

namespace {

std::string shortest(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

PoseClock::PoseClock(TimeOrigin origin, const DecimalTime& period, bool strict)
    : mOrigin(origin), mPeriod(period), mStrict(strict) {}

PoseClock::Verdict PoseClock::timeOf(const PoseLine& pose, std::uint64_t line, double& seconds,
                                     std::string& reason) {
    // `index` counts accepted poses. With a period of 0.1, the third accepted pose gets 0.2.
    const std::uint64_t index = mPoses;
    if (!pose.stamp) {
        seconds = multiple(mPeriod, index);
    } else if (mOrigin == TimeOrigin::Absolute) {
        seconds = toSeconds(*pose.stamp);
    } else {
        // The first accepted stamp is the origin, so in relative mode the first pose is at 0.
        if (index == 0) {
            mFirstStamp = *pose.stamp;
        }
        seconds = secondsBetween(mFirstStamp, *pose.stamp);
    }
    if (!std::isfinite(seconds)) {
        reason = pose.stamp ? "timestamp " + quotedField(pose.stampText) + " is out of range"
                            : "time " + std::to_string(index) + " * period is out of range";
        return Verdict::OutOfRange;
    }
    Verdict verdict = Verdict::InOrder;
    if (index > 0 && !(seconds > mPreviousTime)) {
        reason = pose.stamp
                     ? "timestamp " + quotedField(pose.stampText) +
                           " is not after the previous pose's " + quotedField(mPreviousStampText)
                     : "time " + shortest(seconds) + " is not after the previous pose's " +
                           shortest(mPreviousTime);
        // The reason also gives the line of the last accepted pose.
        reason += " (line " + std::to_string(mPreviousLine) + ")";
        if (mStrict) {
            return Verdict::NotAfterPrevious;
        }
        verdict = Verdict::NotAfterPrevious;
    }
    ++mPoses;
    mPreviousTime = seconds;
    mPreviousLine = line;
    mPreviousStampText.assign(pose.stampText);
    return verdict;
}

}  // namespace OrvaneConvert
