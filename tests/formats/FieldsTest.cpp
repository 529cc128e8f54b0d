// Reading the numbers of fields, and quoting fields in reasons.
#include "formats/Fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Kor::formats;

// A field is valid only if the whole text is a decimal number, and its value then equals strtod's,
// including underflow to 0, overflow to infinity, the smallest subnormal and -0. Hex floats,
// blanks, a comma for the point, a lone or doubled sign and an exponent without digits are
// refused.
TEST(Fields, ReadsWholeFieldsAsStrtodDoes) {
    struct Case {
        const char* text;
        bool valid;
        double value;
    };
    const Case cases[] = {
        {"0.1", true, 0.1},
        {"+2.5e-3", true, 2.5e-3},
        {"-0", true, -0.0},
        {".5", true, 0.5},
        {"5.", true, 5.0},
        {"1e-400", true, 0.0},
        {"4.9e-324", true, 4.9e-324},
        {"1e400", true, std::numeric_limits<double>::infinity()},
        {"-1e400", true, -std::numeric_limits<double>::infinity()},
        {"", false, 0},
        {"+", false, 0},
        {"+-1", false, 0},
        {"1,5", false, 0},
        {" 1", false, 0},
        {"0x1p3", false, 0},
        {"1e", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 42;
        ASSERT_EQ(parseNumber(c.text, value), c.valid);
        if (c.valid) {
            EXPECT_EQ(value, c.value);
            // The sign is checked apart from the value because -0 == 0.
            EXPECT_EQ(std::signbit(value), std::signbit(c.value));
        }
    }
}

// Quotes go around the field, other bytes become lowercase \xHH, and a 40-byte field keeps its
// first 32 bytes followed by "...".
TEST(Fields, QuotesShortAndPrintable) {
    EXPECT_EQ(quotedField("abc"), "'abc'");
    EXPECT_EQ(quotedField(std::string_view("\x01\xff", 2)), "'\\x01\\xff'");
    EXPECT_EQ(quotedField(std::string(40, 'x')), "'" + std::string(32, 'x') + "...'");
}

}  // namespace
