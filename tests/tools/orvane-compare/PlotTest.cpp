// The pictures gnuplot draws from evaluations: whole files of the asked size in each format,
// the estimate's colours where its path runs, and failures that say why and keep the earlier
// file.
#include "tools/orvane-compare/Plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlatformLib/ChildProcess.h"
#include "tests/support/PngImage.h"
#include "tests/support/TempDir.h"
#include "tests/tools/orvane-compare/Motion.h"
#include "tools/orvane-compare/PlotScript.h"

namespace {

using namespace OrvaneCompare;
using OrvaneTest::RGB;
using OrvaneTest::WindowImage;

// A reference of 30 s and estimates of it, noisier one after another, turned and shifted off
// it so that the alignment has work to do.
struct Scene {
    // 3000 poses at 100 Hz make the 30 s reference.
    PoseSeries reference = OrvaneTest::smoothMotion(3000);
    std::vector<Evaluation> evaluations;

    // scale multiplies every position coordinate of the reference before the estimates are made
    // from it. Estimate k gets position noise of 0.02 (k + 1) m and seed k + 1, so each is noisier
    // than the one before and repeatable.
    Scene(const EvaluationSettings& settings, std::size_t estimates, double scale = 1) {
        for (double& p : reference.positions) {
            p *= scale;
        }
        const Alignment offset = OrvaneTest::transform(
            Eigen::AngleAxisd(0.3, Eigen::Vector3d::UnitZ()).toRotationMatrix(),
            Eigen::Vector3d(1, -2, 0.5), 1);
        for (std::size_t k = 0; k < estimates; ++k) {
            evaluations.push_back(evaluate(
                settings, reference,
                OrvaneTest::estimateOf(reference, offset, 0.02 * static_cast<double>(k + 1), 0.01,
                                       static_cast<unsigned>(k + 1))));
        }
    }

