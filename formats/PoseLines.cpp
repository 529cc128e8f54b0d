/*
 * Drives a LineReader through the format's parser, skipping blank and comment lines and refusing
 * lines that are cut short or fail to parse, while a PoseLinesReport keeps the refusals. Each
 * refusal also counts the shape of the refused line, so that likelyShape can name the format a
 * file seems to be in.
 */
#include "formats/PoseLines.h"

namespace Kor::formats {

std::optional<LineShape> PoseLinesReport::likelyShape(InputFormat format) const {
    for (std::size_t k = 0; k < refusedShapes.size(); ++k) {
        const auto shape = static_cast<LineShape>(k);
        // Needs a strict majority: while reading TUM, 7 of 10 refused lines shaped as Kitti (14 >
        // 10) names Kitti, while 5 of 10 does not. At most one shape can pass, so the loop order
        // does not matter.
        if (shape != LineShape::Other && shapeOf(format) != shape &&
            refusedShapes[k] * 2 > refusedLines) {
            return shape;
        }
    }
    return std::nullopt;
}

void PoseLinesReport::refuse(std::uint64_t number, std::string reason) {
    // refusedLines counts every refusal, while only the first kReportedRefusals reasons are kept;
    // refusalMessages sums up the rest in one line.
    if (refused.size() < kReportedRefusals) {
        refused.push_back({number, std::move(reason)});
    }
    ++refusedLines;
}

std::vector<std::string> PoseLinesReport::refusalMessages(const std::string& name,
                                                          bool records) const {
    std::vector<std::string> messages;
    for (const RefusedLine& line : refused) {
        // Without `records` no space follows the colon, giving "name:12: reason".
        messages.push_back(name + (records ? ": record " : ":") + std::to_string(line.line) + ": " +
                           line.reason);
    }
    if (refusedLines > refused.size()) {
        messages.push_back(name + ": " + std::to_string(refusedLines - refused.size()) + " more " +
                           (records ? "records" : "lines") + " refused");
    }
    return messages;
}

PoseLines::PoseLines(LineReader& lines, InputFormat format)
    : mLines(lines), mFormat(format), mParse(infoOf(format).parse) {}

bool PoseLines::next(PoseLine& pose) {
    std::string_view line;
    while (mLines.next(line)) {
        // Checked before the comment test, so a cut-short line is refused even when it starts with
        // '#'; its size is the capacity, hence "or more".
        if (mLines.cutShort()) {
            refuseLine(line, "the line is too long (" + std::to_string(line.size()) +
                                 " bytes or more), not a pose");
            continue;
        }
        if (isBlankOrComment(line)) {
            continue;
        }
        if (!mParse(line, pose, mReason)) {
            refuseLine(line, mReason);
            continue;
        }
        // Kept so that refuse() can later count this line's shape; it is valid only until the
        // reader's next call.
        mLine = line;
        return true;
    }
    // Reached at the end of the data or on a read error; a clean end leaves readError 0.
    mReport.readError = mLines.readError();
    return false;
}

void PoseLines::refuse(const std::string& reason) {
    refuseLine(mLine, reason);
}

void PoseLines::refuseLine(std::string_view line, const std::string& reason) {
    mReport.refuse(mLines.lineNumber(), reason);
    ++mReport.refusedShapes[static_cast<std::size_t>(shapeOfLine(line))];
}

}  // namespace Kor::formats
