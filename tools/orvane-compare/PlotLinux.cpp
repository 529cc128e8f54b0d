/*
 * Draws an evaluation's picture on Linux by running gnuplot as a child process. writePlot checks
 * the file name's format and the request, finds gnuplot and opens the output file. It then feeds
 * gnuplot the script built by plotScript and takes the picture from its standard output. Only
 * bytes that begin the way the format requires are committed to the file. When gnuplot fails or
 * draws nothing, its standard error is reduced to its own messages for the returned reason.
 */
#include <string_view>

#include "PlatformLib/ChildProcess.h"
#include "PlatformLib/OutputFile.h"
#include "tools/orvane-compare/Plot.h"
#include "tools/orvane-compare/PlotScript.h"

namespace OrvaneCompare {

const char* const kGnuplotMissing =
    "--plot needs gnuplot, which is not installed (on Debian: apt-get install gnuplot-nox)";

namespace {

// Refuses a request that cannot be drawn: no reference or estimates, an estimate not evaluated,
// KITTI RPE without KITTI figures, or a side outside the allowed pixel range.
std::string checkRequest(const PlotRequest& r) {
    if (r.reference == nullptr || r.estimates.empty()) {
        return "nothing to draw: a picture needs the reference and at least one estimate";
    }
    for (const PlottedEstimate& e : r.estimates) {
        if (e.evaluation == nullptr || !e.evaluation->done()) {
            return "nothing to draw for " + e.name + ": it was not evaluated";
        }
        if (r.settings.metric == Metric::Rpe && r.settings.kitti && !e.evaluation->kitti) {
            return "nothing to draw for " + e.name + ": it has no KITTI figures";
        }
    }
    if (r.width < kMinPlotSide || r.width > kMaxPlotSide || r.height < kMinPlotSide ||
        r.height > kMaxPlotSide) {
        return "a picture of " + std::to_string(r.width) + "x" + std::to_string(r.height) +
               " pixels cannot be drawn: each side must be from " + std::to_string(kMinPlotSide) +
               " to " + std::to_string(kMaxPlotSide);
    }
    return {};
}

// What every file of the format begins with: gnuplot wrote a picture.
bool isPicture(std::string_view bytes, PlotFormat format) {
    switch (format) {
        case PlotFormat::Png:
            return bytes.starts_with("\x89PNG\r\n\x1a\n");
        case PlotFormat::Pdf:
            return bytes.starts_with("%PDF-");
        case PlotFormat::Svg:
            // An SVG may begin with an XML declaration or comments, so the tag is looked for in
            // its first kilobyte rather than at the start.
            return bytes.substr(0, 1024).find("<svg") != std::string_view::npos;
    }
    return false;
}

// gnuplot's own words: it repeats the failing command and points at it with a caret; the
// lines after those say what is wrong.
std::string gnuplotSays(std::string_view errors) {
    std::string said;
    // The 400-character cap is checked before each append, so the result can run one line past it.
    while (!errors.empty() && said.size() < 400) {
        const std::size_t end = std::min(errors.find('\n'), errors.size());
        std::string_view line = errors.substr(0, end);
        errors.remove_prefix(std::min(end + 1, errors.size()));
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line == "^" || line.starts_with("gnuplot>")) {
            continue;
        }
        said += (said.empty() ? "" : "; ") + std::string(line);
    }
    return said;
}

}  // namespace

std::string plotUnavailableReason() {
    return Kor::FindExecutable("gnuplot").empty() ? kGnuplotMissing : "";
}

std::string writePlot(const PlotRequest& request, const std::string& path) {
    const std::optional<PlotFormat> format = plotFormatOf(path);
    if (!format) {
        return "cannot tell the picture's format from " + path + ": name it .png, .svg or .pdf";
    }
    std::string refused = checkRequest(request);
    if (!refused.empty()) {
        return refused;
    }
    const std::string gnuplot = Kor::FindExecutable("gnuplot");
    if (gnuplot.empty()) {
        return kGnuplotMissing;
    }
    // Opened first: a picture that cannot be written is not drawn.
    Kor::OutputFile output;
    if (!output.open(path)) {
        return output.error();
    }
    const std::string script = plotScript(request, *format);
    Kor::ChildProcess child;
    // Without the user's ~/.gnuplot, which could change the picture's look or its terminal.
    if (!child.start(gnuplot, {"--default-settings"})) {
        return child.error();
    }
    // finish is called even when writing failed, so the message can quote what gnuplot reported.
    const bool written = child.write(script);
    if (!child.finish() || !written) {
        const std::string said = gnuplotSays(child.errorOutput());
        return "gnuplot could not draw " + path + ": " + (said.empty() ? child.error() : said);
    }
    const std::string picture = child.takeOutput();
    // gnuplot can exit without error yet write nothing or something else, so the bytes are checked
    // before they replace the file.
    if (!isPicture(picture, *format)) {
        const std::string said = gnuplotSays(child.errorOutput());
        return "gnuplot drew no picture for " + path + (said.empty() ? "" : ": " + said);
    }
    if (!output.write(picture) || !output.commit()) {
        return output.error();
    }
    return {};
}

}  // namespace OrvaneCompare
