#pragma once
// The trajectory formats the companion programs read, by the names --from takes: other tools'
// line formats, and Orvane's own pose files, which are not read line by line.

#include <optional>
#include <span>
#include <string_view>

#include "formats/PoseLine.h"

namespace Kor::formats {

enum class InputFormat { Tum, Kitti, Euroc, Orvane };

struct InputFormatInfo {
    InputFormat format;
    std::string_view name;
    PoseLineParser parse;  // null for Orvane's pose files
};

std::span<const InputFormatInfo> inputFormats();
const InputFormatInfo& infoOf(InputFormat format);
// The format of a name in any letter case ("tum", "TUM").
std::optional<InputFormat> inputFormatNamed(std::string_view name);

}  // namespace Kor::formats
