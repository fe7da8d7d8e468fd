#pragma once
// A double as pondera's text and CSV write it: the shortest digits that read back as it.
#include <cstddef>

namespace pondera::layered {

// The most bytes shortestText writes: a sign, 17 digits, a point and "e-308".
inline constexpr std::size_t kLongestNumber = 32;

// The shortest digits that read back as the finite `value`, at `out`; their end. Positional from
// 10^-4 up to below 10^16 ("6371000", "0.00012", "2.5"), beyond them with an exponent of two digits
// at least ("1.0832069168457535e+21", "1e-05"); "-0" for -0.
char* shortestText(char* out, double value);

}  // namespace pondera::layered
