/*
 * Turns each pose line into an Orvane pose. PoseLines yields parsed lines, PoseClock gives each
 * one its time and an order verdict, and worldToBody inverts the camera pose. A time out of range,
 * or one out of order under --strict, refuses the line. Once any line is refused, parsing goes on
 * so every refusal is counted, but no pose reaches the sink.
 */
#include "tools/orvane-convert/Conversion.h"

namespace OrvaneConvert {

ConversionReport convertLines(Kor::formats::LineReader& lines, const ConversionSettings& settings,
                              const PoseSink& sink) {
    ConversionReport report;
    Kor::formats::PoseLines poseLines(lines, settings.format);
    PoseClock clock(settings.origin, settings.period, settings.strict);
    Kor::formats::PoseLine pose;
    std::string reason;
    while (poseLines.next(pose)) {
        double time = 0;
        OrvanePose converted;
        const PoseClock::Verdict verdict = clock.timeOf(pose, poseLines.lineNumber(), time, reason);
        if (verdict == PoseClock::Verdict::OutOfRange ||
            (verdict == PoseClock::Verdict::NotAfterPrevious && settings.strict)) {
            poseLines.refuse(reason);
            continue;
        }
        if (verdict == PoseClock::Verdict::NotAfterPrevious) {
            report.noteOutOfOrder(poseLines.lineNumber(), reason);
        }
        if (!Kor::formats::worldToBody(time, pose.camera, converted, reason)) {
            poseLines.refuse(reason);
            continue;
        }
        if (poseLines.report().refusedLines > 0) {
            continue;
        }
        if (!sink(converted)) {
            report.sinkFailed = true;
            break;
        }
        ++report.poses;
    }
    // Only the PoseLinesReport base is overwritten, so poses, sinkFailed and the out-of-order
    // notes kept in the loop survive.
    static_cast<Kor::formats::PoseLinesReport&>(report) = poseLines.report();
    report.forgetOutOfOrderWhenRefused();
    return report;
}

}  // namespace OrvaneConvert
