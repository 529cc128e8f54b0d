#pragma once
// Converts the pose lines of a camera-trajectory file into Orvane poses, one pose a line. Poses
// go to the sink in file order until a line is refused; after that the lines are still read,
// so that every refused line can be reported, but nothing more is written.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/InputFormat.h"
#include "formats/LineReader.h"
#include "formats/PoseConversion.h"
#include "formats/PoseLines.h"
#include "tools/orvane-convert/PoseClock.h"

namespace OrvaneConvert {

using Kor::formats::InputFormat;
using Kor::formats::OrvanePose;

// KITTI's odometry sequences are recorded at 10 frames per second.
inline constexpr Kor::formats::DecimalTime kDefaultPeriod{false, 1, -1};

struct ConversionSettings {
    InputFormat format = InputFormat::Tum;
    TimeOrigin origin = TimeOrigin::Relative;
    Kor::formats::DecimalTime period = kDefaultPeriod;  // for formats without times
    double scale = 1;                                   // every position is multiplied by it
    bool strict = false;  // a time not after the previous one is refused, not only reported
};

struct ConversionReport : Kor::formats::PoseLinesReport {
    std::uint64_t poses = 0;  // handed to the sink
    bool sinkFailed = false;  // the sink refused a pose; reading stopped there
    // Poses kept although their time is not after the previous one's (Orvane shows no
    // velocity there): the first kReportedRefusals, and how many in all.
    std::vector<Kor::formats::RefusedLine> outOfOrder;
    std::uint64_t outOfOrderPoses = 0;

    // The numbers of refused and out-of-order entries count records, not lines (Orvane's
    // pose files, whose layout of lines does not matter).
    bool numbersAreRecords = false;
    // Orvane's pose files: a binary file ended in a partial record, which was left out.
    bool partialRecord = false;

    void noteOutOfOrder(std::uint64_t line, std::string reason) {
        if (outOfOrder.size() < kReportedRefusals) {
            outOfOrder.push_back({line, std::move(reason)});
        }
        ++outOfOrderPoses;
    }
    // Nothing is written once a line is refused, so nothing was kept out of order.
    void forgetOutOfOrderWhenRefused() {
        if (refusedLines > 0) {
            outOfOrder.clear();
            outOfOrderPoses = 0;
        }
    }

    bool succeeded() const {
        return refusedLines == 0 && readError == 0 && !sinkFailed && poses > 0;
    }
};

// Takes a pose; false when it could not be written.
using PoseSink = std::function<bool(const OrvanePose& pose)>;

ConversionReport convertLines(Kor::formats::LineReader& lines, const ConversionSettings& settings,
                              const PoseSink& sink);

}  // namespace OrvaneConvert