    // The request points into this scene's reference and evaluations, so the scene must outlive
    // it. Evaluations must not grow afterwards, since a reallocation would move the elements it
    // points to.
    PlotRequest request(const EvaluationSettings& settings) const {
        PlotRequest r;
        r.settings = settings;
        r.referenceName = "reference.tum";
        r.reference = &reference;
        for (std::size_t k = 0; k < evaluations.size(); ++k) {
            r.estimates.push_back({"estimate" + std::to_string(k) + ".tum", &evaluations[k]});
        }
        return r;
    }
};

// Every picture in these tests uses se3 alignment and a delta of 10.
EvaluationSettings settingsFor(Metric metric, bool kitti = false) {
    EvaluationSettings s;
    s.metric = metric;
    s.kitti = kitti;
    s.align = AlignmentKind::Se3;
    s.delta = 10;
    return s;
}

// Well-formed XML: every element closed in order, attribute values quoted; comments,
// declarations and character data skipped.
bool wellFormedXml(const std::string& text) {
    // Names of the open elements, innermost last.
    std::vector<std::string> open;
    std::size_t p = 0;
    bool root = false;
    while ((p = text.find('<', p)) != std::string::npos) {
        // Comments, CDATA, declarations and processing instructions are skipped to their closing
        // marks without touching the stack.
        if (text.compare(p, 4, "<!--") == 0) {
            p = text.find("-->", p);
        } else if (text.compare(p, 9, "<![CDATA[") == 0) {
            p = text.find("]]>", p);
        } else if (text.compare(p, 2, "<?") == 0 || text.compare(p, 2, "<!") == 0) {
            p = text.find('>', p);
        } else {
            std::size_t end = p + 1;
            char quote = 0;
            // Scans to the '>' that ends the tag, skipping any '>' inside a quoted attribute
            // value.
            for (; end < text.size() && (quote != 0 || text[end] != '>'); ++end) {
                if (quote == 0 && (text[end] == '"' || text[end] == '\'')) {
                    quote = text[end];
                } else if (text[end] == quote) {
                    quote = 0;
                }
            }
            if (end >= text.size()) {
                return false;
            }
            const std::string tag = text.substr(p + 1, end - p - 1);
            // The name is cut at whitespace or '/', searching from index 1 so that a closing tag
            // keeps its leading '/'. For </g> the name is /g, and the comparison below drops the
            // slash.
            const std::string name = tag.substr(0, tag.find_first_of(" \t\r\n/", 1));
            if (tag.front() == '/') {
                if (open.empty() || open.back() != name.substr(1)) {
                    return false;
                }
                open.pop_back();
            } else if (tag.back() != '/') {
                // An element opened after the root has closed would be a second root.
                if (open.empty() && root) {
                    return false;  // a second root
                }
                open.push_back(name);
                root = true;
            }
            p = end;
        }
        // A skipped construct with no closing mark leaves the text unfinished.
        if (p == std::string::npos) {
            return false;
        }
    }
    // The text is well formed only when one root was found and every element was closed.
    return root && open.empty();
}

TEST(Plot, EveryKindOfPictureIsAWholeFileOfTheAskedSizeInEachFormat) {
    struct Kind {
        const char* name;
        EvaluationSettings settings;
        std::size_t estimates;
        double scale;
    };
    OrvaneTest::TempDir dir;
    // The kitti kind scales the reference by 100 so that its path reaches the 100 m KITTI
    // segments, which a motion of a few metres cannot.
    for (const Kind& kind :
         {Kind{"ape", settingsFor(Metric::Ape), 1, 1}, Kind{"ape3", settingsFor(Metric::Ape), 3, 1},
          Kind{"rpe", settingsFor(Metric::Rpe), 2, 1},
          Kind{"kitti", settingsFor(Metric::Rpe, true), 2, 100}}) {
        SCOPED_TRACE(kind.name);
        const Scene scene(kind.settings, kind.estimates, kind.scale);
        PlotRequest request = scene.request(kind.settings);
        // Each picture is asked for at 1000 by 700, and every format must keep that size.
        request.width = 1000;
        request.height = 700;
        const std::string stem = (dir.path() / kind.name).string();
        ASSERT_EQ(writePlot(request, stem + ".png"), "");
        const WindowImage png = OrvaneTest::readPng(stem + ".png");
        EXPECT_EQ(png.width, 1000);
        EXPECT_EQ(png.height, 700);

        // The upper-case .SVG name must still give SVG.
        ASSERT_EQ(writePlot(request, stem + ".SVG"), "");
        const std::string svg = OrvaneTest::readFile(stem + ".SVG");
        EXPECT_TRUE(wellFormedXml(svg));
        EXPECT_NE(svg.find("width=\"1000\" height=\"700\""), std::string::npos);

        ASSERT_EQ(writePlot(request, stem + ".pdf"), "");
        const std::string pdf = OrvaneTest::readFile(stem + ".pdf");
        // A whole PDF starts with its header and carries an end-of-file marker.
        EXPECT_TRUE(pdf.starts_with("%PDF-"));
        EXPECT_NE(pdf.rfind("%%EOF"), std::string::npos);
    }
    EXPECT_FALSE(wellFormedXml("<svg><g></svg></g>"));  // the check itself can fail
}

// The pixels of a part of the picture, by its box in fractions from the bottom left.
std::vector<RGB> pixelsIn(const WindowImage& image, const PlotBox& box) {
    std::vector<RGB> pixels;
    const int left = static_cast<int>(box.left * image.width) + 2;
    const int right = static_cast<int>(box.right * image.width) - 2;
    const int top = static_cast<int>((1 - box.top) * image.height) + 2;
    const int bottom = static_cast<int>((1 - box.bottom) * image.height) - 2;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            pixels.push_back(image.at(x, y));
        }
    }
    return pixels;
}

// True when each of the three channels differs by at most tolerance.
bool near(RGB a, RGB b, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(a[c] - b[c]) > tolerance) {
            return false;
        }
    }
    return true;
}

// Not white, black or grey: a colour the path or the bar gave it.
bool coloured(RGB c) {
    // Counts as coloured when the largest and smallest channels are more than 60 apart; white,
    // black and greys have equal channels, a spread of 0.
    return *std::max_element(c.begin(), c.end()) - *std::min_element(c.begin(), c.end()) > 60;
}

