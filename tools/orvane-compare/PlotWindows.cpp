// Pictures on Windows: this build does not run gnuplot yet, and --plot is refused before any
// work; writePlot says so should anything ask for a picture anyway.
#include "tools/orvane-compare/Plot.h"

namespace OrvaneCompare {

const char* const kPlotUnavailable =
    "--plot needs gnuplot, which this Windows build does not run yet";

const char* const kGnuplotMissing =
    "--plot needs gnuplot, which this Windows build does not run yet";

std::string plotUnavailableReason() {
    return kPlotUnavailable;
}

std::string writePlot(const PlotRequest&, const std::string&) {
    return kPlotUnavailable;
}

}  // namespace OrvaneCompare
