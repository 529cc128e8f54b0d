#pragma once
// orvane-compare on the bundled TUM examples, with the JSON the Linux build writes, kept in
// tests/data: the Linux build is held to it, and the Windows build to the same numbers.

#include <string>
#include <vector>

namespace OrvaneTest {

struct ExampleComparison {
    // The arguments, run in the examples' folder, before "--json FILE".
    std::vector<std::string> arguments;
    std::string json;  // the file in tests/data that the JSON must equal
};

inline const std::vector<ExampleComparison>& exampleComparisons() {
    static const std::vector<ExampleComparison> comparisons = {
        {{"ape", "--align", "se3", "reference.tum", "estimate.tum"}, "compare-examples-ape.json"},
        // Angles take the trigonometric functions of the system's own library.
        {{"rpe", "--align", "sim3", "-d", "10", "-r", "angle_deg", "reference.tum", "estimate.tum"},
         "compare-examples-rpe.json"},
    };
    return comparisons;
}

}  // namespace OrvaneTest
