// --plot_size, --plot_mode and the picture's format by its name.
#include "tools/orvane-compare/PlotOptions.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace OrvaneCompare;

// Accepted sizes take x or X between two whole numbers, with leading zeros allowed. The rejected
// list shows that each side must lie from 16 to 16384, and that no sign, space, third part,
// missing side or overflowing number passes.
TEST(PlotOptions, SizesModesAndFormatsAreReadAsTheCommandLineGivesThem) {
    for (const auto& [text, width, height] :
         {std::tuple{"1280x960", 1280, 960}, std::tuple{"16X16384", 16, 16384},
          std::tuple{"640x0480", 640, 480}}) {
        const std::optional<PlotSize> size = parsePlotSize(text);
        ASSERT_TRUE(size) << text;
        EXPECT_EQ(size->width, width);
        EXPECT_EQ(size->height, height);
    }
    for (const char* bad : {"15x960", "1280x16385", "1280", "1280x", "x960", "+1280x960",
                            "1280 x 960", "-1280x960", "1280x960x2", "99999999999x960", ""}) {
        EXPECT_FALSE(parsePlotSize(bad)) << bad;
    }
    EXPECT_EQ(parsePlotMode("xz"), PlotMode::Xz);
    EXPECT_EQ(parsePlotMode("yz"), PlotMode::Yz);
    EXPECT_FALSE(parsePlotMode("XY"));
    // The extension is matched without regard to case, and a name that is just .pdf counts. Only
    // the final extension of the last path part decides: png with no dot, a.png/b and b.png.txt
    // all fail.
    EXPECT_EQ(plotFormatOf("a/b.PNG"), PlotFormat::Png);
    EXPECT_EQ(plotFormatOf("b.Svg"), PlotFormat::Svg);
    EXPECT_EQ(plotFormatOf("pictures/.pdf"), PlotFormat::Pdf);
    for (const char* other : {"b.jpg", "png", "a.png/b", "b.png.txt", "-"}) {
        EXPECT_FALSE(plotFormatOf(other)) << other;
    }
}

}  // namespace
