/*
 * Maps format names to line parsers through one constant table, which infoOf indexes by the
 * enumerator's value and inputFormatNamed searches.
 */
#include "formats/InputFormat.h"

#include <algorithm>
#include <array>

#include "formats/EurocReader.h"
#include "formats/KittiReader.h"
#include "formats/TumReader.h"

namespace Kor::formats {

namespace {

constexpr std::array<InputFormatInfo, 4> kFormats = {{
    {InputFormat::Tum, "tum", parseTumLine},
    {InputFormat::Kitti, "kitti", parseKittiLine},
    {InputFormat::Euroc, "euroc", parseEurocLine},
    {InputFormat::Orvane, "orvane", nullptr},
}};

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::span<const InputFormatInfo> inputFormats() {
    return kFormats;
}

const InputFormatInfo& infoOf(InputFormat format) {
    // The table rows must follow the enumeration's order Tum, Kitti, Euroc, Orvane, or this
    // returns the wrong row.
    return kFormats[static_cast<std::size_t>(format)];  // listed in the enumeration's order
}

std::optional<InputFormat> inputFormatNamed(std::string_view name) {
    for (const InputFormatInfo& info : kFormats) {
        // Only the given name is lowered, since the table names are lowercase; lengths must match,
        // so "tu" matches nothing.
        if (std::equal(info.name.begin(), info.name.end(), name.begin(), name.end(),
                       [](char a, char b) { return a == lowerCase(b); })) {
            return info.format;
        }
    }
    return std::nullopt;
}

}  // namespace Kor::formats
