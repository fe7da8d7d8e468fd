#include "fit/exact_number.hpp"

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

mpz_class powerOfTen(unsigned long exponent) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
    return power;
}

}  // namespace

std::optional<mpq_class> exactDecimal(std::string_view text) {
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
        while (digits.size() > 1 && digits[0] == '0') {
            digits.remove_prefix(1);
        }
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
    const mpz_class digits(std::string(whole) + std::string(fraction), 10);
    exponent -= static_cast<long>(fraction.size());
    mpq_class value(digits);
    if (exponent >= 0) {
        value *= powerOfTen(static_cast<unsigned long>(exponent));
    } else {
        value /= powerOfTen(static_cast<unsigned long>(-exponent));
    }
    value.canonicalize();
    return negative ? mpq_class(-value) : value;
}

double nearestDouble(const mpq_class& value) {
    if (value == 0) {
        return 0.0;
    }
    const bool negative = value < 0;
    const mpz_class num = abs(value.get_num());
    const mpz_class& den = value.get_den();
    // value = num/den in [2^e, 2^(e+1)); take 2^(53 - e) * value as an integer and a remainder.
    const long e = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) -
                   static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
    if (e > 1100) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (e < -1200) {
        return negative ? -0.0 : 0.0;
    }
    // Subnormals keep fewer bits: never scale below 2^-1074.
    const long shift = std::min<long>(54 - e, 1074);
    mpz_class scaledNum = num;
    mpz_class scaledDen = den;
    if (shift >= 0) {
        scaledNum <<= static_cast<mp_bitcnt_t>(shift);
    } else {
        scaledDen <<= static_cast<mp_bitcnt_t>(-shift);
    }
    mpz_class quotient;
    mpz_class remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaledNum.get_mpz_t(), scaledDen.get_mpz_t());
    // Round the quotient to 53 bits (a subnormal's unit is already 2^-1074), the remainder as sticky.
    const long extra = std::max<long>(static_cast<long>(mpz_sizeinbase(quotient.get_mpz_t(), 2)) - 53, 0);
    long exponent = -shift;
    if (extra > 0) {
        const mpz_class low = quotient & ((mpz_class(1) << static_cast<mp_bitcnt_t>(extra)) - 1);
        const mpz_class half = mpz_class(1) << static_cast<mp_bitcnt_t>(extra - 1);
        quotient >>= static_cast<mp_bitcnt_t>(extra);
        exponent += extra;
        const bool above = low > half || (low == half && remainder != 0);
        const bool tie = low == half && remainder == 0;
        if (above || (tie && mpz_odd_p(quotient.get_mpz_t()))) {
            ++quotient;
        }
    } else {
        const mpz_class twice = remainder * 2;
        if (twice > scaledDen || (twice == scaledDen && mpz_odd_p(quotient.get_mpz_t()))) {
            ++quotient;
        }
    }
    const double magnitude = std::ldexp(quotient.get_d(), static_cast<int>(exponent));
    return negative ? -magnitude : magnitude;
}

std::string rationalText(const mpq_class& value) {
    mpq_class canonical = value;
    canonical.canonicalize();
    return canonical.get_str(10);
}

}  // namespace pondera::fit
