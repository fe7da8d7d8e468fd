#pragma once
// A typed value as a double, exactly and the same on every platform.
#include <cstddef>
#include <optional>
#include <string_view>

namespace pondera {

// Converts one typed value exactly: the first 18 significant digits times their power of ten,
// rounded to a 64-bit significand and then to the nearest double. Fails on anything that is not a
// number and on magnitudes not below the largest double.
std::optional<double> convertNumber(std::string_view text);
// The same; without `shortcut` never by floating-point operations (where they give the same double,
// they are taken for a power of ten up to 22 and digits that leave the result clear of a halfway
// point).
std::optional<double> convertNumber(std::string_view text, bool shortcut);

// convertNumber's value, for the plain decimals ("-12.5", "6.371e6") of at most 18 digits that
// its floating-point shortcut converts, found in one pass; nothing for any other text, which
// convertNumber is then to take (and may refuse).
std::optional<double> convertPlainNumber(std::string_view text);
// The same for the plain decimal that text begins with, up to its first byte that cannot continue
// it: its value and `used`, its length; nothing where there is none or it is not one of those.
std::optional<double> convertPlainPrefix(std::string_view text, std::size_t& used);

// The double nearest 1000 times the shortest decimal that reads as `value` (km in m, g/cm^3 in
// kg/m^3): the nearest to the decimal typed, for any typed with 15 significant digits or fewer.
// Infinite where that leaves the range of a double.
double thousandTimes(double value);

}  // namespace pondera
