#pragma once
// A typed value as a double, exactly and the same on every platform.
#include <optional>
#include <string_view>

namespace pondera {

// Converts one typed value exactly: the first 18 significant digits times their power of ten,
// rounded to a 64-bit significand and then to the nearest double. Fails on anything that is not a
// number and on magnitudes not below the largest double.
std::optional<double> convertNumber(std::string_view text);

}  // namespace pondera
