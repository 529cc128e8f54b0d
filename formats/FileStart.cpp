/*
 * Judges a file's format from its first bytes and advises how to convert it. readFileStartOf reads
 * at most kFileStartBytes for readFileStart, which notes whether the first non-blank line is a
 * comment or holds commas and the shapes of the first two data lines. signOfOtherFormat turns
 * these into a reason the file is not 13-number records, and conversionAdvice into a command with
 * shell-quoted paths.
 */
#include "formats/FileStart.h"

#include <filesystem>
#include <fstream>

#include "PlatformLib/RegularFile.h"
#include "PlatformLib/Utf8Path.h"

namespace Kor::formats {

namespace {

// A word a shell reads back as itself: quoted when it holds anything but plain characters
// (double quotes for cmd and PowerShell, where a file name holds none).
std::string shellWord(const std::string& word) {
#ifdef _WIN32
    // On Windows a backslash is a path separator and is left unquoted.
    constexpr std::string_view kPlain = "\\";
#else
    constexpr std::string_view kPlain = "";
#endif
    const std::string plain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/+-:@%" +
        std::string(kPlain);
    // An empty word is quoted too, so it stays one word.
    if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) {
        return word;
    }
#ifdef _WIN32
    return '"' + word + '"';
#else
    std::string quoted = "'";
    for (const char c : word) {
        // Nothing escapes inside single quotes, so each quote closes, adds an escaped quote and
        // reopens: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
#endif
}

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\v\f\r") == std::string_view::npos;
}

}  // namespace

FileStart readFileStart(std::string_view start, bool wholeFile) {
    FileStart result;
    // A UTF-8 byte order mark is skipped so it does not hide a leading '#'.
    if (start.substr(0, 3) == "\xEF\xBB\xBF") {
        start.remove_prefix(3);
    }
    // Stops after the second data line; only two shapes are compared.
    while (!start.empty() && !result.nextDataSeen) {
        const std::size_t end = start.find('\n');
        // A last line without a newline is judged only when the bytes are the whole file.
        if (end == std::string_view::npos && !wholeFile) {
            break;  // cut off by the end of what was read
        }
        const std::string_view line = start.substr(0, end);
        start.remove_prefix(end == std::string_view::npos ? start.size() : end + 1);
        if (isBlankLine(line)) {
            continue;
        }
        if (!result.anyLine) {
            result.anyLine = true;
            // Taken before comments are skipped, so a leading comment line is still noticed.
            result.firstLineIsComment = isBlankOrComment(line);
            result.firstLineHasCommas = line.find(',') != std::string_view::npos;
        }
        if (isBlankOrComment(line)) {
            continue;
        }
        (result.dataSeen ? result.nextData : result.data) = shapeOfLine(line);
        (result.dataSeen ? result.nextDataSeen : result.dataSeen) = true;
    }
    return result;
}

std::optional<FileStart> readFileStartOf(const std::string& path) {
    std::ifstream file;
    if (!openRegularFile(file, PathFromUtf8(path), std::ios::in | std::ios::binary)) {
        return std::nullopt;
    }
    std::string start(kFileStartBytes, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    // Fewer bytes than asked means the end of the file was reached, so these are the whole file.
    const auto got = static_cast<std::size_t>(file.gcount());
    start.resize(got);
    return readFileStart(start, got < kFileStartBytes);
}

std::optional<OtherFormatSign> signOfOtherFormat(const FileStart& start) {
    const LineShape likely = start.dataSeen ? start.data : LineShape::Other;
    const bool otherFormat =
        likely == LineShape::Tum || likely == LineShape::Kitti || likely == LineShape::Euroc;
    if (start.firstLineIsComment) {
        return OtherFormatSign{
            "starts with a comment line ('#'), which Orvane pose files do not "
            "have",
            otherFormat ? likely : LineShape::Other};
    }
    if (start.firstLineHasCommas) {
        // Commas point only to the comma-separated shape; any other shape with commas names no
        // format.
        return OtherFormatSign{"holds commas, which Orvane pose files do not have",
                               likely == LineShape::Euroc ? likely : LineShape::Other};
    }
    // Lines of 8 or 12 numbers each; a record laid out over several lines gives lines of
    // different counts.
    const bool everyLineAlike = !start.nextDataSeen || start.nextData == start.data;
    // Two data lines of 8 give "holds 8 numbers a line, not 13"; lines of 8 then 12 give nothing.
    // One data line counts as alike.
    if ((likely == LineShape::Tum || likely == LineShape::Kitti) && everyLineAlike) {
        return OtherFormatSign{std::string("holds ") + (likely == LineShape::Tum ? "8" : "12") +
                                   " numbers a line, not 13",
                               likely};
    }
    return std::nullopt;
}

std::string conversionAdvice(const OtherFormatSign& sign, const std::string& path) {
    std::string advice = sign.likely == LineShape::Other
                             ? "if it is a TUM, KITTI or EuRoC trajectory, convert it with: "
                               "orvane-convert --from tum|kitti|euroc "
                             : "it looks like a " + std::string(displayNameOf(sign.likely)) +
                                   " trajectory: convert it with: orvane-convert --from " +
                                   std::string(fromNameOf(sign.likely)) + " ";
    std::filesystem::path converted = PathFromUtf8(path);
    // The output goes beside the input, named from its stem, so only the last extension is
    // replaced.
    converted.replace_filename(PathToUtf8(converted.stem()) + "-orvane.txt");
    // Both paths are quoted so the advice can be pasted as a command even when names hold spaces.
    return advice + shellWord(path) + " " + shellWord(PathToUtf8(converted));
}

}  // namespace Kor::formats
