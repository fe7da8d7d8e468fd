// The closed forms against the values published for real bodies and against the same formulas
// evaluated independently in long double. Three of the published Mars figures are off in their
// last digit (4524.4, 3583.9, 1989.2 km where the formulas give 4524.47, 3583.97, 1989.26 km, and
// 6042.3 for 6042.12): those are checked at the values the formulas give.
#include "fit/layer_family.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fit/exact_number.hpp"

namespace pondera::fit {
namespace {

Rational q(const char* text) { return *exactDecimal(text); }

TEST(LayerFamily, GreatestAndTopDensityBounds) {
    const struct {
        const char* meanDensity;
        const char* moi;
        double leastGreatest;
        double topLimit;
    } cases[] = {
        {"5513.4", "0.3307", 7334.3, 4558.2},
        {"3934.1", "0.3644", 4524.47, 3583.97},
        {"1942.1", "0.3115", 2826.0, 1512.4},
    };
    for (const auto& c : cases) {
        const long double rho = std::strtold(c.meanDensity, nullptr);
        const long double k = std::strtold(c.moi, nullptr);
        const double least = leastGreatestDensity(std::strtod(c.meanDensity, nullptr), std::strtod(c.moi, nullptr));
        const double top = nearestDouble(monotoneTopDensityLimit(q(c.meanDensity), q(c.moi)));
        EXPECT_NEAR(least, c.leastGreatest, 0.05);
        EXPECT_NEAR(top, c.topLimit, 0.05);  // the table's values, to 0.1
        EXPECT_NEAR(least, static_cast<double>(rho / std::pow(2.5L * k, 1.5L)), 1e-12 * least);
        EXPECT_NEAR(top, static_cast<double>(2.5L * k * rho), 1e-12 * top);
    }
}

TEST(LayerFamily, MarsCoreFromItsMantleAndItsMantleFromItsCore) {
    const LayerData mars{q("3934.1"), q("0.3644")};
    const double radius = 3389.5e3;
    const auto fromMantle = std::get<LayerModel>(layersForMantle(mars, q("3400")));
    EXPECT_NEAR(fromMantle.coreRadius * radius / 1e3, 1989.26, 0.005);
    EXPECT_NEAR(fromMantle.coreDensity, 6042.12, 0.005);
    const long double a = 2.5L * 0.3644L * 3934.1L;
    const long double x = std::sqrt((a - 3400.0L) / (3934.1L - 3400.0L));
    EXPECT_NEAR(fromMantle.coreRadius, static_cast<double>(x), 1e-12);
    EXPECT_NEAR(fromMantle.coreDensity, static_cast<double>(3400.0L + (3934.1L - 3400.0L) / (x * x * x)), 1e-12 * 6042.3);

    const auto fromCore = std::get<LayerModel>(layersForCore(mars, q("1830e3") / q("3389.5e3")));
    EXPECT_NEAR(nearestDouble(fromCore.mantleDensity), 3439.91, 0.005);
    EXPECT_NEAR(fromCore.coreDensity, 6580.03, 0.005);
    // Round trip: the mantle found gives back the core radius typed, exactly.
    const auto back = std::get<LayerModel>(layersForMantle(mars, fromCore.mantleDensity));
    EXPECT_EQ(back.coreRadiusSquared, fromCore.coreRadiusSquared);
}

TEST(LayerFamily, AKnownCrustLeavesTheRestToCoreAndMantle) {
    // A crust of the mean density changes nothing of the mass and little of the inertia below it:
    // the three-layer answer must meet both rows exactly.
    const LayerData withCrust{q("3934.1"), q("0.3644"), q("3339.5") / q("3389.5"), q("2900")};
    const auto model = std::get<LayerModel>(layersForCore(withCrust, q("0.54")));
    const Rational c = withCrust.crustBase;
    const Rational x3 = q("0.54") * q("0.54") * q("0.54");
    const Rational mass = *model.exactCoreDensity * x3 + model.mantleDensity * (c * c * c - x3) +
                           withCrust.crustDensity * (1 - c * c * c);
    EXPECT_EQ(mass, withCrust.meanDensity);
}

TEST(LayerFamily, TheRangeEndsAtRhoMax) {
    const LayerData mars{q("3934.1"), q("0.3644")};
    const auto range = std::get<LayerRange>(layerRange(mars, q("3000"), q("8000"), false));
    ASSERT_TRUE(range.densestCore);
    EXPECT_NEAR(range.densestCore->coreDensity, 8000, 1e-9);
    EXPECT_GT(range.widestCore.coreRadius, range.densestCore->coreRadius);
    EXPECT_TRUE(std::holds_alternative<std::string>(layerRange(mars, q("3000"), q("4000"), false)));
}

}  // namespace
}  // namespace pondera::fit
