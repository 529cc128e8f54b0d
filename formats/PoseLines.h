#pragma once
// The pose lines of a trajectory file in one of the formats, one after another: blank lines and
// lines that start with '#' are skipped, every other line must be one pose. A line that is not
// is refused with its number and the reason, and reading goes on, so that a user learns of
// every bad line at once; the first kReportedRefusals are kept for the message.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/InputFormat.h"
#include "formats/LineReader.h"
#include "formats/LineShape.h"
#include "formats/PoseLine.h"

namespace Kor::formats {

struct RefusedLine {
    std::uint64_t line = 0;
    std::string reason;
};

struct PoseLinesReport {
    std::uint64_t refusedLines = 0;    // all of them
    std::vector<RefusedLine> refused;  // the first kReportedRefusals
    int readError = 0;                 // errno of a failed read of the input
    // Refused lines by the shape they have, so that a file in another format can be named.
    std::array<std::uint64_t, kLineShapeCount> refusedShapes{};

    static constexpr std::size_t kReportedRefusals = 10;

    // Counts a refused line (or record, for files read by record) and keeps its number and
    // reason while fewer than kReportedRefusals are kept.
    void refuse(std::uint64_t number, std::string reason);
    // The refusals for people, a line each: "<name>:<n>: <reason>", or "<name>: record <n>:
    // <reason>" with `records`, then "<name>: <k> more lines refused" for those not kept.
    std::vector<std::string> refusalMessages(const std::string& name, bool records) const;

    // The format that most refused lines look like, when it is not `format` and more than
    // half of them have its shape.
    std::optional<LineShape> likelyShape(InputFormat format) const;
};

class PoseLines {
public:
    PoseLines(LineReader& lines, InputFormat format);

    // The next line that holds a pose of the format; false at the end of the data or after a
    // read error (in report()).
    bool next(PoseLine& pose);
    // Refuses the line last returned, for a reason of the caller's (a time out of order, say).
    void refuse(const std::string& reason);

    // The number of the line last returned, counted from 1.
    std::uint64_t lineNumber() const { return mLines.lineNumber(); }
    const PoseLinesReport& report() const { return mReport; }

private:
    void refuseLine(std::string_view line, const std::string& reason);

    LineReader& mLines;
    InputFormat mFormat;
    PoseLineParser mParse;
    std::string_view mLine;  // the line last returned, for its shape when it is refused later
    std::string mReason;
    PoseLinesReport mReport;
};

}  // namespace Kor::formats
