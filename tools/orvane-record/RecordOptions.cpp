/*
 * Reads orvane-record's arguments one word at a time with Kor::OptionWords. It stops at the first
 * bad word and gives a message to print above the usage text. An option given twice keeps its last
 * value. Unless help is asked for, at least one destination is required.
 */
#include "tools/orvane-record/RecordOptions.h"

#include <charconv>

#include "PlatformLib/OptionWords.h"

namespace OrvaneRecord {

const char* const kUsage =
    "Usage: orvane-record [--frames N] --png DIR [--video FILE] [--ffmpeg PATH]\n"
    "       orvane-record [--frames N] --video FILE [--ffmpeg PATH]\n"
    "Records the frames that Orvane streams while Orvane.RecordToPipe is 1.\n"
    "Give --png DIR, --video FILE or both: at least one is required.\n"
    "  --frames N     stop after N frames (otherwise when Orvane stops recording, or Ctrl+C)\n"
    "  --png DIR      write each frame to DIR/frame_000001.png, frame_000002.png, ...\n"
    "  --video FILE   encode the frames to FILE with ffmpeg, 30 frames per second\n"
    "  --ffmpeg PATH  the ffmpeg program that --video runs (default: ffmpeg on PATH)\n"
    "  -h, --help     show this text\n";

namespace {

// Accepts only plain decimal digits with no sign, spaces or trailing text. The value must fit in
// uint64_t and be at least 1. For example "12" gives 12, while "0", "+5", "12x", "" and a value
// too big for uint64_t give no value.
std::optional<uint64_t> positiveCount(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value == 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

ParsedOptions ParseRecordOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    RecordOptions& options = parsed.options;
    Kor::OptionWords words(arguments);
    Kor::OptionWords::Word word;
    while (words.Next(word)) {
        const std::string& name = word.name;
        // Help is recognised only without an attached value. "--help=x" falls through to the
        // unknown-argument error.
        if ((name == "-h" || name == "--help") && !word.value) {
            options.help = true;
            continue;
        }
        if (name != "--frames" && name != "--png" && name != "--video" && name != "--ffmpeg") {
            parsed.error = "unknown argument '" + word.text + "'";
            return parsed;
        }
        const std::optional<std::string> value = words.ValueOf(word);
        if (!value) {
            parsed.error = name + " needs a value";
            return parsed;
        }
        if (name == "--frames") {
            options.frames = positiveCount(*value);
            if (!options.frames) {
                parsed.error = "--frames needs a whole number of at least 1, not '" + *value + "'";
                return parsed;
            }
        } else if (value->empty()) {
            parsed.error = name + " needs a non-empty value";
            return parsed;
        } else {
            (name == "--png"     ? options.pngFolder
             : name == "--video" ? options.videoFile
                                 : options.ffmpeg) = *value;
        }
    }
    // Help skips the destination check, so "--help" alone parses without error.
    if (!options.help && options.pngFolder.empty() && options.videoFile.empty()) {
        parsed.error = "nothing to record to: give --png DIR, --video FILE or both";
    }
    return parsed;
}

}  // namespace OrvaneRecord
