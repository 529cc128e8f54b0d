// orvane-compare's APE picture of 10^6 poses (a drive of three hours at 100 Hz, a few
// kilometres along winding roads; the estimate aligned with se3, 1 cm of noise), against the
// obvious picture: every error and every pose written into gnuplot's data.
//   script   making the script in this process
//   picture  the whole picture: the script, gnuplot drawing it to PNG, the file written
// Times are wall-clock: gnuplot runs in a child process.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "PlatformLib/ChildProcess.h"
#include "bench/support/RatioMain.h"
#include "tools/orvane-compare/Plot.h"
#include "tools/orvane-compare/PlotScript.h"

namespace {

using namespace OrvaneCompare;

struct Drive {
    PoseSeries reference;
    Evaluation evaluation;
    PlotRequest request;
    std::string output;

    // Each pose advances 4 mm along the heading, which is 0.4 m/s at 100 Hz; 10^6 poses make about
    // 4 km.
    explicit Drive(std::size_t n) {
        std::mt19937_64 random(7);
        std::normal_distribution<double> noise(0, 0.01);
        PoseSeries estimate;
        reference.reserve(n);
        estimate.reserve(n);
        Eigen::Vector3d p = Eigen::Vector3d::Zero();
        double heading = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const double s = 0.01 * static_cast<double>(k);
            // The heading changes by at most 8e-4 rad per pose, from two slow sines.
            heading += 0.01 * (0.05 * std::sin(0.013 * s) + 0.03 * std::sin(0.0021 * s));
            p += 0.01 * 0.4 * Eigen::Vector3d(std::cos(heading), std::sin(heading), 0);
            const Eigen::Quaterniond C(Eigen::AngleAxisd(heading, Eigen::Vector3d::UnitZ()));
            reference.append(s, p, C);
            // The estimate shares the reference's times and rotations; only its positions get
            // noise, with a 1 cm deviation.
            estimate.append(s, p + Eigen::Vector3d(noise(random), noise(random), noise(random)), C);
        }
        request.settings.align = AlignmentKind::Se3;
        // The estimate is moved into evaluate, but the reference is kept because the request
        // points at it.
        evaluation = evaluate(request.settings, reference, std::move(estimate));
        request.referenceName = "drive.tum";
        // The request holds pointers to this object's members. Drive is only used as the static in
        // drive(), whose address never changes.
        request.reference = &reference;
        request.estimates = {{"drive-estimate.tum", &evaluation}};
        output = (std::filesystem::temp_directory_path() / "orvane-bench-plot.png").string();
    }
    // Removes the PNG that the picture benchmarks wrote.
    ~Drive() { std::remove(output.c_str()); }
};

// Built once, on the first call, so building it is not timed by any later call.
const Drive& drive() {
    static const Drive made(static_cast<std::size_t>(OrvaneBench::benchSize(1'000'000)));
    return made;
}

// to_chars writes the shortest text that reads back as the same double, which fits in 32
// characters. A blank follows each number as its field separator.
void number(std::string& s, double value) {
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    s.append(text, static_cast<std::size_t>(end - text));
    s += ' ';
}

// The same two panels, every error over time and every pose of both paths in the data.
std::string everyPointScript(const Drive& d) {
    const Evaluation& e = d.evaluation;
    // "set output" with no file name sends the PNG to standard output, where pictureBaseline reads
    // it from the child.
    std::string s =
        "set terminal pngcairo size 1280,960 noenhanced font 'sans,13'\nset output\n"
        "$time << EOD\n";
    // Error times are counted from the first reference stamp.
    for (std::size_t k = 0; k < e.records.errors.size(); ++k) {
        number(s, e.records.times[k] - d.reference.times.front());
        number(s, e.records.errors[k]);
        s += '\n';
    }
    s += "EOD\n$reference << EOD\n";
    for (std::size_t k = 0; k < d.reference.size(); ++k) {
        number(s, d.reference.positions[3 * k]);
        number(s, d.reference.positions[3 * k + 1]);
        s += '\n';
    }
    s += "EOD\n$path << EOD\n";
    // estimateIndex picks the aligned pose that belongs to error k, so each row pairs a position
    // with its own error.
    for (std::size_t k = 0; k < e.estimateIndex.size(); ++k) {
        const std::size_t pose = e.estimateIndex[k];
        number(s, e.alignedEstimate.positions[3 * pose]);
        number(s, e.alignedEstimate.positions[3 * pose + 1]);
        number(s, e.records.errors[k]);
        s += '\n';
    }
    // The top panel plots error over time. The bottom panel shows the x-y paths at equal scale,
    // with the estimate coloured by its error through the palette.
    s += "EOD\nset multiplot title 'APE'\nset lmargin at screen 0.09\n"
         "set rmargin at screen 0.74\nset tmargin at screen 0.91\nset bmargin at screen 0.6\n"
         "plot $time using 1:2 with lines lw 1.5\nset tmargin at screen 0.5\n"
         "set bmargin at screen 0.08\nset size ratio -1\n"
         "plot $reference using 1:2 with lines lw 3 lc rgb '#a0a0a0', "
         "$path using 1:2:3 with lines lw 2 lc palette\nunset multiplot\n";
    return s;
}

// Items are reference poses; script_MB is the size of the last script made.
void finish(benchmark::State& state, std::size_t bytes) {
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(drive().reference.size()));
    state.counters["script_MB"] = static_cast<double>(bytes) / 1e6;
}

void scriptBaseline(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = everyPointScript(drive()).size();
    }
    finish(state, bytes);
}

void scriptThinned(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = plotScript(drive().request, PlotFormat::Png).size();
    }
    finish(state, bytes);
}

void pictureBaseline(benchmark::State& state) {
    // An empty result means gnuplot was not found, and the benchmark is skipped.
    const std::string gnuplot = Kor::FindExecutable("gnuplot");
    if (gnuplot.empty()) {
        state.SkipWithError(kGnuplotMissing);
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string script = everyPointScript(drive());
        bytes = script.size();
        Kor::ChildProcess child;
        // --default-settings makes gnuplot ignore any start-up files, so each run draws the same
        // script alike.
        if (!child.start(gnuplot, {"--default-settings"}) || !child.write(script) ||
            !child.finish()) {
            state.SkipWithError(child.error().c_str());
            return;
        }
        std::FILE* out = std::fopen(drive().output.c_str(), "wb");
        std::fwrite(child.output().data(), 1, child.output().size(), out);
        std::fclose(out);
    }
    finish(state, bytes);
}

void pictureWritePlot(benchmark::State& state) {
    for (auto _ : state) {
        const std::string error = writePlot(drive().request, drive().output);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    // The script's size is measured after the loop, so measuring it is not timed.
    finish(state, plotScript(drive().request, PlotFormat::Png).size());
}

}  // namespace

BENCHMARK(scriptBaseline)->Name("script/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(scriptThinned)->Name("script/plotScript")->Unit(benchmark::kMillisecond);
// A single iteration, timed on the wall clock because the drawing happens in the gnuplot child
// process.
BENCHMARK(pictureBaseline)
    ->Name("picture/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(pictureWritePlot)
    ->Name("picture/writePlot")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
