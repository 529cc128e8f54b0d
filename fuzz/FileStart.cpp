// The look at the start of a file that tells another tool's format from Orvane's records, over
// arbitrary bytes: whatever it says, the advice names a command, and a file it takes for TUM or
// KITTI has a first data line of 8 or 12 numbers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/FileStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const bool whole : {true, false}) {
        const Kor::formats::FileStart start = Kor::formats::readFileStart(bytes, whole);
        const auto sign = Kor::formats::signOfOtherFormat(start);
        if (!sign) {
            continue;
        }
        if (!start.firstLineIsComment && !start.firstLineHasCommas &&
            !(start.dataSeen && (start.data == Kor::formats::LineShape::Tum ||
                                 start.data == Kor::formats::LineShape::Kitti))) {
            std::abort();
        }
        const std::string advice =
            Kor::formats::conversionAdvice(*sign, std::string(bytes.substr(0, 64)));
        if (advice.find("orvane-convert --from ") == std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
