// The portable exp and log against the platform's, within a few ulps.
#include "figure/portable_math.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace pondera::figure {
namespace {

TEST(PortableMath, WithinAFewUlpsOfTheLibrary) {
    for (double t = -40.0; t <= 40.0; t += 0.0137) {
        const double expected = std::exp(t);
        EXPECT_NEAR(portableExp(t), expected, 4.5e-16 * expected) << t;
        const double x = std::exp(t / 4.0);
        EXPECT_NEAR(portableLog(x), std::log(x), 4.5e-16 * std::fabs(std::log(x)) + 1e-300) << x;
    }
    EXPECT_EQ(portableExp(0.0), 1.0);
    EXPECT_EQ(portableLog(1.0), 0.0);
    EXPECT_EQ(portableExp(-800.0), 0.0);
    EXPECT_NEAR(portablePow(10.0, -1.5), std::pow(10.0, -1.5), 1e-16);
}

}  // namespace
}  // namespace pondera::figure
