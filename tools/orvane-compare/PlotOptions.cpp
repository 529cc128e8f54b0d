/*
 * Parses the picture options from the command line: the format from the output file's extension,
 * the WxH size and the path's plane, with plotModeName giving the text each mode is parsed from.
 */
#include "tools/orvane-compare/PlotOptions.h"

#include <cctype>
#include <charconv>

namespace OrvaneCompare {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative
        // values, which it does not accept.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// A side of the picture: digits only (from_chars takes no plus and no blanks), within the
// bounds.
std::optional<int> side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < kMinPlotSide ||
        value > kMaxPlotSide) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<PlotFormat> plotFormatOf(const std::string& path) {
    // The last dot or slash: a dot only in a folder's name, as in "out.d/plot", finds the slash
    // and yields no format.
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') {
        return std::nullopt;
    }
    const std::string extension = lowerCase(std::string_view(path).substr(dot + 1));
    if (extension == "png") {
        return PlotFormat::Png;
    }
    if (extension == "svg") {
        return PlotFormat::Svg;
    }
    if (extension == "pdf") {
        return PlotFormat::Pdf;
    }
    return std::nullopt;
}

std::optional<PlotSize> parsePlotSize(std::string_view text) {
    // The first x or X splits the text: "1280x960" gives 1280 by 960, while "x960" or "1280x"
    // leaves an empty side that from_chars rejects.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> width = side(text.substr(0, x));
    const std::optional<int> height = side(text.substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return PlotSize{*width, *height};
}

std::optional<PlotMode> parsePlotMode(std::string_view text) {
    for (const PlotMode mode : {PlotMode::Xy, PlotMode::Xz, PlotMode::Yz}) {
        if (text == plotModeName(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

const char* plotModeName(PlotMode mode) {
    switch (mode) {
        case PlotMode::Xy:
            return "xy";
        case PlotMode::Xz:
            return "xz";
        case PlotMode::Yz:
            return "yz";
    }
    // Reached only for a value outside the enumerators.
    return "xy";
}

}  // namespace OrvaneCompare
