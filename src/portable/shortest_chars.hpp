#pragma once
// The shortest decimal that reads back as a finite double, in scientific form ("6.3711e+03").
// std::to_chars where the standard library has it for doubles; otherwise (libc++ before 17) the
// fewest digits printf needs, correctly rounded, for the text to read back: the same text, since
// the nearest decimal of a given length reads back whenever any of that length does.
#include <array>
#include <cstddef>
#include <version>

#if defined(__cpp_lib_to_chars)
#include <charconv>
#else
#include <cstdio>
#include <cstdlib>
#endif

namespace pondera {

inline std::size_t shortestScientific(double value, std::array<char, 40>& text) {
#if defined(__cpp_lib_to_chars)
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific);
    return static_cast<std::size_t>(written.ptr - text.data());
#else
    int length = 0;
    for (int precision = 0; precision <= 16; ++precision) {  // 17 digits always read back
        length = std::snprintf(text.data(), text.size(), "%.*e", precision, value);
        if (std::strtod(text.data(), nullptr) == value) {
            break;
        }
    }
    return static_cast<std::size_t>(length);
#endif
}

}  // namespace pondera
