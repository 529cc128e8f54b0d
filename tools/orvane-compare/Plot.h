#pragma once
// The pictures of an evaluation, drawn by gnuplot (a child process that reads the script and
// its data on standard input and writes the picture to standard output):
//
//   ape, rpe  the error over time (one line per estimate; with one estimate its rmse, mean and
//             median as horizontal lines) above the path seen in a plane with equal scales:
//             the reference in grey, one estimate coloured by its error with a colour bar, or
//             several in their own colours.
//   --kitti   translation and rotation error against segment length, one line per estimate.

#include <string>
#include <vector>

#include "tools/orvane-compare/Evaluation.h"
#include "tools/orvane-compare/PlotOptions.h"
#include "tools/orvane-compare/PoseSeries.h"

namespace OrvaneCompare {

// Why this build cannot draw pictures (Windows, for now); null where it can.
#if defined(_WIN32)
extern const char* const kPlotUnavailable;
#else
constexpr const char* kPlotUnavailable = nullptr;
#endif

// The reason when gnuplot is not on $PATH.
extern const char* const kGnuplotMissing;

struct PlottedEstimate {
    std::string name;              // the estimate's path as given
    const Evaluation* evaluation;  // done(); records, stats, kitti, alignedEstimate
};

struct PlotRequest {
    EvaluationSettings settings;   // metric, kitti, poseRelation, ...
    bool timesAreIndices = false;  // KITTI input: no times, the x axis is the pair index
    std::string referenceName;
    const PoseSeries* reference = nullptr;   // the whole reference, as read
    std::vector<PlottedEstimate> estimates;  // one or more, command-line order
    PlotMode mode = PlotMode::Xy;
    int width = 1280, height = 960;  // --plot_size WxH
};

// Why no picture can be drawn here (this build, or no gnuplot installed), asked before any
// work; empty when one can.
std::string plotUnavailableReason();

// Draws the picture into `path` (its format by extension), whole or not at all. Empty when
// done, else a message that says why.
std::string writePlot(const PlotRequest& request, const std::string& path);

}  // namespace OrvaneCompare
