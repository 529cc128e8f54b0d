#include "tools/orvane-compare/PlotScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/orvane-compare/NumberText.h"
#include "tools/orvane-compare/PlotThinning.h"

namespace OrvaneCompare {

namespace {

// At the default size of 1280 x 960; other sizes scale fonts and lines alike, but for fonts
// that would be too small to read.
constexpr double kFontPoints = 13;
constexpr double kTitleFontPoints = 16;
constexpr double kSmallestFontPoints = 8;
// The width of a character of the sans font in pixels of a PNG, per point of its size.
constexpr double kCharacterWidthPerPoint = 0.76;
// Paths are lines two pixels wide (the reference's three): a point within a cell that wide
// of one drawn adds nothing to see.
constexpr double kPathCellInPixels = 2;
// Errors that differ by less than this part of their span colour the path alike: the eye
// tells some thirty steps of the palette apart.
constexpr double kColourSteps = 32;

constexpr std::array<Rgb, 9> kEstimateColours = {{{0, 150, 0},
                                                  {0, 0, 230},
                                                  {170, 140, 0},
                                                  {200, 0, 200},
                                                  {0, 150, 170},
                                                  {230, 110, 0},
                                                  {110, 40, 170},
                                                  {140, 70, 20},
                                                  {40, 40, 40}}};

// The error's colour scale, low to high: blue, teal, amber, red; none of them grey, so the
// estimate stands apart from the reference.
constexpr std::array<Rgb, 4> kErrorPalette = {
    {{40, 60, 200}, {0, 160, 160}, {230, 160, 0}, {210, 20, 20}}};

// Light lines behind the data, alike in every format.
constexpr const char* kGrid = "set grid back lt 1 lw 0.5 lc rgb '#d8d8d8'\n";

// The colour of poses the path panel colours by no error (an RPE pose no pair covers).
constexpr Rgb kUncovered{0, 0, 0};

void appendNumber(std::string& out, double value, int digits) {
    char text[32];
    const char* end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

std::string colourText(Rgb c) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "'#";
    for (const std::uint8_t channel : {c.r, c.g, c.b}) {
        text += kHex[channel >> 4];
        text += kHex[channel & 15];
    }
    return text + "'";
}

// The length of a UTF-8 sequence that starts with `lead` and is whole in `rest`; 0 when the
// bytes are not UTF-8.
std::size_t utf8Length(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xc2 && lead <= 0xdf ? 2
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                              : 0;
    if (length == 0 || length > rest.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(rest[k]) & 0xc0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// The characters of a text a picture can show: control characters and bytes that are not
// UTF-8 become '?'.
std::vector<std::string_view> charactersOf(std::string_view text) {
    std::vector<std::string_view> characters;
    while (!text.empty()) {
        const std::size_t length = utf8Length(text);
        const auto byte = static_cast<unsigned char>(text[0]);
        if (length == 0 || (length == 1 && (byte < 0x20 || byte == 0x7f))) {
            characters.emplace_back("?");
            text.remove_prefix(1);
        } else {
            characters.push_back(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return characters;
}

// A text as a picture can show it, at most `limit` characters: a longer one keeps its end
// after an ellipsis, since the end of a path says most.
std::string shown(std::string_view text, std::size_t limit) {
    const std::vector<std::string_view> characters = charactersOf(text);
    std::size_t first = 0;
    std::string result;
    if (characters.size() > limit) {
        first = characters.size() - (std::max<std::size_t>(limit, 2) - 1);
        result = "\u2026";
    }
    for (std::size_t k = first; k < characters.size(); ++k) {
        result += characters[k];
    }
    return result;
}

// A gnuplot string: in single quotes nothing is an escape but a doubled quote.
std::string quoted(std::string_view text) {
    std::string result = "'";
    for (const char c : text) {
        result += c;
        if (c == '\'') {
            result += '\'';
        }
    }
    return result + "'";
}

std::string withUnit(const std::string& label, const std::string& unit) {
    return unit.empty() ? label : label + " (" + unit + ")";
}

// Sizes of the picture's text and lines, and how many characters fit where.
struct Style {
    double font = kFontPoints, titleFont = kTitleFontPoints, lineWidth = 1;
    std::size_t legendCharacters = 0, titleCharacters = 0;

    Style(const PlotRequest& r, PlotFormat format) {
        const double scale = std::min(r.width / 1280.0, r.height / 960.0);
        font = std::max(kFontPoints * scale, kSmallestFontPoints);
        titleFont = std::max(kTitleFontPoints * scale, kSmallestFontPoints);
        // Cairo's PDF lines are half as wide as its PNG ones.
        lineWidth = (format == PlotFormat::Pdf ? 2 : 1) * scale;
        // The legend's room right of kLegendLeft, less its line sample and a margin.
        const auto fit = [](double pixels, double points) {
            return static_cast<std::size_t>(
                std::max(pixels / (kCharacterWidthPerPoint * points), 4.0));
        };
        legendCharacters = fit((0.985 - kLegendLeft) * r.width, font) - 4;
        titleCharacters = fit(0.96 * r.width, titleFont);
    }
};

std::string titleOf(const PlotRequest& r, const Style& style) {
    const EvaluationSettings& s = r.settings;
    std::string what;
    if (s.metric == Metric::Ape) {
        what = std::string("APE ") + poseRelationName(s.poseRelation);
    } else if (s.kitti) {
        what = "KITTI odometry metric";
    } else {
        what = std::string("RPE ") + poseRelationName(s.poseRelation) + ", delta " +
               numberText(s.delta) + " " + deltaUnitName(s.deltaUnit) +
               (s.allPairs ? ", all pairs" : "");
    }
    what += s.align == AlignmentKind::None
                ? std::string(", not aligned: ")
                : std::string(", ") + alignmentName(s.align) + " alignment: ";
    // What was measured stays whole; the names share the rest of the line, each keeping its
    // end, or become a count when several do not fit (the legends name them).
    std::string names;
    for (std::size_t k = 0; k < r.estimates.size(); ++k) {
        names += (k == 0 ? "" : ", ") + r.estimates[k].name;
    }
    names += " against " + r.referenceName;
    const std::size_t room =
        style.titleCharacters - std::min(style.titleCharacters, charactersOf(what).size());
    if (charactersOf(names).size() > room) {
        // Less " against " and the commas between estimates.
        const std::size_t separators = 9 + 2 * (r.estimates.size() - 1);
        const std::size_t share = (room - std::min(room, separators)) / (r.estimates.size() + 1);
        names.clear();
        if (r.estimates.size() > 1 && share < 20) {
            names = std::to_string(r.estimates.size()) + " estimates";
        }
        for (std::size_t k = 0; names.empty() && k < r.estimates.size(); ++k) {
            names += (k == 0 ? "" : ", ") + shown(r.estimates[k].name, share);
        }
        names += " against " + shown(r.referenceName, share);
    }
    // A picture too narrow even for that keeps the title's start.
    const std::string whole = what + names;
    const std::vector<std::string_view> characters = charactersOf(whole);
    std::string title;
    for (std::size_t k = 0; k < std::min(characters.size(), style.titleCharacters); ++k) {
        title += characters[k];
    }
    return title;
}

// Picture-wide settings: the terminal at the asked size, fonts and lines scaled to it.
std::string terminalOf(const PlotRequest& r, PlotFormat format, const Style& style) {
    std::string size = std::to_string(r.width) + "," + std::to_string(r.height);
    std::string terminal;
    switch (format) {
        case PlotFormat::Png:
            terminal = "pngcairo size " + size;
            break;
        case PlotFormat::Svg:
            terminal = "svg size " + size + " fixed";
            break;
        case PlotFormat::Pdf:
            // A point of the page for a pixel of the PNG, and its fonts as large.
            size.clear();
            appendNumber(size, r.width / 72.0, 6);
            size += "in,";
            appendNumber(size, r.height / 72.0, 6);
            size += "in";
            terminal = "pdfcairo size " + size + " fontscale 1";
            break;
    }
    std::string text = "set encoding utf8\nset terminal " + terminal + " noenhanced font 'sans,";
    appendNumber(text, style.font, 3);
    text += "' linewidth ";
    appendNumber(text, style.lineWidth, 3);
    return text + " background '#ffffff'\nset output\n";
}

std::string legendName(const Style& style, const std::string& name) {
    return quoted(shown(name, style.legendCharacters));
}

void margins(std::string& s, const PlotBox& box) {
    s += "set lmargin at screen ";
    appendNumber(s, box.left, 4);
    s += "\nset rmargin at screen ";
    appendNumber(s, box.right, 4);
    s += "\nset bmargin at screen ";
    appendNumber(s, box.bottom, 4);
    s += "\nset tmargin at screen ";
    appendNumber(s, box.top, 4);
    s += "\n";
}

void legendBeside(std::string& s, const PlotBox& box) {
    s += "set key at screen ";
    appendNumber(s, kLegendLeft, 4);
    s += ", screen ";
    appendNumber(s, box.top, 4);
    s += " left top Left reverse samplen 2 spacing 1.2 noautotitle\n";
}

// A range that gnuplot takes: a single value gets some room around it, never below zero
// when it is not negative (errors, times since the start).
void range(std::string& s, const char* axis, double low, double high) {
    if (!(high > low)) {
        const double room = std::max(std::abs(low) * 0.05, 0.5);
        low = low >= 0 ? std::max(low - room, 0.0) : low - room;
        high += room;
    }
    s += std::string("set ") + axis + "range [";
    appendNumber(s, low, 10);
    s += ":";
    appendNumber(s, high, 10);
    s += "]\n";
}

struct DataBlock {
    std::string& s;
    DataBlock(std::string& script, const std::string& name) : s(script) { s += name + " << EOD\n"; }
    ~DataBlock() { s += "EOD\n"; }
    void point(double a, double b, int digits) {
        appendNumber(s, a, digits);
        s += ' ';
        appendNumber(s, b, digits);
        s += '\n';
    }
};

// ---- The error over time

// Where each record's error sits: time since the reference's first pose, or the pair index.
struct TimeSeries {
    std::vector<double> x, y;  // sorted by x
};

TimeSeries timeSeriesOf(const ErrorRecords& records, double t0) {
    const std::size_t n = records.errors.size();
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    if (!std::is_sorted(records.times.begin(), records.times.end())) {
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return records.times[a] < records.times[b];
        });
    }
    TimeSeries series;
    series.x.resize(n);
    series.y.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        series.x[k] = records.times[order[k]] - t0;
        series.y[k] = records.errors[order[k]];
    }
    return series;
}

void errorOverTime(std::string& s, const PlotRequest& r, const Style& style) {
    const bool rpe = r.settings.metric == Metric::Rpe;
    double t0 = 0;
    if (!r.timesAreIndices && !r.reference->empty()) {
        t0 = *std::min_element(r.reference->times.begin(), r.reference->times.end());
    }
    double low = INFINITY, high = -INFINITY, largest = 0;
    std::vector<TimeSeries> series;
    for (const PlottedEstimate& e : r.estimates) {
        series.push_back(timeSeriesOf(e.evaluation->records, t0));
        const TimeSeries& last = series.back();
        if (!last.x.empty()) {
            low = std::min(low, last.x.front());
            high = std::max(high, last.x.back());
            largest = std::max(largest, *std::max_element(last.y.begin(), last.y.end()));
        }
    }
    const double columns = (kUpperPanel.right - kUpperPanel.left) * r.width;
    for (std::size_t k = 0; k < series.size(); ++k) {
        const TimeSeries& t = series[k];
        DataBlock block(s, "$time" + std::to_string(k));
        for (const std::uint32_t i :
             thinByColumns(t.x, t.y, low, high, static_cast<std::size_t>(columns))) {
            block.point(t.x[i], t.y[i], 10);
        }
    }

    margins(s, kUpperPanel);
    legendBeside(s, kUpperPanel);
    s += kGrid;
    if (std::isfinite(low)) {
        range(s, "x", low, high);
    }
    // Errors are never negative; all of them zero still get an axis upwards.
    range(s, "y", 0, largest > 0 ? largest * 1.05 : 1);
    const std::string start = rpe ? "start " : "";
    s += "set xlabel " +
         quoted(r.timesAreIndices ? start + "pair index"
                                  : start + "time since the reference's first pose (s)") +
         "\n";
    const std::string unit = errorUnit(r.settings.poseRelation);
    s += "set ylabel " + quoted(withUnit("error", unit)) + "\n";
    s += "plot ";
    for (std::size_t k = 0; k < r.estimates.size(); ++k) {
        s += (k == 0 ? "" : ", ") + std::string("$time") + std::to_string(k) +
             " using 1:2 with lines lw 1.5 lc rgb " + colourText(estimateColour(k)) + " title " +
             legendName(style, r.estimates[k].name);
    }
    if (r.estimates.size() == 1) {
        const Statistics& stats = r.estimates[0].evaluation->stats;
        struct Line {
            const char* name;
            double value;
            int dash;
            Rgb colour;
        };
        for (const Line& line :
             {Line{"rmse", stats.rmse, 2, {0, 0, 0}}, Line{"mean", stats.mean, 3, {200, 60, 0}},
              Line{"median", stats.median, 4, {120, 0, 160}}}) {
            std::string value;
            appendNumber(value, line.value, 10);
            std::string label = std::string(line.name) + " " + numberText(line.value, 3);
            if (!unit.empty()) {
                label += " " + unit;
            }
            s += ", " + value + " with lines lw 2 dt " + std::to_string(line.dash) + " lc rgb " +
                 colourText(line.colour) + " title " + quoted(label);
        }
    }
    s += "\n";
}

// ---- The path seen from above

// The error that colours each matched pose: APE its pair's; RPE that of the pair starting
// there (the first listed when several do), held along the poses that pair spans; NaN where
// no pair covers a pose.
std::vector<double> poseErrors(const Evaluation& e, Metric metric) {
    const std::size_t n = e.estimateIndex.size();
    const ErrorRecords& records = e.records;
    std::vector<double> errors(n, NAN);
    if (metric == Metric::Ape) {
        for (std::size_t r = 0; r < records.errors.size(); ++r) {
            errors[records.first[r]] = records.errors[r];
        }
        return errors;
    }
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<std::uint32_t> startingHere(n, kNone);
    for (std::size_t r = records.first.size(); r-- > 0;) {
        startingHere[records.first[r]] = static_cast<std::uint32_t>(r);
    }
    std::uint32_t covering = kNone;
    for (std::size_t k = 0; k < n; ++k) {
        if (startingHere[k] != kNone) {
            covering = startingHere[k];
        }
        if (covering != kNone && records.second[covering] >= k) {
            errors[k] = records.errors[covering];
        }
    }
    return errors;
}

struct Plane {
    int u, v;
    const char* uName;
    const char* vName;
};

Plane planeOf(PlotMode mode) {
    switch (mode) {
        case PlotMode::Xy:
            return {0, 1, "x", "y"};
        case PlotMode::Xz:
            return {0, 2, "x", "z"};
        case PlotMode::Yz:
            return {1, 2, "y", "z"};
    }
    return {0, 1, "x", "y"};
}

// A path's positions in the plane: every pose of a series, or those `chosen`.
struct Projected {
    std::vector<double> u, v;

    Projected(const PoseSeries& series, const Plane& plane,
              const std::vector<std::uint32_t>* chosen = nullptr) {
        const std::size_t n = chosen != nullptr ? chosen->size() : series.size();
        u.resize(n);
        v.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t pose = chosen != nullptr ? (*chosen)[k] : k;
            u[k] = series.positions[3 * pose + plane.u];
            v[k] = series.positions[3 * pose + plane.v];
        }
    }
};

// What the paths span in the plane, read in place: a path is projected only while its
// block is written, so that long inputs cost no more than one projection at a time.
struct Extent {
    double uLow = INFINITY, uHigh = -INFINITY, vLow = INFINITY, vHigh = -INFINITY;

    void cover(const PoseSeries& series, const Plane& plane,
               const std::vector<std::uint32_t>* chosen = nullptr) {
        const std::size_t n = chosen != nullptr ? chosen->size() : series.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t pose = chosen != nullptr ? (*chosen)[k] : k;
            const double u = series.positions[3 * pose + plane.u];
            const double v = series.positions[3 * pose + plane.v];
            uLow = std::min(uLow, u);
            uHigh = std::max(uHigh, u);
            vLow = std::min(vLow, v);
            vHigh = std::max(vHigh, v);
        }
    }
};

// The path's points that draw something new, in runs of poses that have an error when
// `values` are given (a blank line between pieces, so that no line joins them).
void pathBlock(std::string& s, const std::string& name, const Projected& p,
               std::span<const double> values, PathThinner thinner) {
    const std::size_t n = p.u.size();
    ThinnedPath kept;
    if (values.empty()) {
        thinner.add(p.u, p.v, {}, 0, n, kept);
    }
    for (std::size_t begin = 0; !values.empty() && begin < n;) {
        while (begin < n && std::isnan(values[begin])) {
            ++begin;
        }
        std::size_t end = begin;
        while (end < n && !std::isnan(values[end])) {
            ++end;
        }
        thinner.add(p.u, p.v, values, begin, end, kept);
        begin = end;
    }
    DataBlock block(s, name);
    for (std::size_t k = 0; k < kept.index.size(); ++k) {
        const std::uint32_t i = kept.index[k];
        if (i == kPathBreak) {
            s += '\n';
            continue;
        }
        appendNumber(s, p.u[i], 10);
        s += ' ';
        appendNumber(s, p.v[i], 10);
        if (!values.empty()) {
            s += ' ';
            appendNumber(s, kept.value[k], 6);
        }
        s += '\n';
    }
}

// The smallest and largest error that colours a pose; infinite when none does.
std::pair<double, double> errorSpan(const std::vector<double>& errors) {
    double low = INFINITY, high = -INFINITY;
    for (const double e : errors) {
        if (!std::isnan(e)) {
            low = std::min(low, e);
            high = std::max(high, e);
        }
    }
    return {low, high};
}

// The error's colours and their bar, over the errors that colour the path.
void colourBar(std::string& s, const std::vector<double>& errors, PoseRelation relation) {
    const auto [low, high] = errorSpan(errors);
    s += "set palette defined (";
    for (std::size_t k = 0; k < kErrorPalette.size(); ++k) {
        s += (k == 0 ? "" : ", ") + std::to_string(k) + " " + colourText(kErrorPalette[k]);
    }
    s += ")\n";
    if (std::isfinite(low)) {
        range(s, "cb", low, high);
    }
    s += "set cblabel " + quoted(withUnit("error", errorUnit(relation))) +
         "\nset colorbox user origin screen ";
    appendNumber(s, kColourBar.left, 4);
    s += ", screen ";
    appendNumber(s, kColourBar.bottom, 4);
    s += " size screen ";
    appendNumber(s, kColourBar.right - kColourBar.left, 4);
    s += ", screen ";
    appendNumber(s, kColourBar.top - kColourBar.bottom, 4);
    s += "\n";
}

void pathPanel(std::string& s, const PlotRequest& r, const Style& style) {
    const Plane plane = planeOf(r.mode);
    Extent extent;
    extent.cover(*r.reference, plane);
    for (const PlottedEstimate& e : r.estimates) {
        extent.cover(e.evaluation->alignedEstimate, plane, &e.evaluation->estimateIndex);
    }
    // Equal scales: the longer side, relative to its room, sets the size of a pixel.
    const double pixel = std::max(
        (extent.uHigh - extent.uLow) / ((kLowerPanel.right - kLowerPanel.left) * r.width),
        (extent.vHigh - extent.vLow) / ((kLowerPanel.top - kLowerPanel.bottom) * r.height));
    const double cell = kPathCellInPixels * pixel;
    const PathThinner plain(extent.uLow, extent.vLow, extent.uHigh, extent.vHigh, cell, 0);

    const bool coloured = r.estimates.size() == 1;
    std::vector<double> errors;
    bool uncovered = false;
    if (coloured) {
        errors = poseErrors(*r.estimates[0].evaluation, r.settings.metric);
        uncovered =
            std::any_of(errors.begin(), errors.end(), [](double e) { return std::isnan(e); });
    }
    pathBlock(s, "$reference", Projected(*r.reference, plane), {}, plain);
    for (std::size_t k = 0; k < r.estimates.size(); ++k) {
        const Evaluation& e = *r.estimates[k].evaluation;
        const Projected path(e.alignedEstimate, plane, &e.estimateIndex);
        const std::string name = "$path" + std::to_string(k);
        if (coloured) {
            const auto [low, high] = errorSpan(errors);
            const double step = std::isfinite(high - low) ? (high - low) / kColourSteps : 0;
            pathBlock(
                s, name, path, errors,
                PathThinner(extent.uLow, extent.vLow, extent.uHigh, extent.vHigh, cell, step));
        } else {
            pathBlock(s, name, path, {}, plain);
        }
        if (uncovered) {
            pathBlock(s, "$uncovered", path, {}, plain);
        }
    }

    margins(s, kLowerPanel);
    legendBeside(s, kLowerPanel);
    // Equal scales over the whole panel: the ranges are those of the side that binds, widened on
    // the other, so that a path flat in this plane (a KITTI drive seen in x-y) still gets the
    // panel's room rather than a strip of it.
    const double boxWidth = (kLowerPanel.right - kLowerPanel.left) * r.width;
    const double boxHeight = (kLowerPanel.top - kLowerPanel.bottom) * r.height;
    const double unit = pixel > 0 && std::isfinite(pixel) ? pixel * 1.05 : 1 / boxHeight;
    const double uMiddle = (extent.uLow + extent.uHigh) / 2;
    const double vMiddle = (extent.vLow + extent.vHigh) / 2;
    s += "set size ratio -1\nset autoscale\nset xrange [";
    appendNumber(s, uMiddle - unit * boxWidth / 2, 10);
    s += ":";
    appendNumber(s, uMiddle + unit * boxWidth / 2, 10);
    s += "]\nset yrange [";
    appendNumber(s, vMiddle - unit * boxHeight / 2, 10);
    s += ":";
    appendNumber(s, vMiddle + unit * boxHeight / 2, 10);
    s += "]\n";
    const std::string uName = plane.uName, vName = plane.vName;
    s += "set xlabel " + quoted(uName + " (m)") + "\nset ylabel " + quoted(vName + " (m)") + "\n";
    if (coloured) {
        colourBar(s, errors, r.settings.poseRelation);
    } else {
        s += "unset colorbox\n";
    }
    // Wider than the estimates, so that it shows beside them where they run together.
    s += "plot $reference using 1:2 with lines lw 3 lc rgb " + colourText(kReferenceGrey) +
         " title " + legendName(style, r.referenceName);
    if (coloured) {
        if (uncovered) {
            s += ", $uncovered using 1:2 with lines lw 1 lc rgb " + colourText(kUncovered) +
                 " title 'in no pair'";
        }
        s += ", $path0 using 1:2:3 with lines lw 2 lc palette title " +
             legendName(style, r.estimates[0].name);
    } else {
        for (std::size_t k = 0; k < r.estimates.size(); ++k) {
            s += ", $path" + std::to_string(k) + " using 1:2 with lines lw 2 lc rgb " +
                 colourText(estimateColour(k)) + " title " + legendName(style, r.estimates[k].name);
        }
    }
    s += "\n";
}

// ---- The KITTI metric per segment length

void kittiPanels(std::string& s, const PlotRequest& r, const Style& style) {
    for (std::size_t k = 0; k < r.estimates.size(); ++k) {
        DataBlock block(s, "$kitti" + std::to_string(k));
        for (const KittiLength& length : r.estimates[k].evaluation->kitti->lengths) {
            if (length.segments > 0) {
                appendNumber(s, length.length, 10);
                s += ' ';
                appendNumber(s, length.translationPercent, 10);
                s += ' ';
                appendNumber(s, length.rotationDegPerM, 10);
                s += '\n';
            }
        }
    }
    s += kGrid;
    s += "set xrange [50:850]\nset xtics 100, 100, 800\nset yrange [0:*]\n"
         "set xlabel 'segment length (m)'\n";
    struct Panel {
        const PlotBox& box;
        const char* label;
        int column;
    };
    for (const Panel& panel : {Panel{kUpperPanel, "translation error (%)", 2},
                               Panel{kLowerPanel, "rotation error (deg/m)", 3}}) {
        margins(s, panel.box);
        legendBeside(s, panel.box);
        s += std::string("set ylabel ") + quoted(panel.label) + "\nplot ";
        for (std::size_t k = 0; k < r.estimates.size(); ++k) {
            s += (k == 0 ? "" : ", ") + std::string("$kitti") + std::to_string(k) +
                 " using 1:" + std::to_string(panel.column) +
                 " with linespoints lw 1.5 pt 7 ps 1.2 lc rgb " + colourText(estimateColour(k)) +
                 " title " + legendName(style, r.estimates[k].name);
        }
        s += "\n";
    }
}

}  // namespace

Rgb estimateColour(std::size_t k) {
    return kEstimateColours[k % kEstimateColours.size()];
}

std::string plotScript(const PlotRequest& request, PlotFormat format) {
    const Style style(request, format);
    std::string s = terminalOf(request, format, style);
    s += "set multiplot title " + quoted(titleOf(request, style)) + " font ',";
    appendNumber(s, style.titleFont, 3);
    s += "'\n";
    if (request.settings.metric == Metric::Rpe && request.settings.kitti) {
        kittiPanels(s, request, style);
    } else {
        errorOverTime(s, request, style);
        pathPanel(s, request, style);
    }
    s += "unset multiplot\n";
    return s;
}

}  // namespace OrvaneCompare
