// convertNumber against GNU MPFR at every boundary of its fast paths: mantissas of 1 to 18 digits
// times every power of ten from 10^-40 to 10^40 and near the ends of the double range, each
// rounded to 64 bits and then to the nearest double.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "decimal/conversion.hpp"

namespace pondera {
namespace {

// Nothing where the 64-bit value is not below the largest double: the conversion fails there.
std::optional<double> twiceRounded(const std::string& text) {
    mpfr_t value;
    mpfr_t largest;
    mpfr_init2(value, 64);
    mpfr_init2(largest, 53);
    mpfr_set_str(value, text.c_str(), 10, MPFR_RNDN);
    mpfr_set_d(largest, DBL_MAX, MPFR_RNDN);
    std::optional<double> result;
    if (mpfr_cmpabs(value, largest) < 0) {
        result = mpfr_get_d(value, MPFR_RNDN);
    }
    mpfr_clear(value);
    mpfr_clear(largest);
    return result;
}

// A digit, then `zeros` zeros, then the last digit if any: 10...0 and 10...01.
std::string digits(char first, std::size_t zeros, const char* last) {
    std::string text(1, first);
    text.append(zeros, '0');
    text.append(last);
    return text;
}

std::vector<std::string> mantissas() {
    const std::string ascending = "123456789012345678";
    const std::string nearTwoToThe53 = "900719925474099317";
    std::vector<std::string> all;
    for (std::size_t length = 1; length <= 18; ++length) {
        all.emplace_back(length, '9');
        all.push_back(digits('1', length - 1, ""));
        all.push_back(length > 1 ? digits('1', length - 2, "1") : "3");
        all.push_back(ascending.substr(0, length));
        all.push_back(nearTwoToThe53.substr(0, length));
    }
    return all;
}

TEST(ConvertNumber, RoundsTwiceAsMpfrDoesAtEveryPathBoundary) {
    std::vector<int> powers;
    for (int power = -40; power <= 40; ++power) {
        powers.push_back(power);
    }
    for (int power = -345; power <= -300; ++power) {
        powers.push_back(power);
    }
    for (int power = 280; power <= 310; ++power) {
        powers.push_back(power);
    }
    for (const std::string& mantissa : mantissas()) {
        for (const int power : powers) {
            std::string text = mantissa;
            text.append("e").append(std::to_string(power));
            const std::optional<double> converted = convertNumber(text);
            const std::optional<double> expected = twiceRounded(text);
            ASSERT_EQ(converted.has_value(), expected.has_value()) << text;
            if (expected) {
                ASSERT_EQ(std::memcmp(&*converted, &*expected, sizeof *expected), 0)
                    << text << ": " << *converted << " vs " << *expected;
            }
        }
    }
}

}  // namespace
}  // namespace pondera
