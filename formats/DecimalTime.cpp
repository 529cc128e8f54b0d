#include "formats/DecimalTime.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "formats/Fields.h"

namespace Kor::formats {

namespace {

// Holds a significand times a power of ten up to 10^19 (below 10^38) and the product of a
// significand and a count (below 2^128), so that no result below needs rounding.
__extension__ typedef unsigned __int128 Wide;

// Exponents are saturated here: anything beyond gives zero or infinity as a double anyway.
constexpr int kExponentLimit = 100000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The nearest double to (-1)^negative * magnitude * 10^exponent. A magnitude below 2^53 and a
// power of ten up to 10^22 are both doubles exactly, so one multiplication or division rounds
// the result once, correctly (the case of most stamps and of the time between two); otherwise
// the decimal text is read back by a correctly rounding reader.
double nearestDouble(bool negative, Wide magnitude, int exponent) {
    static constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (magnitude < (Wide{1} << 53) && exponent >= -22 && exponent <= 22) {
        const double exact = static_cast<double>(static_cast<std::uint64_t>(magnitude));
        const double value = exponent >= 0 ? exact * kExactPowers[exponent]
                                           : exact / kExactPowers[-exponent];
        return negative ? -value : value;
    }
    char digits[40];
    char* first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    char text[64];
    char* at = text;
    if (negative) {
        *at++ = '-';
    }
    at = std::copy(first, digits + sizeof digits, at);
    *at++ = 'e';
    at = std::to_chars(at, text + sizeof text, exponent).ptr;
    double value = 0;
    parseNumber(std::string_view(text, static_cast<std::size_t>(at - text)), value);
    return value;
}

Wide powerOfTen(int n) {
    Wide power = 1;
    for (int k = 0; k < n; ++k) {
        power *= 10;
    }
    return power;
}

// A signed decimal term: (-1)^negative * significand * 10^exponent.
struct Term {
    bool negative;
    std::uint64_t significand;
    int exponent;
};

int digitCount(std::uint64_t value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// The nearest double to a sign and a decimal digit string times 10^exponent.
double nearestDouble(bool negative, std::string_view digits, int exponent) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        return 0.0;
    }
    std::string text = negative ? "-" : "";
    text += digits.substr(first);
    text += 'e';
    text += std::to_string(exponent);
    double value = 0;
    parseNumber(text, value);
    return value;
}

// Below this many orders of magnitude under the larger term, the smaller one changes the
// rounding of the sum only by its sign: every double and every midpoint between two doubles
// near the larger term is further from it than that, so the smaller term can stand in for any
// other as small.
constexpr int kNegligibleOrders = 800;

// a + b, rounded once. Terms whose exponents are close are added in 128 bits; others as
// decimal digit strings, which a correctly rounding reader turns into the double.
double nearestSum(Term a, Term b) {
    if (a.significand == 0 || b.significand == 0) {
        const Term& other = a.significand == 0 ? b : a;
        return other.significand == 0
                   ? 0.0
                   : nearestDouble(other.negative, other.significand, other.exponent);
    }
    if (a.exponent < b.exponent) {
        std::swap(a, b);
    }
    const int shift = a.exponent - b.exponent;
    if (shift <= DecimalTime::kMaxDigits) {
        const Wide large = Wide{a.significand} * powerOfTen(shift);
        const Wide small = Wide{b.significand};
        if (a.negative == b.negative) {
            return nearestDouble(a.negative, large + small, b.exponent);
        }
        if (large == small) {
            return 0.0;
        }
        return large > small ? nearestDouble(a.negative, large - small, b.exponent)
                             : nearestDouble(b.negative, small - large, b.exponent);
    }
    // a's exponent is more than 19 above b's, so a is the larger by two orders or more.
    const int orders =
        (a.exponent + digitCount(a.significand)) - (b.exponent + digitCount(b.significand));
    if (orders > kNegligibleOrders) {
        b.significand = 1;
        b.exponent = a.exponent + digitCount(a.significand) - kNegligibleOrders - 1;
    }
    // Both as digits over b's exponent: a's digits and zeros, then b's added or taken away.
    std::string digits = std::to_string(a.significand);
    digits.append(static_cast<std::size_t>(a.exponent - b.exponent), '0');
    digits.insert(0, 1, '0');  // room for a carry
    const std::string small = std::to_string(b.significand);
    const bool add = a.negative == b.negative;
    int carry = 0;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const std::size_t at = digits.size() - 1 - k;
        const int operand = k < small.size() ? small[small.size() - 1 - k] - '0' : 0;
        if (operand == 0 && carry == 0 && k >= small.size()) {
            break;
        }
        int digit = digits[at] - '0' + (add ? operand + carry : -operand - carry);
        carry = 0;
        if (digit >= 10) {
            digit -= 10;
            carry = 1;
        } else if (digit < 0) {
            digit += 10;
            carry = 1;
        }
        digits[at] = static_cast<char>('0' + digit);
    }
    return nearestDouble(a.negative, digits, b.exponent);
}

}  // namespace

std::optional<DecimalTime> DecimalTime::parse(std::string_view text) {
    DecimalTime time;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        time.negative = text[at] == '-';
        ++at;
    }
    int kept = 0;
    bool anyDigit = false;
    bool afterPoint = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!isDigit(c)) {
            break;
        }
        anyDigit = true;
        const int digit = c - '0';
        if (kept == 0 && digit == 0) {
            time.exponent -= afterPoint ? 1 : 0;  // a leading zero
        } else if (kept < kMaxDigits) {
            time.significand = time.significand * 10 + static_cast<std::uint64_t>(digit);
            ++kept;
            time.exponent -= afterPoint ? 1 : 0;
        } else if (!afterPoint) {
            time.exponent = std::min(time.exponent + 1, kExponentLimit);  // a dropped digit
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativePower = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negativePower = text[at] == '-';
            ++at;
        }
        if (at == text.size()) {
            return std::nullopt;
        }
        int power = 0;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            power = std::min(power * 10 + (text[at] - '0'), kExponentLimit);
        }
        time.exponent += negativePower ? -power : power;
        time.exponent = std::clamp(time.exponent, -2 * kExponentLimit, 2 * kExponentLimit);
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    return time;
}

std::optional<DecimalTime> DecimalTime::parseNanoseconds(std::string_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(kMaxDigits)) {
        return std::nullopt;
    }
    DecimalTime time;
    time.exponent = -9;
    for (const char c : text) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        time.significand = time.significand * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return time;
}

double toSeconds(const DecimalTime& time) {
    return nearestDouble(time.negative, time.significand, time.exponent);
}

double secondsBetween(const DecimalTime& from, const DecimalTime& to) {
    // to - from = to + (-from); a zero difference is +0, also between negative stamps.
    return nearestSum({to.negative, to.significand, to.exponent},
                      {!from.negative, from.significand, from.exponent});
}

double multiple(const DecimalTime& period, std::uint64_t count) {
    return nearestDouble(period.negative, Wide{period.significand} * count, period.exponent);
}

}  // namespace Kor::formats
