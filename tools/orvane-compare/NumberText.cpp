/*
 * Formats doubles for messages with std::to_chars, either as the shortest text that parses back to
 * the same value or in general notation to a given number of significant digits.
 */
#include "tools/orvane-compare/NumberText.h"

#include <charconv>

namespace OrvaneCompare {

std::string numberText(double value) {
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string numberText(double value, int significantDigits) {
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::general,
                              significantDigits)
                    .ptr;
    return std::string(text, end);
}

}  // namespace OrvaneCompare
