#pragma once
// What a line of a trajectory file looks like, by the count of its numbers: enough to tell the
// formats apart when a file comes without a name for its format, and to tell a user that a file
// is in another format than the one it is read as.

#include <cstddef>
#include <string_view>

#include "formats/InputFormat.h"

namespace Kor::formats {

enum class LineShape {
    Other,
    OrvaneText,  // 13 numbers: an Orvane text pose record on one line
    Tum,         // 8 numbers
    Kitti,       // 12 numbers
    Euroc,       // 8 or more comma-separated fields, the first 8 numbers
};
inline constexpr std::size_t kLineShapeCount = 5;

// Blank (spaces, tabs, CR) or a comment: the first other character is '#'.
bool isBlankOrComment(std::string_view line);

// Numbers as Fields' parseNumber reads them, words separated by blanks.
LineShape shapeOfLine(std::string_view line);

// The shape of the lines of a format.
LineShape shapeOf(InputFormat format);

// The name --from takes for the format of lines of that shape ("orvane", "tum", ...), and the
// format's name for people ("Orvane text", "TUM", ...); empty for Other.
std::string_view fromNameOf(LineShape shape);
std::string_view displayNameOf(LineShape shape);

}  // namespace Kor::formats
