#include "formats/PoseLines.h"

namespace Kor::formats {

std::optional<LineShape> PoseLinesReport::likelyShape(InputFormat format) const {
    for (std::size_t k = 0; k < refusedShapes.size(); ++k) {
        const auto shape = static_cast<LineShape>(k);
        if (shape != LineShape::Other && shapeOf(format) != shape &&
            refusedShapes[k] * 2 > refusedLines) {
            return shape;
        }
    }
    return std::nullopt;
}

PoseLines::PoseLines(LineReader& lines, InputFormat format)
    : mLines(lines), mFormat(format), mParse(infoOf(format).parse) {}

bool PoseLines::next(PoseLine& pose) {
    std::string_view line;
    while (mLines.next(line)) {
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
        mLine = line;
        return true;
    }
    mReport.readError = mLines.readError();
    return false;
}

void PoseLines::refuse(const std::string& reason) {
    refuseLine(mLine, reason);
}

void PoseLines::refuseLine(std::string_view line, const std::string& reason) {
    if (mReport.refused.size() < PoseLinesReport::kReportedRefusals) {
        mReport.refused.push_back({mLines.lineNumber(), reason});
    }
    ++mReport.refusedLines;
    ++mReport.refusedShapes[static_cast<std::size_t>(shapeOfLine(line))];
}

}  // namespace Kor::formats
