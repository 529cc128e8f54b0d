/*
 * Copies the records of an Orvane pose file to the sink, refusing any record with a non-finite
 * number. A record whose time is not after the previous one is refused under --strict and only
 * noted otherwise. With a relative origin, times are shifted by the first record's. As in line
 * conversion, the first refusal stops output but not reading, so every bad record is reported. A
 * text file that ends inside a record is refused; in a binary file, the partial record is only
 * flagged.
 */
#include "tools/orvane-convert/OrvaneRecords.h"

#include <charconv>
#include <cmath>
#include <string>

namespace OrvaneConvert {

namespace {

std::string shortest(double value) {
    char text[32];
    // to_chars writes the shortest text that reads back as the same double; 32 characters hold any
    // double.
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

bool allFinite(const OrvanePose& pose) {
    bool finite = std::isfinite(pose.time);
    for (const double r : pose.R) {
        finite = finite && std::isfinite(r);
    }
    for (const double t : pose.t) {
        finite = finite && std::isfinite(t);
    }
    return finite;
}

}  // namespace

ConversionReport convertOrvaneRecords(Kor::PoseFileReader& reader,
                                      const ConversionSettings& settings, const PoseSink& sink) {
    ConversionReport report;
    report.numbersAreRecords = true;
    reader.keepRotationsAsWritten();
    OrvanePose pose;
    double firstTime = 0;
    double previousTime = 0;
    std::uint64_t record = 1;  // the number of the record being read
    // The counter is incremented after each read, so after the loop `record` is the number of the
    // record that could not be read whole.
    for (; reader.readNext(pose.time, pose.R, pose.t); ++record) {
        if (!allFinite(pose)) {
            report.refuse(record, "a number is not finite");
            continue;
        }
        if (record == 1) {
            firstTime = pose.time;
        } else if (!(pose.time > previousTime)) {
            const std::string reason = "time " + shortest(pose.time) +
                                       " is not after the previous record's " +
                                       shortest(previousTime);
            if (settings.strict) {
                // The record before stays the one later records must come after.
                report.refuse(record, reason);
                continue;
            }
            report.noteOutOfOrder(record, reason);
        }
        previousTime = pose.time;
        if (settings.origin == TimeOrigin::Relative) {
            pose.time -= firstTime;  // exactly rounded, and +0 for the first
        }
        if (report.refusedLines > 0) {
            continue;
        }
        if (!sink(pose)) {
            report.sinkFailed = true;
            return report;
        }
        ++report.poses;
    }
    if (!reader.endedAfterWholeRecord()) {
        if (reader.format() == Kor::PoseFormat::Text) {
            // textPosition() says where the unreadable text starts.
            report.refuse(record, "not a record of 13 numbers, from byte " +
                                      std::to_string(reader.textPosition()) +
                                      " on (Orvane reads the records before it)");
        } else {
            report.partialRecord = true;
        }
    }
    // Out-of-order notes are dropped after a refusal, since no pose was written.
    report.forgetOutOfOrderWhenRefused();
    return report;
}

}  // namespace OrvaneConvert
