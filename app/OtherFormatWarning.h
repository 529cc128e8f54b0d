#pragma once
// A text pose file that looks like another tool's trajectory (TUM, KITTI, EuRoC) is read as
// Orvane's 13-number records all the same, which gives a tangle of lines or no pose at all;
// a warning says so and how to convert it. What is read does not change.

#include <string>

namespace Kor {

// Prints one warning line on standard error when the start of the text pose file at `path`
// (as typed) looks like another format; nothing when it cannot be opened.
void warnIfAnotherFormat(const std::string& path);

}  // namespace Kor
