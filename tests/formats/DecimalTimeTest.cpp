// Time stamps as exact decimals: what is read, and the differences and multiples rounded once.
#include "formats/DecimalTime.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#if __has_include(<gmpxx.h>)
#include <gmpxx.h>
#endif

namespace {

using Kor::formats::DecimalTime;

struct ParseCase {
    const char* text;
    std::optional<DecimalTime> expected;
};

// Each expected value is read as plus or minus significand × 10^exponent, with no normalising:
// "1305031102.175304" keeps all 16 digits as 1305031102175304 with exponent -6, "1.5e3" becomes 15
// × 10^2, leading zeros as in "00012E-2" vanish, and "+12." gives 12 with exponent 0. The 23-digit
// case keeps its first 19 digits and raises the exponent by the 4 dropped, so its size stays
// right.
TEST(DecimalTime, ReadsDecimalNumbersAndNothingElse) {
    // Rejected are texts with no digits before an exponent, an exponent without digits, a second
    // point, any blank, hex and words; a parse either takes the whole text or fails.
    const ParseCase cases[] = {
        {"0", DecimalTime{false, 0, 0}},
        {"1305031102.175304", DecimalTime{false, 1305031102175304, -6}},
        {"-0.0025", DecimalTime{true, 25, -4}},
        {"+12.", DecimalTime{false, 12, 0}},
        {".5", DecimalTime{false, 5, -1}},
        {"1.5e3", DecimalTime{false, 15, 2}},
        {"00012E-2", DecimalTime{false, 12, -2}},
        // Beyond 19 significant digits the rest is dropped, keeping the scale.
        {"12345678901234567890123", DecimalTime{false, 1234567890123456789, 4}},
        {"0.000123456789012345678901", DecimalTime{false, 1234567890123456789, -22}},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DecimalTime> parsed = DecimalTime::parse(c.text);
        // Asserted, not expected, so the dereferences of c.expected below only run when both sides
        // hold a value.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->negative, c.expected->negative);
            EXPECT_EQ(parsed->significand, c.expected->significand);
            EXPECT_EQ(parsed->exponent, c.expected->exponent);
        }
    }
}

// Nanoseconds are unsigned digit strings only, with exponent -9. Nineteen nines still fit in 64
// bits, while the 20-digit 10^19 is refused, as are signs, points, exponents, blanks and the empty
// string.
TEST(DecimalTime, ReadsNanosecondsAsWholeNumbersOfUpTo19Digits) {
    EXPECT_EQ(DecimalTime::parseNanoseconds("9999999999999999999")->significand,
              9999999999999999999u);
    EXPECT_EQ(DecimalTime::parseNanoseconds("0")->exponent, -9);
    for (const char* bad : {"", "10000000000000000000", "-1", "+1", "1.0", "1e9", " 1"}) {
        EXPECT_FALSE(DecimalTime::parseNanoseconds(bad)) << bad;
    }
}

struct DifferenceCase {
    const char* from;
    const char* to;
    const char* exact;  // to - from, worked out by hand
};

// strtod of the hand-worked decimal gives the double nearest the exact difference, so equality
// demands a single rounding. For example, 1305031102.211214 - 1305031102.175304 is exactly
// 0.035910, and 1e25 - 1 is the 25 nines.
TEST(DecimalTime, TheTimeBetweenTwoStampsIsTheExactDifferenceRoundedOnce) {
    const DifferenceCase cases[] = {
        {"1305031102.175304", "1305031102.211214", "0.03591"},
        {"1305031102.211214", "1305031102.175304", "-0.03591"},
        {"1403636579.758555392", "1403636579.763555584", "0.005000192"},
        {"-1.5", "2.25", "3.75"},
        {"2.25", "-1.5", "-3.75"},
        {"1e3", "1000.000001", "0.000001"},
        {"7", "7.000", "0"},
        {"0", "1e-30", "1e-30"},
        {"1", "1e25", "9999999999999999999999999"},
        {"3851846135.55337582e-22", "327.4", "327.399999999999614815386444662418"},
        {"-5.25", "-5.25", "0"},
    };
    for (const DifferenceCase& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " - " + c.from);
        const double difference =
            Kor::formats::secondsBetween(*DecimalTime::parse(c.from), *DecimalTime::parse(c.to));
        EXPECT_EQ(difference, std::strtod(c.exact, nullptr));
        // EXPECT_EQ treats -0 and +0 as equal, so equal stamps such as "7" and "7.000" must also
        // be checked for a positive zero.
        EXPECT_FALSE(difference == 0 && std::signbit(difference)) << "-0";
    }
    // Reading the stamps as doubles first loses digits the exact difference keeps.
    EXPECT_NE(std::strtod("1305031102.211214", nullptr) - std::strtod("1305031102.175304", nullptr),
              0.03591);
}

