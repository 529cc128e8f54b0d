/*
 * Runs one conversion from end to end. The input is opened either as an Orvane pose file (standard
 * input read as text) or as a byte stream for the line formats, and then the output is opened.
 * Every converted pose goes through one sink, which scales its translation, checks that the
 * resulting position is finite, widens the extent and writes the pose. The output is committed
 * only when the report succeeded and the writer finished; on failure, a read error replaces the
 * output's message.
 */
#include "tools/orvane-convert/ConvertFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>

#include "PlatformLib/InputFile.h"
#include "PlatformLib/OutputFile.h"
#include "analysis/Matrix3.h"
#include "formats/PoseWriter.h"
#include "tools/orvane-convert/OrvaneRecords.h"

namespace OrvaneConvert {

namespace {

// An Orvane pose file, or standard input read as text.
bool openOrvaneFile(const std::string& path, Kor::PoseFileReader& reader) {
    if (path != "-") {
        return reader.open(path);
    }
    Kor::ReadStandardInputAsBytes();
    // Standard input cannot be opened by name, so it is attached to the reader and always counts
    // as opened.
    reader.attach(std::make_unique<std::istream>(std::cin.rdbuf()), Kor::PoseFormat::Text);
    return true;
}

// Whether a text file looks like another format's; not for standard input, which cannot be
// read twice.
std::optional<Kor::formats::OtherFormatSign> otherFormatOf(const std::string& path) {
    // Only a named text pose file is inspected: binary files need no check, and standard input
    // would be used up.
    if (path == "-" || Kor::poseFormatOf(path) != Kor::PoseFormat::Text) {
        return std::nullopt;
    }
    const std::optional<Kor::formats::FileStart> start = Kor::formats::readFileStartOf(path);
    return start ? Kor::formats::signOfOtherFormat(*start) : std::nullopt;
}

}  // namespace

void PositionExtent::add(const Kor::Vec3& position) {
    for (int k = 0; k < 3; ++k) {
        // The first position sets both corners. For example, (1,2,3) and then (0,5,3) give lowest
        // (0,2,3) and highest (1,5,3), so widest() is 3.
        lowest[k] = any ? std::min(lowest[k], position[k]) : position[k];
        highest[k] = any ? std::max(highest[k], position[k]) : position[k];
    }
    any = true;
}

double PositionExtent::widest() const {
    return any ? std::max({highest[0] - lowest[0], highest[1] - lowest[1], highest[2] - lowest[2]})
               : 0.0;
}

FileConversion convertFile(const ConvertOptions& options) {
    FileConversion result;
    result.inputName = options.input == "-" ? "standard input" : options.input;
    const bool orvane = options.conversion.format == InputFormat::Orvane;
    Kor::PoseFileReader records;
    std::optional<Kor::InputFile> input;
    if (orvane) {
        result.otherFormat = otherFormatOf(options.input);
        if (!openOrvaneFile(options.input, records)) {
            // errno is read at once; when it is 0, EIO is used so the message never reads
            // "Success".
            const int error = errno;
            result.error =
                "cannot read " + result.inputName + ": " + std::strerror(error != 0 ? error : EIO);
            return result;
        }
    } else {
        input.emplace(options.input);
        if (!input->isOpen()) {
            result.error = "cannot read " + result.inputName + ": " + std::strerror(errno);
            return result;
        }
    }
    Kor::OutputFile output;
    if (!output.open(options.output)) {
        result.error = output.error();
        return result;
    }
    Kor::formats::PoseWriter writer(
        options.outputForm, [&output](std::string_view bytes) { return output.write(bytes); });
    const double scale = options.conversion.scale;
    const PoseSink sink = [&writer, &result, scale](const OrvanePose& converted) {
        OrvanePose pose = converted;
        for (double& t : pose.t) {
            t *= scale;
        }
        // The sink works out the position from the scaled R and t. A non-finite result, such as
        // 1e308 scaled by 10, makes it return false, which the converters record as sinkFailed
        // before they stop.
        const Kor::Vec3 position = Kor::negate(Kor::matTVec(pose.R, pose.t));
        if (!std::isfinite(position[0]) || !std::isfinite(position[1]) ||
            !std::isfinite(position[2])) {
            return false;
        }
        result.extent.add(position);
        return writer.write(pose);
    };
    if (orvane) {
        result.report = convertOrvaneRecords(records, options.conversion, sink);
    } else {
        Kor::formats::LineReader lines(
            [&input](char* into, std::size_t capacity) { return input->read(into, capacity); });
        result.report = convertLines(lines, options.conversion, sink);
    }
    // Short-circuit: the writer is finished and the output committed only after a successful
    // report.
    result.written = result.report.succeeded() && writer.finish() && output.commit();
    if (!result.written) {
        // A failed output that is written in place, such as standard output, may already hold part
        // of the poses.
        result.outputLeftAlone = !output.writesInPlace();
        result.error = output.error();
        if (result.report.readError != 0) {
            result.error =
                "cannot read " + result.inputName + ": " + std::strerror(result.report.readError);
        }
    }
    return result;
}

}  // namespace OrvaneConvert
