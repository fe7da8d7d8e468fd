/*
 * Moves numbers between decimal text, exact rationals and doubles. exactDecimal takes the text
 * apart from the front, joins its digits into one integer and scales that by a power of ten.
 * nearestDouble goes the other way by integer division and rounds once, ties to even. The two
 * preprocessor branches supply the same helpers over GMP or Boost, so the parsing and the rounding
 * are written once.
 */
#include "fit/exact_number.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pondera::fit {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at the front of `text`, taken off it.
std::string_view takeDigits(std::string_view& text) {
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n])) {
        ++n;
    }
    const std::string_view digits = text.substr(0, n);
    text.remove_prefix(n);
    return digits;
}

#if PONDERA_FIT_GMP
// The number of binary digits of x > 0.
long bitLength(const Integer& x) { return static_cast<long>(mpz_sizeinbase(x.get_mpz_t(), 2)); }
bool isOdd(const Integer& x) { return mpz_odd_p(x.get_mpz_t()) != 0; }
void divide(const Integer& n, const Integer& d, Integer& quotient, Integer& remainder) {
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
}
double exactly(const Integer& x) { return x.get_d(); }  // below 2^54: exact
#else
long bitLength(const Integer& x) { return static_cast<long>(boost::multiprecision::msb(x)) + 1; }
bool isOdd(const Integer& x) { return boost::multiprecision::bit_test(x, 0); }
void divide(const Integer& n, const Integer& d, Integer& quotient, Integer& remainder) {
    boost::multiprecision::divide_qr(n, d, quotient, remainder);
}
double exactly(const Integer& x) { return static_cast<double>(x.convert_to<unsigned long long>()); }
#endif

}  // namespace

#if PONDERA_FIT_GMP
Rational fraction(const Integer& p, const Integer& q) {
    Rational x(p, q);
    // GMP's constructor from two integers doesn't reduce them, while its arithmetic and
    // comparisons expect lowest terms.
    x.canonicalize();
    return x;
}
Integer numeratorOf(const Rational& x) { return x.get_num(); }
Integer denominatorOf(const Rational& x) { return x.get_den(); }
Integer powerOfTen(unsigned exponent) {
    Integer power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
    return power;
}
std::string integerText(const Integer& x) { return x.get_str(10); }
std::string rationalText(const Rational& value) { return value.get_str(10); }
#else
Rational fraction(const Integer& p, const Integer& q) { return Rational(p, q); }
Integer numeratorOf(const Rational& x) { return boost::multiprecision::numerator(x); }
Integer denominatorOf(const Rational& x) { return boost::multiprecision::denominator(x); }
Integer powerOfTen(unsigned exponent) { return boost::multiprecision::pow(Integer(10), exponent); }
std::string integerText(const Integer& x) { return x.str(); }
std::string rationalText(const Rational& value) { return value.str(); }
#endif

// Goes through text because gmpxx has no constructor from long long.
Rational fraction(long long p, long long q) { return fraction(Integer(std::to_string(p)), Integer(std::to_string(q))); }

std::optional<Rational> exactDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::string_view whole = takeDigits(text);
    std::string_view fraction;
    if (!text.empty() && text[0] == '.') {
        text.remove_prefix(1);
        fraction = takeDigits(text);
    }
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }
    if (whole.size() + fraction.size() > kDigitLimit) {
        return std::nullopt;
    }
    long exponent = 0;
    if (!text.empty() && (text[0] == 'e' || text[0] == 'E')) {
        text.remove_prefix(1);
        bool exponentNegative = false;
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
            exponentNegative = text[0] == '-';
            text.remove_prefix(1);
        }
        std::string_view digits = takeDigits(text);
        // Leading zeros go before the length test, so e0005 reads as 5; one digit stays, so that
        // e0 isn't taken for a missing exponent.
        while (digits.size() > 1 && digits[0] == '0') {
            digits.remove_prefix(1);
        }
        // At most four digits reach stol, which therefore can't overflow before the limit is
        // tested.
        if (digits.empty() || digits.size() > 4) {
            return std::nullopt;
        }
        exponent = std::stol(std::string(digits));
        if (exponent > kExponentLimit) {
            return std::nullopt;
        }
        exponent = exponentNegative ? -exponent : exponent;
    }
    if (!text.empty()) {
        return std::nullopt;
    }
    std::string digits = std::string(whole) + std::string(fraction);
    // For all zeros find_first_not_of gives npos and the minimum keeps one digit: 007 becomes 7,
    // 000 becomes 0.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));  // never read as octal
    // 5513.4 gives the digits 55134 and the exponent 0 - 1 = -1, hence 55134/10 = 27567/5.
    exponent -= static_cast<long>(fraction.size());
    Rational value{Integer(digits)};
    if (exponent >= 0) {
        value *= powerOfTen(static_cast<unsigned>(exponent));
    } else {
        value /= powerOfTen(static_cast<unsigned>(-exponent));
    }
    return negative ? Rational(-value) : value;
}