#if __has_include(<gmpxx.h>)
// The double nearest to a rational, by exact comparison with its neighbours (ties to even).
double nearestToRational(const mpq_class& exact) {
    // Starts one step toward zero from GMP's approximate double and walks away from zero. It
    // returns the first double that is nearer to the exact value than the next one out, or equally
    // near and even in its lowest bit, as strtod rounds ties.
    double candidate = std::nextafter(exact.get_d(), 0.0);
    for (double next = candidate;; candidate = next) {
        next = std::nextafter(candidate, exact >= 0 ? INFINITY : -INFINITY);
        const mpq_class here = abs(exact - mpq_class(candidate));
        const mpq_class there = abs(exact - mpq_class(next));
        if (here < there || (here == there && (std::bit_cast<uint64_t>(candidate) & 1) == 0)) {
            return candidate;
        }
    }
}

// Builds significand × 10^|exponent| or significand / 10^|exponent| exactly, e.g. ("15", -1) gives
// 15/10 = 3/2.
mpq_class rationalOf(const std::string& significand, int exponent) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned>(std::abs(exponent)));
    const mpq_class value{mpz_class(significand)};
    return exponent >= 0 ? mpq_class(value * power) : mpq_class(value / power);
}

TEST(DecimalTime, DifferencesOfStampsFarApartInSizeAreRoundedOnceToo) {
    // Stamps of up to 19 digits whose exponents differ by up to a thousand, checked against exact
    // rationals: the sum of a stamp and one many orders smaller must still round as the exact
    // sum does, which the doubles' own difference does not.
    std::mt19937_64 random(7);
    for (int k = 0; k < 20000; ++k) {
        const auto digits = [&random] {
            // A nonzero first digit and 0 to 18 more give 1 to 19 digits with no leading zero, so
            // parse keeps every digit.
            std::string text = std::to_string(1 + random() % 9);
            for (std::uint64_t n = random() % 19; n > 0; --n) {
                text += static_cast<char>('0' + random() % 10);
            }
            return text;
        };
        const std::string fromDigits = digits(), toDigits = digits();
        // From exponents lie in [-30, 9] and to exponents in [-1000, 279], so one stamp can be
        // hundreds of orders of magnitude smaller than the other.
        const int fromExponent = static_cast<int>(random() % 40) - 30;
        const int toExponent = static_cast<int>(random() % 1280) - 1000;
        const bool fromNegative = random() % 2 == 0, toNegative = random() % 2 == 0;
        const std::string from =
            (fromNegative ? "-" : "") + fromDigits + "e" + std::to_string(fromExponent);
        const std::string to =
            (toNegative ? "-" : "") + toDigits + "e" + std::to_string(toExponent);
        mpq_class exact = rationalOf(toDigits, toExponent) * (toNegative ? -1 : 1) -
                          rationalOf(fromDigits, fromExponent) * (fromNegative ? -1 : 1);
        ASSERT_EQ(Kor::formats::secondsBetween(*DecimalTime::parse(from), *DecimalTime::parse(to)),
                  nearestToRational(exact))
            << to << " - " << from;
    }
}
#endif

// The decimal 0.1 times 3 is exactly 0.3 before its one rounding, which gives the double 0.3.
// Multiplying the doubles would give 0.30000000000000004.
TEST(DecimalTime, SecondsAndMultiplesAreRoundedOnce) {
    const DecimalTime tenth = *DecimalTime::parse("0.1");
    EXPECT_EQ(Kor::formats::multiple(tenth, 3), 0.3);
    EXPECT_EQ(Kor::formats::multiple(tenth, 0), 0.0);
    EXPECT_EQ(Kor::formats::multiple(*DecimalTime::parse("9999999999999999999"), UINT64_MAX),
              9999999999999999999.0 * 18446744073709551615.0);
    EXPECT_EQ(Kor::formats::toSeconds(*DecimalTime::parseNanoseconds("1403636579758555392")),
              std::strtod("1403636579.758555392", nullptr));
    EXPECT_EQ(Kor::formats::toSeconds(*DecimalTime::parse("-2.5e-3")), -0.0025);
    // Exponents far beyond double range are still read, and converting them overflows to infinity
    // or underflows to zero.
    EXPECT_TRUE(std::isinf(Kor::formats::toSeconds(*DecimalTime::parse("1e999999999999"))));
    EXPECT_EQ(Kor::formats::toSeconds(*DecimalTime::parse("1e-999999999999")), 0.0);
}

}  // namespace
