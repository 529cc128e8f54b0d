#pragma once
// The trajectories orvane-compare reads, as pose series (body to world): TUM, KITTI and EuRoC
// lines by orvane-convert's line rules, except that repeated or unsorted times are kept (real
// ground-truth files have them); Orvane's pose files as orvane reads them, and its spline
// files sampled as orvane samples them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/InputFormat.h"
#include "tools/orvane-compare/PoseSeries.h"

namespace OrvaneCompare {

struct TrajectoryInput {
    PoseSeries series;
    Kor::formats::InputFormat format = Kor::formats::InputFormat::Orvane;  // as read
    bool hasTimes = true;                                                  // false for KITTI
    // Empty when read. Otherwise what to tell the user, one line each (refused lines first).
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

    bool read() const { return errors.empty(); }
};

// Reads `path` in `format`, or when none is given in the format its name or first lines tell:
// .bin and .dat names are Orvane's, and otherwise the first line that is neither blank nor a
// comment decides: 13 numbers Orvane text, 8 TUM, 12 KITTI, 8 or more comma-separated fields
// EuRoC.
// `onRead` hears of the bytes of other tools' formats as they are read, for a progress line.
TrajectoryInput readTrajectoryInput(const std::string& path,
                                    std::optional<Kor::formats::InputFormat> format,
                                    const std::function<void(std::uint64_t bytes)>& onRead = {});

}  // namespace OrvaneCompare
