#pragma once
// Exact rationals for the fit: a typed decimal taken as the number written, and a rational's
// nearest double.
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

namespace pondera::fit {

// The number a decimal text writes, exactly: [+-]digits[.digits][(e|E)[+-]digits]. Nothing for
// any other text, for more than kDigitLimit digits or an exponent beyond kExponentLimit.
inline constexpr std::size_t kDigitLimit = 40;
inline constexpr long kExponentLimit = 40;  // kept small: the programmes' rationals grow with them
std::optional<mpq_class> exactDecimal(std::string_view text);

// The double nearest `value` (ties to even); infinite beyond the largest double.
double nearestDouble(const mpq_class& value);

// "p/q" in lowest terms, or "p" for an integer.
std::string rationalText(const mpq_class& value);

}  // namespace pondera::fit
