/*
 * Reads one trajectory file into a TrajectoryInput. The format is the one named; failing that,
 * Orvane's when the path names a spline or binary pose file; failing that, the shape of the file's
 * first data line. A file read as Orvane's that looks like another format draws a warning. Reading
 * then goes to the line reader for TUM, KITTI and EuRoC, the spline sampler, or Orvane's pose-file
 * reader, each appending positions and quaternions to input.series and refusals to input.errors.
 * Running out of memory while reading drops the series and becomes an error.
 */
#include "tools/orvane-compare/TrajectoryInput.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

#include "PlatformLib/RegularFile.h"
#include "PlatformLib/Utf8Path.h"
#include "analysis/SampleTrajectory.h"
#include "analysis/SplineTrajectory.h"
#include "app/LoadSplineTrajectory.h"
#include "app/PoseFileReader.h"
#include "app/SampleBudget.h"
#include "app/TrajectoryProcessing.h"
#include "formats/FileStart.h"
#include "formats/LineReader.h"
#include "formats/PoseConversion.h"
#include "formats/PoseLines.h"
#include "tools/orvane-compare/NumberText.h"

namespace OrvaneCompare {

namespace {

using Kor::formats::InputFormat;
using Kor::formats::LineShape;

void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

// errno may still be 0 after a failed open, which would read as no error, so EIO gives the reason
// then.
std::string systemReason() {
    return std::strerror(errno != 0 ? errno : EIO);
}

bool openInput(const std::string& path, std::ifstream& file, TrajectoryInput& input) {
    // Cleared first so a value left from earlier calls is not reported.
    errno = 0;
    if (!Kor::openRegularFile(file, Kor::PathFromUtf8(path), std::ios::in | std::ios::binary)) {
        input.errors.push_back("cannot read " + path + ": " + systemReason());
        return false;
    }
    return true;
}

std::optional<InputFormat> formatOfShape(LineShape shape) {
    switch (shape) {
        case LineShape::OrvaneText:
            return InputFormat::Orvane;
        case LineShape::Tum:
            return InputFormat::Tum;
        case LineShape::Kitti:
            return InputFormat::Kitti;
        case LineShape::Euroc:
            return InputFormat::Euroc;
        // Other maps to no format, which readTrajectoryInput reports as a file whose format it
        // cannot tell.
        case LineShape::Other:
            break;
    }
    return std::nullopt;
}

// The shortest line a pose of any of the formats can be: eight one-digit numbers and the seven
// separators between them.
constexpr std::size_t kShortestPoseLine = 15;

// Lines in the file that may hold a pose (long enough, not a comment): an upper bound on its
// poses, so that the series are sized once. A million poses doubled past their size would take
// twice the memory for a moment; and blank lines, comments or short junk reserve nothing.
std::size_t poseLinesIn(std::ifstream& file) {
    std::size_t lines = 0;
    // length counts every byte but the newline, including leading blanks and a trailing carriage
    // return.
    std::size_t length = 0;  // of the line so far
    bool comment = false, started = false;
    std::vector<char> chunk(std::size_t{1} << 20);
    // The last read is short and returns false, so the gcount test keeps its bytes.
    while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
           file.gcount() > 0) {
        const auto got = static_cast<std::size_t>(file.gcount());
        for (std::size_t k = 0; k < got; ++k) {
            const char c = chunk[k];
            if (c == '\n') {
                // Example: "# 1 2 3 4 5 6 7" is a comment, while "1 2 3 4 5 6 7 8" counts with
                // exactly 15 bytes.
                lines += length >= kShortestPoseLine && !comment ? 1 : 0;
                length = 0;
                comment = started = false;
                continue;
            }
            ++length;
            if (!started && c != ' ' && c != '\t' && c != '\r') {
                started = true;
                comment = c == '#';
            }
        }
    }
    // A last line without a newline.
    lines += length >= kShortestPoseLine && !comment ? 1 : 0;
    // Reading to the end set eof and fail; clearing them lets the seek rewind, so readLines reads
    // the same stream from the start.
    file.clear();
    file.seekg(0);
    return lines;
}

void readLines(const std::string& path, InputFormat format, TrajectoryInput& input,
               const std::function<void(std::uint64_t)>& onRead) {
    std::ifstream file;
    if (!openInput(path, file, input)) {
        return;
    }
    input.series.reserve(poseLinesIn(file));
    input.hasTimes = format != InputFormat::Kitti;
    Kor::formats::LineReader::ReadBytes read = Kor::formats::readFromStream(file);
    if (onRead) {
        // The wrapper passes each positive byte count to onRead, which is captured by reference
        // and used only while this function runs.
        read = [inner = std::move(read), &onRead](char* into, std::size_t capacity) {
            const long got = inner(into, capacity);
            if (got > 0) {
                onRead(static_cast<std::uint64_t>(got));
            }
            return got;
        };
    }
    Kor::formats::LineReader lines(std::move(read));
    Kor::formats::PoseLines poseLines(lines, format);
    Kor::formats::PoseLine pose;
    while (poseLines.next(pose)) {
        // Without a stamp, as in KITTI, a pose's time is its index in the series (0, 1, 2 and so
        // on), and refused lines are not counted.
        const double time = pose.stamp ? Kor::formats::toSeconds(*pose.stamp)
                                       : static_cast<double>(input.series.size());
        const Kor::Mat3& C = pose.camera.rotation;
        Eigen::Quaterniond q;
        // A quaternion on the line is taken as written in w, x, y, z order. Otherwise one is made
        // from the row-major rotation matrix and normalized.
        if (pose.quaternion) {
            const auto [w, x, y, z] = *pose.quaternion;
            q = Eigen::Quaterniond(w, x, y, z);
        } else {
            q = Eigen::Quaterniond(
                    Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>>(C.data()))
                    .normalized();
        }
        const auto& p = pose.camera.position;
        input.series.append(time, Eigen::Vector3d(p[0], p[1], p[2]), q);
    }
    const Kor::formats::PoseLinesReport& report = poseLines.report();
    append(input.errors, report.refusalMessages(path, false));
    // When the report finds the refused lines look like another format, the error names the --from
    // value for it.
    if (const auto shape = report.likelyShape(format)) {
        input.errors.push_back("most refused lines of " + path + " look like " +
                               std::string(Kor::formats::displayNameOf(*shape)) +
                               " lines: try --from " +
                               std::string(Kor::formats::fromNameOf(*shape)));
    }
    if (report.readError != 0) {
        input.errors.push_back("cannot read " + path + ": " + std::strerror(report.readError));
    }
}

// An Orvane pose: world to body (R, t), so C = R^T and p = -R^T t. A binary file's R is as
// stored, so it must be a rotation to within what a file may round (it is then made
// orthonormal); false, with the reason, otherwise or for a value that is not finite.
bool appendOrvanePose(double time, Kor::Mat3 R, const Kor::Vec3& t, PoseSeries& series,
                      std::string& reason) {
    // Only time and t are checked here; R is left to checkRotation.
    if (!std::isfinite(time) || !std::isfinite(t[0]) || !std::isfinite(t[1]) ||
        !std::isfinite(t[2])) {
        reason = "a number is not finite";
        return false;
    }
    if (!Kor::formats::checkRotation(R, reason)) {
        return false;
    }
    const Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>> Rmap(R.data());
    const Eigen::Matrix3d C = Rmap.transpose();
    // Example: R the identity and t = (1, 2, 3) give position (-1, -2, -3) and the identity
    // quaternion.
    series.append(time, -(C * Eigen::Vector3d(t[0], t[1], t[2])),
                  Eigen::Quaterniond(C).normalized());
    return true;
}

void readPoseFile(const std::string& path, TrajectoryInput& input) {
    Kor::PoseFileReader reader;
    errno = 0;
    if (!reader.open(path)) {
        input.errors.push_back("cannot read " + path + ": " + systemReason());
        return;
    }
    // Poses are reserved ahead only when the reader gives a count and the file is binary.
    if (const auto ahead = reader.recordsAhead(0);
        ahead && reader.format() == Kor::PoseFormat::Binary) {
        input.series.reserve(static_cast<std::size_t>(*ahead));
    }
    double time = 0;
    Kor::Mat3 R;
    Kor::Vec3 t;
    Kor::formats::PoseLinesReport refused;
    std::string reason;
    // Records are numbered from 1 for the messages. A refused record is skipped, so later poses'
    // indices in the series fall behind their record numbers.
    for (std::size_t record = 1; reader.readNext(time, R, t); ++record) {
        if (!appendOrvanePose(time, R, t, input.series, reason)) {
            refused.refuse(record, reason);
        }
    }
    append(input.errors, refused.refusalMessages(path, true));
}

void readSplineFile(const std::string& path, TrajectoryInput& input) {
    Kor::SplineTrajectory spline;
    Kor::loadSplineTrajectory(spline, path);
    constexpr std::uint64_t kBytesPerSample =
        sizeof(Kor::PoseSample) + sizeof(Kor::TrajectoryState);
    // The sample count is capped both by the memory this process has left for samples of this size
    // and by kMaxTrajectorySamples.
    const std::uint64_t budget = Kor::SampleBudget::ofThisProcess().samplesLeft(kBytesPerSample);
    Kor::SkippedIntervals skipped;
    const Kor::Trajectory sampled =
        Kor::sampleTrajectory(spline, std::min(Kor::kMaxTrajectorySamples, budget), &skipped);
    const std::uint64_t intervals = Kor::validIntervalCount(spline);
    // Skipped intervals are only a warning, since an empty result is reported as an error just
    // below.
    if (skipped.unsampleable + skipped.overLimit > 0) {
        input.warnings.push_back(
            path + ": " + std::to_string(skipped.unsampleable + skipped.overLimit) + " of its " +
            std::to_string(intervals) +
            " valid intervals skipped: their bounds cannot be stepped, or their samples would not "
            "fit in memory");
    }
    if (sampled.states.empty()) {
        input.errors.push_back(
            path + " samples to no pose: a spline file with " + std::to_string(intervals) +
            " valid intervals that can be sampled every " + numberText(Kor::kSampleStep) + " s");
        return;
    }
    input.series.reserve(sampled.states.size());
    Kor::formats::PoseLinesReport refused;
    std::string reason;
    for (std::size_t k = 0; k < sampled.states.size(); ++k) {
        const Kor::TrajectoryState& state = sampled.states[k];
        if (!appendOrvanePose(state.time, state.rotation, state.translation, input.series,
                              reason)) {
            // Samples are numbered from 1 in refusal messages, which name the path with "
            // (sampled)".
            refused.refuse(k + 1, reason);
        }
    }
    append(input.errors, refused.refusalMessages(path + " (sampled)", true));
}

}  // namespace

