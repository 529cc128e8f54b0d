#pragma once
// Pose series written as Orvane pose files, so that `orvane REFERENCE ALIGNED` shows an aligned
// estimate beside its reference: world to body (R = C^T, t = -C^T p), text or binary by the
// file's name as orvane-convert writes them, whole or not at all.

#include <string>
#include <vector>

#include "tools/orvane-compare/PoseSeries.h"

namespace OrvaneCompare {

// Empty when written; otherwise why not.
std::string writeOrvanePoseFile(const PoseSeries& series, const std::string& path);

// The files of several estimates in `folder`: each one's file name with its last extension
// replaced by ".txt" ("run1/est.tum" -> "folder/est.txt"), "-2", "-3"... added when two
// would be the same.
std::vector<std::string> poseFileNamesIn(const std::string& folder,
                                         const std::vector<std::string>& estimates);

}  // namespace OrvaneCompare
