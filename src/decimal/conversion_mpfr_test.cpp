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

std::vector<std::string> mantissas() {
    std::vector<std::string> all;
    for (int length = 1; length <= 18; ++length) {
        all.push_back(std::string(static_cast<std::size_t>(length), '9'));
        all.push_back("1" + std::string(static_cast<std::size_t>(length - 1), '0'));
        all.push_back(length > 1 ? "1" + std::string(static_cast<std::size_t>(length - 2), '0') + "1" : "3");
        all.push_back(std::string("123456789012345678").substr(0, static_cast<std::size_t>(length)));
        all.push_back(std::string("900719925474099317").substr(0, static_cast<std::size_t>(length)));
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
            const std::string text = mantissa + "e" + std::to_string(power);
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
