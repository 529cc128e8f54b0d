// orvane-convert --from orvane over arbitrary bytes: the first byte picks the input's form
// (text or binary), the output's form and whether order is strict; the rest is the file. What
// is written reads back, through Orvane's reader with R as written, as exactly the records
// read, scaled; refused files write nothing and name their records in order.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/PoseFileReader.h"
#include "formats/PoseWriter.h"
#include "tools/orvane-convert/OrvaneRecords.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::vector<OrvaneConvert::OrvanePose> recordsOf(const std::string& bytes, Kor::PoseFormat form) {
    Kor::PoseFileReader reader;
    reader.attach(std::make_unique<std::istringstream>(bytes), form);
    reader.keepRotationsAsWritten();
    std::vector<OrvaneConvert::OrvanePose> poses;
    OrvaneConvert::OrvanePose pose;
    while (reader.readNext(pose.time, pose.R, pose.t)) {
        poses.push_back(pose);
    }
    return poses;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Kor::PoseFormat input = data[0] & 1 ? Kor::PoseFormat::Binary : Kor::PoseFormat::Text;
    const Kor::PoseFormat output = data[0] & 2 ? Kor::PoseFormat::Binary : Kor::PoseFormat::Text;
    OrvaneConvert::ConversionSettings settings;
    settings.format = OrvaneConvert::InputFormat::Orvane;
    settings.origin = OrvaneConvert::TimeOrigin::Absolute;
    settings.strict = (data[0] & 4) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string written;
    Kor::formats::PoseWriter writer(output, [&written](std::string_view block) {
        written += block;
        return true;
    });
    Kor::PoseFileReader reader;
    reader.attach(std::make_unique<std::istringstream>(bytes), input);
    const OrvaneConvert::ConversionReport report = OrvaneConvert::convertOrvaneRecords(
        reader, settings,
        [&writer](const OrvaneConvert::OrvanePose& pose) { return writer.write(pose); });
    check(writer.finish());
    for (std::size_t k = 1; k < report.refused.size(); ++k) {
        check(report.refused[k].line > report.refused[k - 1].line);
    }
    if (report.refusedLines > 0) {
        check(report.outOfOrderPoses == 0);
        return 0;
    }
    const std::vector<OrvaneConvert::OrvanePose> read = recordsOf(bytes, input);
    const std::vector<OrvaneConvert::OrvanePose> back = recordsOf(written, output);
    check(report.poses == read.size() && back.size() == read.size());
    check(report.partialRecord == (input == Kor::PoseFormat::Binary && bytes.size() % 104 != 0));
    for (std::size_t k = 0; k < read.size(); ++k) {
        check(std::memcmp(&read[k], &back[k], sizeof read[k]) == 0);
        check(std::isfinite(read[k].time));
    }
    return 0;
}
