#pragma once
// Neumaier's compensated sum: the rounding error of a sum of a million terms stays that of a
// few terms, instead of growing with their count as a plain running sum's does.

#include <cmath>

namespace OrvaneCompare {

class CompensatedSum {
public:
    void add(double x) {
        const double sum = mSum + x;
        // The low-order bits lost by the addition, taken from the smaller operand.
        mCompensation += std::fabs(mSum) >= std::fabs(x) ? (mSum - sum) + x : (x - sum) + mSum;
        mSum = sum;
    }
    double value() const { return mSum + mCompensation; }

private:
    double mSum = 0;
    double mCompensation = 0;
};

}  // namespace OrvaneCompare
