#include "layered/layer_polynomial.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pondera::layered {
namespace {

TEST(LayerPolynomial, AboutAnEndARootKeepsItsDigits) {
    // (1 - x)^8 written out: at x = 1 - 2^-20 its value is 2^-160, its terms 1e2.
    const std::vector<double> c = {1, -8, 28, -56, 70, -56, 28, -8, 1};
    const std::vector<DoubleDouble> e = shiftedTo(c, 1.0, 1.0);
    EXPECT_EQ(shiftedAt(e, 1.0 - 0x1p-20, 1.0, 1.0), 0x1p-160);
    EXPECT_EQ(shiftedAt(shiftedTo(c, 0.0, 1.0), 0.5, 0.0, 1.0), 0x1p-8);
}

TEST(LayerPolynomial, TheSignIsDecidedOnTheWholeLayer) {
    const struct {
        std::vector<double> c;
        double below, top;
        bool negative;
    } cases[] = {
        {{1763000.0, -21504000.0, 65536000.0}, 0.0, 1.0, true},  // -1000 at x = 0.1640625 only
        {{26.9012451171875, -328.125, 1000.0}, 0.0, 1.0, true},
        {{1, -2, 1}, 0.0, 2.0, false},                            // (1 - x)^2: a double root inside
        {{1, -8, 28, -56, 70, -56, 28, -8, 1}, 0.0, 1.0, false},  // 0 at the top
        {{1, -2}, 0.0, 1.0, true},
        {{-1}, 0.0, 1.0, true},
        {{0}, 0.0, 1.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(negativeDensityAt(c.c, 1.0, c.below, c.top).has_value(), c.negative) << c.c[0];
    }
}

}  // namespace
}  // namespace pondera::layered
