#pragma once
// The two number renderings of the console: the 10-character scientific form and the 2-wide integer.
#include <array>
#include <cstdint>

namespace pondera {

inline constexpr int kScientificWidth = 10;
inline constexpr int kIntegerWidth = 2;

using ScientificField = std::array<char, kScientificWidth>;
using IntegerField = std::array<char, kIntegerWidth>;

// Exact for every finite double: four significant digits, half up, after a tiny upward nudge
// that turns a double just below a decimal boundary into the decimal it was typed as.
ScientificField formatScientific(double value);

// Right-justified in two characters, "**" when it does not fit.
IntegerField formatInteger(std::int32_t value);

}  // namespace pondera