TEST(Plot, ThePathPanelShowsTheEstimateInItsColours) {
    OrvaneTest::TempDir dir;
    const std::string path = (dir.path() / "path.png").string();
    {
        const EvaluationSettings settings = settingsFor(Metric::Ape);
        const Scene scene(settings, 1);
        ASSERT_EQ(writePlot(scene.request(settings), path), "");
        const WindowImage image = OrvaneTest::readPng(path);
        // No size is set, so the picture comes at the default width of 1280.
        ASSERT_EQ(image.width, 1280);
        std::vector<RGB> bar;
        // The bar's coloured pixels are the palette the path must be drawn from.
        for (const RGB& c : pixelsIn(image, kColourBar)) {
            if (coloured(c)) {
                bar.push_back(c);
            }
        }
        ASSERT_GT(bar.size(), 100u);
        int onPath = 0;
        // A lower-panel pixel counts when it is coloured and within 8 per channel of some bar
        // colour.
        for (const RGB& c : pixelsIn(image, kLowerPanel)) {
            onPath += coloured(c) &&
                      std::any_of(bar.begin(), bar.end(), [&](RGB b) { return near(b, c, 8); });
        }
        EXPECT_GT(onPath, 2000);
    }
    const EvaluationSettings settings = settingsFor(Metric::Rpe);
    const Scene scene(settings, 2);
    ASSERT_EQ(writePlot(scene.request(settings), path), "");
    const WindowImage image = OrvaneTest::readPng(path);
    const std::vector<RGB> panel = pixelsIn(image, kLowerPanel);
    // With two RPE estimates, each estimate's exact legend colour must fill more than 300 pixels
    // of the lower panel.
    for (std::size_t k = 0; k < 2; ++k) {
        const Rgb legend = estimateColour(k);
        const RGB colour = {legend.r, legend.g, legend.b};
        EXPECT_GT(std::count(panel.begin(), panel.end(), colour), 300) << "estimate " << k;
    }
}

TEST(Plot, AFailureSaysWhyAndLeavesTheEarlierFile) {
    const EvaluationSettings settings = settingsFor(Metric::Ape);
    const Scene scene(settings, 1);
    const PlotRequest request = scene.request(settings);
    OrvaneTest::TempDir dir;
    const std::string earlier = dir.write("plot.png", "earlier");

    // An unknown extension is refused before anything is drawn, and no plot.jpg is left behind.
    EXPECT_EQ(writePlot(request, (dir.path() / "plot.jpg").string()),
              "cannot tell the picture's format from " + (dir.path() / "plot.jpg").string() +
                  ": name it .png, .svg or .pdf");
    PlotRequest failed = request;
    Evaluation refused;
    refused.error = "no pose in common";
    // An evaluation that carries an error has nothing to draw.
    failed.estimates[0].evaluation = &refused;
    EXPECT_EQ(writePlot(failed, earlier),
              "nothing to draw for estimate0.tum: it was not evaluated");

    // A gnuplot that fails as gnuplot does: the command echoed, a caret, then the reason.
    const char* searched = std::getenv("PATH");
    const std::string path = searched != nullptr ? searched : "";
    // The fake gnuplot drains its standard input, then writes the command, the caret and the
    // reason to standard error and fails; only the reason reaches the message.
    dir.write("gnuplot",
              "#!/bin/sh\n/bin/cat >/dev/null\necho 'gnuplot> plot $x' >&2\n"
              "echo '              ^' >&2\necho '         line 7: undefined variable: x' >&2\n"
              "exit 1\n");
    // owner_all makes the script executable, so the search of PATH can run it.
    std::filesystem::permissions(dir.path() / "gnuplot", std::filesystem::perms::owner_all);
    ::setenv("PATH", dir.path().c_str(), 1);
    EXPECT_EQ(writePlot(request, earlier),
              "gnuplot could not draw " + earlier + ": line 7: undefined variable: x");
    // One that says nothing and writes something else than a picture.
    dir.write("gnuplot", "#!/bin/sh\n/bin/cat >/dev/null\necho not a picture\n");
    // An exit of 0 with text that is no picture must still be refused.
    EXPECT_EQ(writePlot(request, earlier), "gnuplot drew no picture for " + earlier);
    ::setenv("PATH", (dir.path() / "nothing").c_str(), 1);
    EXPECT_EQ(writePlot(request, earlier), kGnuplotMissing);
    ::setenv("PATH", path.c_str(), 1);

    // Through every failure the earlier file keeps its content.
    EXPECT_EQ(OrvaneTest::readFile(earlier), "earlier");
    // The directory holds only plot.png and the fake gnuplot, so no failed attempt leaves a file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
