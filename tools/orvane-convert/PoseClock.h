#pragma once
// Gives each pose its time in seconds and tells where a time is not after the previous one:
// Orvane takes velocities from the differences of successive times, and shows none there.
//
// With stamps, the time is the stamp itself (TimeOrigin::Absolute) or the time since the
// first pose's stamp (TimeOrigin::Relative), which is exact to the last digit of the stamps
// before it is rounded once to a double. Without stamps (KITTI), pose k is at k * period.

#include <cstdint>
#include <string>

#include "formats/PoseLine.h"

namespace OrvaneConvert {

using Kor::formats::DecimalTime;
using Kor::formats::PoseLine;

enum class TimeOrigin { Relative, Absolute };

class PoseClock {
public:
    // `strict`: a time not after the previous one is refused, and the pose before it stays the
    // previous one; otherwise the pose is kept and becomes the previous one.
    PoseClock(TimeOrigin origin, const DecimalTime& period, bool strict);

    enum class Verdict {
        InOrder,
        NotAfterPrevious,  // a time, with the reason, that is kept unless order is required
        OutOfRange,        // beyond the doubles, with the reason
    };
    // The time of the pose of `line` (its number in the file).
    Verdict timeOf(const PoseLine& pose, std::uint64_t line, double& seconds, std::string& reason);

private:
    TimeOrigin mOrigin;
    DecimalTime mPeriod;
    bool mStrict;
    std::uint64_t mPoses = 0;
    DecimalTime mFirstStamp;
    double mPreviousTime = 0;
    std::uint64_t mPreviousLine = 0;
    std::string mPreviousStampText;
};

}  // namespace OrvaneConvert
