#pragma once
// Numbers in messages: values the user gave as the shortest text that reads back as the same
// double; measured ones to a few significant digits.

#include <string>

namespace OrvaneCompare {

std::string numberText(double value);
std::string numberText(double value, int significantDigits);

}  // namespace OrvaneCompare
