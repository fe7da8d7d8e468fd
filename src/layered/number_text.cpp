/*
 * Takes a double's shortest scientific text apart into sign, digits without their point, and
 * exponent, then lays the same digits out again either positionally or with an exponent.
 */
#include "layered/number_text.hpp"

#include <array>
#include <charconv>

#include "portable/shortest_chars.hpp"

namespace pondera::layered {

char* shortestText(char* out, double value) {
    std::array<char, 40> scientific{};
    const std::size_t length = shortestScientific(value, scientific);
    const char* p = scientific.data();
    const char* const end = p + length;
    if (*p == '-') {
        *out++ = *p++;
    }
    std::array<char, 20> digits{};
    std::size_t count = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') {
            digits[count++] = *p;
        }
    }
    int exponent = 0;
    // from_chars accepts no leading '+', so that is stepped over, while a '-' is left for it to
    // read.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    const auto put = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            *out++ = digits[i];
        }
    };
    if (exponent < -4 || exponent >= 16) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            put(1, count);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) {
            *out++ = '0';
        }
        // Three places are enough, as a finite double's decimal exponent is at most 324 in size.
        return std::to_chars(out, out + 3, magnitude).ptr;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i) {
            *out++ = '0';
        }
        put(0, count);
        return out;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    // Places beyond the digits are filled with zeros: 6371000 has the digits 6371 and exponent 6,
    // so seven places, the last three '0'.
    for (std::size_t i = 0; i < whole; ++i) {
        *out++ = i < count ? digits[i] : '0';
    }
    if (count > whole) {
        *out++ = '.';
        put(whole, count);
    }
    return out;
}

}  // namespace pondera::layered
