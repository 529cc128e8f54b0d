/*
 * Writes a pose series as an Orvane pose file and picks output names that do not clash for several
 * estimates. Each pose's body-to-world rotation and position become world-to-body R and t before
 * the writer encodes it. The output file is committed only after every pose and the writer's end
 * have been written.
 */
#include "tools/orvane-compare/OrvanePoseFiles.h"

#include <Eigen/Geometry>
#include <filesystem>
#include <set>

#include "PlatformLib/OutputFile.h"
#include "PlatformLib/Utf8Path.h"
#include "formats/PoseWriter.h"
#include "serialize/PoseFormat.h"

namespace OrvaneCompare {

std::string writeOrvanePoseFile(const PoseSeries& series, const std::string& path) {
    Kor::OutputFile output;
    if (!output.open(path)) {
        return output.error();
    }
    Kor::formats::PoseWriter writer(
        Kor::poseFormatOf(path), [&output](std::string_view bytes) { return output.write(bytes); });
    Kor::formats::OrvanePose pose;
    for (std::size_t k = 0; k < series.size(); ++k) {
        const Eigen::Matrix3d C = series.rotation(k).toRotationMatrix();
        const Eigen::Matrix3d R = C.transpose();
        const Eigen::Vector3d t = -(R * series.position(k));
        pose.time = series.times[k];
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Adding 0.0 maps negative zero to positive zero under default rounding.
                pose.R[3 * row + column] = R(row, column) + 0.0;
            }
            pose.t[row] = t[row] + 0.0;  // no "-0"
        }
        if (!writer.write(pose)) {
            return output.error();
        }
    }
    if (!writer.finish() || !output.commit()) {
        return output.error();
    }
    return {};
}

std::vector<std::string> poseFileNamesIn(const std::string& folder,
                                         const std::vector<std::string>& estimates) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const std::string& estimate : estimates) {
        const std::string stem = Kor::PathToUtf8(Kor::PathFromUtf8(estimate).stem());
        std::string name = stem + ".txt";
        // insert fails on a name already taken, so the suffix counts up: two estimates a/est.tum
        // and b/est.csv become est.txt and est-2.txt.
        for (int copy = 2; !taken.insert(name).second; ++copy) {
            name = stem + "-" + std::to_string(copy) + ".txt";
        }
        names.push_back(Kor::PathToUtf8(Kor::PathFromUtf8(folder) / Kor::PathFromUtf8(name)));
    }
    return names;
}

}  // namespace OrvaneCompare
