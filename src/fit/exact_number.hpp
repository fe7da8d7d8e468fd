#pragma once
// Exact rationals for the fit: a typed decimal taken as the number written, and a rational's
// nearest double. One number type, chosen when the build is configured: GMP's C++ classes where
// the target has GMP, Boost.Multiprecision's headers alone elsewhere (the page). Rationals in
// lowest terms are unique, so both give the same answers, digit for digit. What their interfaces
// do not share is here.
#include <optional>
#include <string>
#include <string_view>

#if PONDERA_FIT_GMP
#include <gmpxx.h>
#else
#include <boost/multiprecision/cpp_int.hpp>
#endif

namespace pondera::fit {

#if PONDERA_FIT_GMP
using Rational = mpq_class;
using Integer = mpz_class;
inline int signOf(const Rational& x) { return sgn(x); }
#else
using Rational = boost::multiprecision::cpp_rational;
using Integer = boost::multiprecision::cpp_int;
inline int signOf(const Rational& x) { return x.sign(); }
#endif

inline bool isZero(const Rational& x) { return signOf(x) == 0; }

// p / q, in lowest terms.
Rational fraction(long long p, long long q);
Rational fraction(const Integer& p, const Integer& q);
Integer numeratorOf(const Rational& x);
Integer denominatorOf(const Rational& x);
Integer powerOfTen(unsigned exponent);
std::string integerText(const Integer& x);

// The number a decimal text writes, exactly: [+-]digits[.digits][(e|E)[+-]digits]. Nothing for
// any other text, for more than kDigitLimit digits or an exponent beyond kExponentLimit.
inline constexpr std::size_t kDigitLimit = 40;
inline constexpr long kExponentLimit = 40;  // kept small: the programmes' rationals grow with them
std::optional<Rational> exactDecimal(std::string_view text);

// The double nearest `value` (ties to even); infinite beyond the largest double.
double nearestDouble(const Rational& value);

// "p/q" in lowest terms, or "p" for an integer.
std::string rationalText(const Rational& value);

}  // namespace pondera::fit
