/*
 * Splits a TUM line at blanks, requires exactly eight words, and hands them to readStampedPose
 * with the stamp parsed as a decimal time.
 */
#include "formats/TumReader.h"

#include "formats/Fields.h"
#include "formats/StampedPoseLine.h"

namespace Kor::formats {

bool parseTumLine(std::string_view line, PoseLine& pose, std::string& reason) {
    // {7, 4, 5, 6} puts w last, because TUM writes qx qy qz qw.
    static constexpr StampedLayout kLayout = {
        {"timestamp", "tx", "ty", "tz", "qx", "qy", "qz", "qw"}, {7, 4, 5, 6}, "a number"};
    std::array<std::string_view, 8> fields;
    const std::size_t count = splitWords(line, fields);
    if (count != fields.size()) {
        reason =
            "expected 8 numbers (timestamp tx ty tz qx qy qz qw), found " + std::to_string(count);
        return false;
    }
    return readStampedPose(fields, DecimalTime::parse(fields[0]), kLayout, pose, reason);
}

}  // namespace Kor::formats