double nearestDouble(const Rational& value) {
    if (value == 0) {
        return 0.0;
    }
    const bool negative = value < 0;
    const Integer num = abs(numeratorOf(value));
    const Integer den = denominatorOf(value);
    // value = num/den in [2^e, 2^(e+1)); take 2^(53 - e) * value as an integer and a remainder.
    const long e = bitLength(num) - bitLength(den);
    // The difference of bit lengths can be one too high: 1/3 has 1 - 2 = -1 yet lies below 2^-1.
    // So the value is only known to lie between 2^(e-1) and 2^(e+1), and both cut-offs leave room
    // for that.
    if (e > 1100) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (e < -1200) {
        return negative ? -0.0 : 0.0;
    }
    // Subnormals keep fewer bits: never scale below 2^-1074.
    const long shift = std::min<long>(54 - e, 1074);
    Integer scaledNum = num;
    Integer scaledDen = den;
    // Uncapped, shift = 54 - e makes the quotient at least 2^53: 54 or 55 bits, so one or two to
    // round away. A shift count can't be negative, so for e above 54 the denominator is scaled
    // instead.
    if (shift >= 0) {
        scaledNum <<= static_cast<unsigned>(shift);
    } else {
        scaledDen <<= static_cast<unsigned>(-shift);
    }
    Integer quotient;
    Integer remainder;
    divide(scaledNum, scaledDen, quotient, remainder);
    // Round the quotient to 53 bits (a subnormal's unit is already 2^-1074), the remainder as sticky.
    const long extra = quotient == 0 ? 0 : std::max<long>(bitLength(quotient) - 53, 0);
    long exponent = -shift;
    if (extra > 0) {
        const Integer low = quotient & ((Integer(1) << static_cast<unsigned>(extra)) - 1);
        const Integer half = Integer(1) << static_cast<unsigned>(extra - 1);
        // 9007199254740993 is 2^53 + 1: e = 53, shift = 1, quotient 2^54 + 2, extra = 2. The low
        // bits equal half and the remainder is 0, a tie; the kept bits 2^52 are even and stay,
        // giving 2^53. The tie looks at the parity of the kept bits, so the shift comes first.
        quotient >>= static_cast<unsigned>(extra);
        exponent += extra;
        const bool above = low > half || (low == half && remainder != 0);
        const bool tie = low == half && remainder == 0;
        if (above || (tie && isOdd(quotient))) {
            ++quotient;
        }
    } else {
        // Only a capped shift leaves 53 bits or fewer, and then the remainder alone decides.
        // 3/2^1076 gives quotient 0 and twice the remainder above the divisor, so 2^-1074;
        // 1/2^1075 is a tie and stays 0.
        const Integer twice = remainder * 2;
        if (twice > scaledDen || (twice == scaledDen && isOdd(quotient))) {
            ++quotient;
        }
    }
    // At most 2^53 here: exact as a double.
    const double magnitude = std::ldexp(exactly(quotient), static_cast<int>(exponent));
    // A value such as 2^1024 passes the early cut-off and becomes infinite in ldexp.
    return negative ? -magnitude : magnitude;
}

}  // namespace pondera::fit
