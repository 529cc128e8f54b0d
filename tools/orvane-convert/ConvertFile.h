#pragma once
// One whole conversion as the command line asks for it: the input read, the poses scaled and
// written to the output, and the output kept only when every line converted.

#include <optional>
#include <string>

#include "analysis/Types.h"
#include "formats/FileStart.h"
#include "tools/orvane-convert/Conversion.h"
#include "tools/orvane-convert/ConvertOptions.h"

namespace OrvaneConvert {

// Where the written poses are, in the output's units: the box around their positions.
struct PositionExtent {
    Kor::Vec3 lowest{};
    Kor::Vec3 highest{};
    bool any = false;

    void add(const Kor::Vec3& position);
    // The widest side of the box.
    double widest() const;
};

struct FileConversion {
    ConversionReport report;
    std::string inputName;  // the input as messages name it ("standard input" for "-")
    std::string error;      // why the input could not be read or the output not written
    bool written = false;   // the output holds every pose: success
    // The output was opened but left as it was: on failure, unless it is written in place
    // (standard output, a device) or could not be opened at all.
    bool outputLeftAlone = false;
    PositionExtent extent;
    // An Orvane text file read as records that looks like another format's.
    std::optional<Kor::formats::OtherFormatSign> otherFormat;
};

FileConversion convertFile(const ConvertOptions& options);

}  // namespace OrvaneConvert
