/*
 * Sorts a line into a LineShape by its fields. A line with any comma is split at commas and is
 * EuRoC when it has 8 or more fields whose first 8 are numbers. Any other line is split at blanks
 * and named by how many numbers it holds. The shapes also map to input formats and to the names
 * shown to users.
 */
#include "formats/LineShape.h"

#include <array>

#include "formats/Fields.h"

namespace Kor::formats {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

bool allNumbers(std::span<const std::string_view> fields) {
    double ignored;
    for (const std::string_view field : fields) {
        if (!parseNumber(field, ignored)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Stops at the first non-blank character, so '#' marks a comment only when nothing but blanks
// comes before it; an empty line has no such character and counts as blank.
bool isBlankOrComment(std::string_view line) {
    for (const char c : line) {
        if (!isBlank(c)) {
            return c == '#';
        }
    }
    return true;
}

LineShape shapeOfLine(std::string_view line) {
    std::array<std::string_view, 13> fields;
    if (line.find(',') != std::string_view::npos) {
        const std::size_t count = splitCommas(line, fields);
        // Only the first 8 fields must be numbers: "1,2,3,4,5,6,7,8,x" is Euroc, while
        // "1,2,3,4,5,6,7" has count 7 and is Other before any number is parsed.
        return count >= 8 && allNumbers(std::span(fields).first(8)) ? LineShape::Euroc
                                                                    : LineShape::Other;
    }
    const std::size_t count = splitWords(line, fields);
    // A count above the 13 slots means more words than any shape has, so such a line is Other
    // without its numbers being checked.
    if (count > fields.size() || !allNumbers(std::span(fields).first(count))) {
        return LineShape::Other;
    }
    // The counts 13, 8 and 12 differ, so each names exactly one shape; 12 numbers separated by
    // spaces is Kitti, and 10 is Other.
    switch (count) {
        case 13:
            return LineShape::OrvaneText;
        case 8:
            return LineShape::Tum;
        case 12:
            return LineShape::Kitti;
        default:
            return LineShape::Other;
    }
}

LineShape shapeOf(InputFormat format) {
    switch (format) {
        case InputFormat::Tum:
            return LineShape::Tum;
        case InputFormat::Kitti:
            return LineShape::Kitti;
        case InputFormat::Euroc:
            return LineShape::Euroc;
        case InputFormat::Orvane:
            return LineShape::OrvaneText;
    }
    return LineShape::Other;
}

std::string_view fromNameOf(LineShape shape) {
    // Indexed by the enum's value, so this order must follow LineShape's declaration: Other,
    // OrvaneText, Tum, Kitti, Euroc.
    constexpr std::array<std::string_view, kLineShapeCount> kNames = {"", "orvane", "tum", "kitti",
                                                                      "euroc"};
    return kNames[static_cast<std::size_t>(shape)];
}

std::string_view displayNameOf(LineShape shape) {
    constexpr std::array<std::string_view, kLineShapeCount> kNames = {"", "Orvane text", "TUM",
                                                                      "KITTI", "EuRoC"};
    return kNames[static_cast<std::size_t>(shape)];
}

}  // namespace Kor::formats
