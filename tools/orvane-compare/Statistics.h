#pragma once
// Statistics of a list of errors: rmse = sqrt(mean e^2), mean, median (the mean of the middle
// two for an even count), std = sqrt(mean (e - mean)^2) (of the population), min, max,
// sse = sum e^2 and the count. Sums are Neumaier's compensated sums.

#include <cstddef>
#include <span>

namespace OrvaneCompare {

struct Statistics {
    double rmse = 0;
    double mean = 0;
    double median = 0;
    double std = 0;
    double min = 0;
    double max = 0;
    double sse = 0;
    std::size_t count = 0;
};

// All zero for an empty list.
Statistics statisticsOf(std::span<const double> errors);

}  // namespace OrvaneCompare
