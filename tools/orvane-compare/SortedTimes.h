#pragma once
// The times of a trajectory in increasing order, each with the index of its pose in the file.
// The sort is stable, so among equal times the first in the file comes first. Times that are
// already in order (most files) are viewed in place instead of copied.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OrvaneCompare {

class SortedTimes {
public:
    // Views times[k] + offset; `times` must outlive the view and hold fewer than 2^32 poses.
    SortedTimes(const std::vector<double>& times, double offset);

    std::size_t size() const { return mSize; }
    double time(std::size_t k) const { return mValues[k] + mOffset; }
    std::uint32_t index(std::size_t k) const {
        return mIndex.empty() ? static_cast<std::uint32_t>(k) : mIndex[k];
    }

    // The first position whose time is not below t (lower) or above t (upper), searched
    // outwards from `hint`, so that a walk through nearby times costs O(1) a query and a
    // jump O(log n).
    std::size_t lowerBound(double t, std::size_t hint) const;
    std::size_t upperBound(double t, std::size_t hint) const;

    // The smallest file index among positions [first, last).
    std::uint32_t smallestIndex(std::size_t first, std::size_t last) const;

private:
    const double* mValues;
    double mOffset;
    std::size_t mSize;
    std::vector<double> mSorted;        // the times with the offset, when out of order
    std::vector<std::uint32_t> mIndex;  // their file indices
    // A minimum tree over mIndex, made on the first smallestIndex over a sorted copy: only
    // differences that round alike across distinct times need it.
    mutable std::vector<std::uint32_t> mSmallest;
};

// The first k in [first, last) for which before(k) is false, where before holds for a prefix.
template <typename Before>
std::size_t partitionPoint(std::size_t first, std::size_t last, Before before) {
    while (first < last) {
        const std::size_t middle = first + (last - first) / 2;
        if (before(middle)) {
            first = middle + 1;
        } else {
            last = middle;
        }
    }
    return first;
}

// The same, searched from `first` in steps of 1, 2, 4...: O(log d) for an answer d past first.
template <typename Before>
std::size_t gallopPoint(std::size_t first, std::size_t last, Before before) {
    std::size_t step = 1;
    while (first < last) {
        const std::size_t probe = last - first > step ? first + step - 1 : last - 1;
        if (!before(probe)) {
            return partitionPoint(first, probe, before);
        }
        first = probe + 1;
        step *= 2;
    }
    return first;
}

}  // namespace OrvaneCompare
