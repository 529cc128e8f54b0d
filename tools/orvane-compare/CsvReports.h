#pragma once
// Comma-separated files of orvane-compare's results for other programs: every error taken, and
// the results table, one row per estimate. Numbers in the shortest form that reads back as the
// same double; fields that hold a comma, a quote or a line break are quoted.

#include <functional>
#include <string>
#include <string_view>

#include "tools/orvane-compare/CompareReport.h"

namespace OrvaneCompare {

// Takes a block of text; false when it could not be written.
using WriteText = std::function<bool(std::string_view text)>;

// "estimate,i,time,error" (APE) or "estimate,i,j,time,error" (RPE and KITTI), then one row
// per error in the order taken: i and j the pair indices, time the pair's reference time as
// read. Handed on in large blocks. False when a block could not be written.
bool writeErrorsCsv(const CompareResults& results, const WriteText& write);

// "estimate,poses,matched,pairs,rmse,mean,median,std,min,max,sse", and with --kitti
// ",kitti_translation_percent,kitti_rotation_deg_per_m,kitti_segments", then a row per
// estimate.
std::string resultsCsv(const CompareResults& results);

}  // namespace OrvaneCompare
