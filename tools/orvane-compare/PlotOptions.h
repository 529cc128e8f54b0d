#pragma once
// What the command line says about a picture: its format (by the file's extension), its size
// in pixels and the plane the path is seen in.

#include <optional>
#include <string>
#include <string_view>

namespace OrvaneCompare {

enum class PlotMode { Xy, Xz, Yz };  // --plot_mode
enum class PlotFormat { Png, Svg, Pdf };

struct PlotSize {
    int width = 1280;
    int height = 960;
};

// Each side of --plot_size, in pixels.
inline constexpr int kMinPlotSide = 16;
inline constexpr int kMaxPlotSide = 16384;

// The format its extension names (any letter case), none for another extension.
std::optional<PlotFormat> plotFormatOf(const std::string& path);

// "WxH" (or "WXH"), both sides whole numbers from kMinPlotSide to kMaxPlotSide; none otherwise.
std::optional<PlotSize> parsePlotSize(std::string_view text);

// "xy", "xz" or "yz"; none otherwise.
std::optional<PlotMode> parsePlotMode(std::string_view text);

// The option value that names the mode.
const char* plotModeName(PlotMode mode);

}  // namespace OrvaneCompare
