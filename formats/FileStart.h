#pragma once
// What the first lines of a text file say about its format: enough to choose a reader for a
// file that comes without a name for its format, and to warn a user whose file is about to be
// read as Orvane's 13-number records but looks like another tool's.

#include <optional>
#include <string>
#include <string_view>

#include "formats/LineShape.h"

namespace Kor::formats {

// The bytes of a file looked at: a few hundred lines of any of the formats.
inline constexpr std::size_t kFileStartBytes = 64 * 1024;

struct FileStart {
    bool anyLine = false;             // a line that is not blank
    bool firstLineIsComment = false;  // the first such line starts with '#'
    bool firstLineHasCommas = false;
    LineShape data = LineShape::Other;      // the first line neither blank nor a comment
    LineShape nextData = LineShape::Other;  // the one after it
    bool dataSeen = false;
    bool nextDataSeen = false;
};

// `start` holds the first bytes of the file; `wholeFile` says whether it is all of it, so that
// a line cut off at its end is not judged.
FileStart readFileStart(std::string_view start, bool wholeFile);

// The start of the file at `path` (UTF-8); none when it cannot be opened as a regular file.
std::optional<FileStart> readFileStartOf(const std::string& path);

// Why a file is probably not Orvane text records: a first line that is a comment or holds
// commas, or lines of 8 or 12 numbers each (a record spread over lines has lines of unlike
// counts). `reason` completes "<path> ...", e.g. "holds 8 numbers a line, not 13"; `likely` is
// the format its lines look like, Other when none can be told.
struct OtherFormatSign {
    std::string reason;
    LineShape likely = LineShape::Other;
};
std::optional<OtherFormatSign> signOfOtherFormat(const FileStart& start);

// What to do about it: "it looks like a TUM trajectory: convert it with: orvane-convert --from
// tum walk.tum walk-orvane.txt", or the three formats when none can be told.
std::string conversionAdvice(const OtherFormatSign& sign, const std::string& path);

}  // namespace Kor::formats
