// The Love numbers against Kelvin's homogeneous incompressible sphere, against Clairaut's fluid
// k2 for a body fluid throughout, and against a long-double run within their estimate.
#include "figure/love_numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "figure/figure_testing.hpp"
#include "figure/hydrostatic_figure.hpp"

namespace pondera::figure {
namespace {

constexpr double kG = 6.67430e-11;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Kelvin's homogeneous incompressible sphere, of degree n: k = 3 / (2 (n - 1)) / (1 + z),
// h = (2n + 1) / (2 (n - 1)) / (1 + z), l = 3 / (2 n (n - 1)) / (1 + z), z = (2n^2 + 4n + 3) mu / (n rho g R);
// at n = 2, k2 = (3/2) / (1 + 19 mu / (2 rho g R)), h2 = (5/3) k2, l2 = k2 / 2. A load on it acts as
// its potential less the pressure of its weight: h' = -(2n - 2)/3 h, and so k' and l'.
TEST(LoveNumbers, KelvinsIncompressibleSphere) {
    constexpr double kRadius = 6.371e6;
    constexpr double kDensity = 5514.0;
    const double gravity = 4.0 / 3.0 * std::numbers::pi * kG * kDensity * kRadius;
    for (const int n : {2, 3, 5}) {
        for (const double vs : {1000.0, 3000.0, 6000.0, 20000.0}) {
            const ElasticModel model{kRadius, {{kRadius, {kDensity}, {kInfinity}, {vs}}}};
            const auto love = std::get<LoveNumbers>(loveNumbers(model, kG, n, LoveKind::tidal));
            const auto load = std::get<LoveNumbers>(loveNumbers(model, kG, n, LoveKind::load));
            const double mu = kDensity * vs * vs;
            const double z = (2.0 * n * n + 4.0 * n + 3.0) * mu / (n * kDensity * gravity * kRadius);
            const double k = 3.0 / (2.0 * (n - 1)) / (1.0 + z);
            const double h = (2.0 * n + 1.0) / (2.0 * (n - 1)) / (1.0 + z);
            const double l = 3.0 / (2.0 * n * (n - 1)) / (1.0 + z);
            const double loadFactor = -(2.0 * n - 2.0) / 3.0;
            EXPECT_NEAR(love.k / k, 1.0, 1e-12) << n << " " << vs;
            EXPECT_NEAR(love.h / h, 1.0, 1e-12) << n << " " << vs;
            EXPECT_NEAR(love.l / l, 1.0, 1e-12) << n << " " << vs;
            EXPECT_NEAR(load.h / (loadFactor * h), 1.0, 1e-12) << n << " " << vs;
            EXPECT_NEAR(load.k / (loadFactor * k), 1.0, 1e-12) << n << " " << vs;
            EXPECT_NEAR(load.l / (loadFactor * l), 1.0, 1e-12) << n << " " << vs;
        }
    }
}

ElasticModel fluidThroughout(ElasticModel model) {
    for (ElasticLayer& layer : model.layers) {
        layer.vs = {0.0};
    }
    return model;
}

TEST(LoveNumbers, AFluidBodyHasClairautsFluidK2) {
    const ElasticModel two{6e6, {{3.3e6, {11000.0}, {8000.0}, {0.0}}, {6e6, {4400.0}, {8000.0}, {0.0}}}};
    for (const ElasticModel& model : {fluidThroughout(premModel()), two}) {
        const auto layers = densityLayers(model);
        std::vector<double> jumps;
        for (const auto& layer : layers) {
            jumps.push_back(layer.top);
        }
        const layered::LayeredBody body(layers, model.scale, kG);
        const auto figure = std::get<HydrostaticFigure>(hydrostaticFigure(body, jumps, {1e-5, std::nullopt, 0}));
        const auto love = std::get<LoveNumbers>(loveNumbers(model, kG, 2, LoveKind::tidal));
        EXPECT_LE(std::fabs(love.k - figure.k2Fluid), love.errorEstimate + figure.errorEstimate + 1e-14);
    }
}

TEST(LoveNumbers, EstimateBoundsTheErrorOfALongDoubleRun) {
    const ElasticModel prem = premWithout(Ocean::crust);
    for (const LoveKind kind : {LoveKind::tidal, LoveKind::load}) {
        const auto love = std::get<LoveNumbers>(loveNumbers(prem, kG, 2, kind));
        const auto reference = std::get<LoveNumbers>(loveNumbersAt<long double>(prem, kG, 2, kind, 1e-17));
        EXPECT_GT(love.errorEstimate, 0.0);
        EXPECT_LE(std::fabs(love.h - reference.h), love.errorEstimate);
        EXPECT_LE(std::fabs(love.k - reference.k), love.errorEstimate);
        EXPECT_LE(std::fabs(love.l - reference.l), love.errorEstimate);
    }
}

TEST(LoveNumbers, RefusesAModelWithoutVelocities) {
    const ElasticModel model{1e6, {{5e5, {3000.0}, {8000.0}, {4000.0}}, {1e6, {3000.0}, {}, {4000.0}}}};
    const auto refusal = std::get<std::string>(loveNumbers(model, kG, 2, LoveKind::tidal));
    EXPECT_NE(refusal.find("vp"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<std::string>(loveNumbers(premModel(), kG, 1, LoveKind::tidal)));
}

}  // namespace
}  // namespace pondera::figure
