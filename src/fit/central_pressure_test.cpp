// The central pressure's integral against closed forms, and the ends of its range in their order.
#include "fit/central_pressure.hpp"

#include <gtest/gtest.h>

#include "fit/exact_number.hpp"

namespace pondera::fit {
namespace {

Rational q(const char* text) { return *exactDecimal(text); }

std::vector<Rational> equalShells(unsigned long n) {
    std::vector<Rational> xs;
    for (unsigned long i = 0; i <= n; ++i) {
        const Rational x = fraction(static_cast<long long>(i), static_cast<long long>(n));
        xs.push_back(x);
    }
    return xs;
}

TEST(CentralPressure, IntegralOfClosedFormBodies) {
    // A uniform sphere: P(0) = (2 pi / 3) G rho^2 R^2, so Pi = rho^2 / 2 on any shells.
    for (unsigned long n : {1ul, 3ul, 160ul}) {
        EXPECT_EQ(pressureIntegral(equalShells(n), std::vector<Rational>(n, q("5513.4"))), q("5513.4") * q("5513.4") / 2);
    }
    // A core of rho_c to x_c = 1/2 under a mantle of rho_m: rho_c^2 x_c^2 / 2 +
    // rho_m (rho_c - rho_m) x_c^3 (1/x_c - 1) + rho_m^2 (1 - x_c^2) / 2.
    const Rational core = 11000, mantle = 4500, xc(1, 2);
    const Rational expected =
        core * core * xc * xc / 2 + mantle * (core - mantle) * xc * xc * xc * (1 / xc - 1) + mantle * mantle * (1 - xc * xc) / 2;
    EXPECT_EQ(pressureIntegral(equalShells(4), {core, core, mantle, mantle}), expected);
}

TEST(CentralPressure, TheRangeIsBracketedInOrder) {
    const BodyData mars{q("3389.5e3"), q("3934.1"), q("0.3644"), q("0.0005")};
    Constraints constraints;
    constraints.shells = 30;
    constraints.monotone = true;
    constraints.rhoMax = q("8000");
    constraints.fixed.push_back({q("3333e3"), mars.radius, q("2900"), "crust"});
    const auto range = pressureRange(mars, constraints);
    ASSERT_TRUE(range);
    // The least is reached by a model whose densities are rounded to doubles, so that it meets the
    // rows only to their rounding: its value may fall below the bound by as much.
    EXPECT_LE(range->least.proven * (1 - fraction(1, 1000000000000)), range->least.reached);
    EXPECT_LE(range->least.reached - range->least.proven, range->least.reached / 1000000);
    EXPECT_LE(range->least.reached, range->greatest.reached);
    EXPECT_LE(range->greatest.reached, range->greatest.proven);
    EXPECT_TRUE(range->greatest.modelExact);

    constraints.rhoMax = q("3000");  // below the mean density: nothing fits
    EXPECT_FALSE(pressureRange(mars, constraints));
}

}  // namespace
}  // namespace pondera::fit
