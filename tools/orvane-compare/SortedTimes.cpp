#include "tools/orvane-compare/SortedTimes.h"

#include <algorithm>
#include <numeric>

namespace OrvaneCompare {

namespace {

// The first position at which before() turns false, galloping from hint in either direction.
template <typename Before>
std::size_t gallop(std::size_t size, std::size_t hint, Before before) {
    hint = std::min(hint, size);
    if (hint < size && before(hint)) {
        return gallopPoint(hint + 1, size, before);
    }
    // The answer is at most hint: step back until before() holds just ahead of the probe.
    std::size_t last = hint, step = 1;
    for (;;) {
        const std::size_t probe = last >= step ? last - step : 0;
        if (probe == 0 || before(probe - 1)) {
            return partitionPoint(probe, last, before);
        }
        last = probe - 1;
        step *= 2;
    }
}

}  // namespace

SortedTimes::SortedTimes(const std::vector<double>& times, double offset)
    : mValues(times.data()), mOffset(offset), mSize(times.size()) {
    // t + offset rounds monotonically, so times in order stay in order with the offset.
    if (std::is_sorted(times.begin(), times.end())) {
        return;
    }
    mIndex.resize(mSize);
    std::iota(mIndex.begin(), mIndex.end(), std::uint32_t{0});
    std::stable_sort(mIndex.begin(), mIndex.end(),
                     [&times](std::uint32_t a, std::uint32_t b) { return times[a] < times[b]; });
    mSorted.resize(mSize);
    for (std::size_t k = 0; k < mSize; ++k) {
        mSorted[k] = times[mIndex[k]] + offset;
    }
    mValues = mSorted.data();
    mOffset = 0;
}

std::size_t SortedTimes::lowerBound(double t, std::size_t hint) const {
    return gallop(mSize, hint, [this, t](std::size_t k) { return time(k) < t; });
}

std::size_t SortedTimes::upperBound(double t, std::size_t hint) const {
    return gallop(mSize, hint, [this, t](std::size_t k) { return time(k) <= t; });
}

std::uint32_t SortedTimes::smallestIndex(std::size_t first, std::size_t last) const {
    if (mIndex.empty()) {
        return static_cast<std::uint32_t>(first);
    }
    // Leaves at [n, 2n), node k the smaller of its children 2k and 2k + 1.
    if (mSmallest.empty()) {
        mSmallest.resize(2 * mSize);
        std::copy(mIndex.begin(), mIndex.end(), mSmallest.begin() + mSize);
        for (std::size_t k = mSize - 1; k > 0; --k) {
            mSmallest[k] = std::min(mSmallest[2 * k], mSmallest[2 * k + 1]);
        }
    }
    std::uint32_t smallest = UINT32_MAX;
    for (first += mSize, last += mSize; first < last; first /= 2, last /= 2) {
        if (first & 1) {
            smallest = std::min(smallest, mSmallest[first++]);
        }
        if (last & 1) {
            smallest = std::min(smallest, mSmallest[--last]);
        }
    }
    return smallest;
}

}  // namespace OrvaneCompare