TrajectoryInput readTrajectoryInput(const std::string& path, std::optional<InputFormat> format,
                                    const std::function<void(std::uint64_t)>& onRead) {
    TrajectoryInput input;
    // When no format is named, these names choose Orvane's without looking inside the file.
    const bool orvaneName =
        Kor::isSplinePath(path) || Kor::poseFormatOf(path) == Kor::PoseFormat::Binary;
    // A text file's first lines tell its format when none is named, and whether one named
    // Orvane's looks like another's; a file of a named line format is not read twice for it.
    std::optional<Kor::formats::FileStart> start;
    if (!orvaneName && (!format || *format == InputFormat::Orvane)) {
        start = Kor::formats::readFileStartOf(path);
    }
    // When no start could be read, format stays empty here, and the try block below opens the file
    // only to report why.
    if (!format) {
        if (orvaneName) {
            format = InputFormat::Orvane;
        } else if (start && start->dataSeen) {
            format = formatOfShape(start->data);
        } else if (start) {
            input.errors.push_back(path + " holds no poses, only blank lines and comments");
            return input;
        }
        if (!format && start) {
            input.errors.push_back(
                "cannot tell the format of " + path +
                ": its first line that is not blank or a comment is not one of 13 numbers "
                "(Orvane), 8 (TUM), 12 (KITTI) or 8 or more comma-separated fields (EuRoC); name "
                "it with --from (or --ref_from for the reference)");
            return input;
        }
    } else if (*format == InputFormat::Orvane && start) {
        // A sign carries a reason and, unless its likely shape is Other, a format to suggest.
        // Either way the file is still read as Orvane's.
        if (const auto sign = Kor::formats::signOfOtherFormat(*start)) {
            std::string warning = path + " " + sign->reason + ", but is read as Orvane's records";
            if (sign->likely != LineShape::Other) {
                warning += "; it looks like a " +
                           std::string(Kor::formats::displayNameOf(sign->likely)) +
                           " trajectory: try --from " +
                           std::string(Kor::formats::fromNameOf(sign->likely));
            }
            input.warnings.push_back(warning);
        }
    }
    try {
        if (!format) {
            // The file could not be opened to be looked at: say why.
            std::ifstream file;
            openInput(path, file, input);
            return input;
        }
        input.format = *format;
        // Orvane's text and binary pose files both go to readPoseFile; only spline paths are
        // sampled.
        if (*format != InputFormat::Orvane) {
            readLines(path, *format, input, onRead);
        } else if (Kor::isSplinePath(path)) {
            readSplineFile(path, input);
        } else {
            readPoseFile(path, input);
        }
    } catch (const std::bad_alloc&) {
        input.series.release();
        input.errors.push_back("not enough memory to read " + path);
        return input;
    } catch (const std::length_error&) {
        input.series.release();
        input.errors.push_back("not enough memory to read " + path);
        return input;
    }
    if (input.read() && input.series.empty()) {
        input.errors.push_back(path + " holds no poses");
    }
    return input;
}

}  // namespace OrvaneCompare
