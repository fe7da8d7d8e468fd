// The figure against its closed forms: the uniform body, and two uniform layers, whose level
// surfaces at the core and at the surface alone carry the anomaly of the potential.
#include "figure/hydrostatic_figure.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "figure/figure_testing.hpp"

namespace pondera::figure {
namespace {

// Given to the bodies and used again in twoLayerFigure, so that both sides of the comparison share
// one constant.
constexpr double kG = 6.67430e-11;
constexpr double kOmega = 7.292115e-5;

TEST(HydrostaticFigure, UniformBodyIsMaclaurinsToFirstOrder) {
    const std::vector<layered::PolynomialLayer> layers = {{6.371e6, {5514.0}}};
    const layered::LayeredBody body(layers, 6.371e6, kG);
    // No jumps are needed for a single layer. Four profile intervals give five points, the centre
    // included.
    const auto result = hydrostaticFigure(body, {}, {kOmega, std::nullopt, 4});
    const auto& figure = std::get<HydrostaticFigure>(result);
    const double m = figure.rotationParameter;
    EXPECT_NEAR(figure.etaSurface, 0.0, 1e-12);
    EXPECT_NEAR(figure.k2Fluid, 1.5, 1e-12);
    // Tested as a ratio, so the tolerance is relative; m is only about 0.0035 here.
    EXPECT_NEAR(figure.flattening / (1.25 * m), 1.0, 1e-12);
    EXPECT_NEAR(figure.j2 / (0.5 * m), 1.0, 1e-12);
    EXPECT_NEAR(figure.radauMomentOfInertiaFactor, 0.4, 1e-12);
    EXPECT_NEAR(figure.radauDifference, 0.0, 1e-12);
    ASSERT_EQ(figure.profile.size(), 5u);
    for (const FigurePoint& point : figure.profile) {
        // With eta = 0 throughout, eps does not vary with radius and equals the surface flattening
        // at each point.
        EXPECT_NEAR(point.epsilon / figure.flattening, 1.0, 1e-12);
        EXPECT_NEAR(point.eta, 0.0, 1e-12);
    }
}

TEST(HydrostaticFigure, GivenGmSetsTheRotationParameter) {
    const std::vector<layered::PolynomialLayer> layers = {{1e6, {3000.0}}};
    const layered::LayeredBody body(layers, 1e6, kG);
    // The body's own G M is about 8.4e11, far from the 2e13 given, so falling back to the default
    // would fail the test.
    const auto figure = std::get<HydrostaticFigure>(hydrostaticFigure(body, {}, {1e-4, 2e13, 0}));
    // 1e-8 * 1e18 / 2e13 = 5e-4.
    EXPECT_DOUBLE_EQ(figure.rotationParameter, 1e-8 * 1e18 / 2e13);
    EXPECT_NEAR(figure.flattening / (1.25 * figure.rotationParameter), 1.0, 1e-12);
}

// A core of density rc to alpha R under a mantle of density rm: the conditions that both
// surfaces be level, (2/3) eps s g(s) = the P2 part of the potential there, in eps_R and eps_a.
struct TwoLayers {
    double alpha;
    double core;
    double mantle;
};

// Solves a11 eps_R + a12 eps_a = rhs at the surface and a21 eps_R + a22 eps_a = rhs at the core by
// Cramer's rule. With equal densities d = 0, both flattenings come to 3.75 rhs / density, which is
// 1.25 m, and J2 to 0.5 m, as for the uniform body.
std::array<double, 2> twoLayerFigure(const TwoLayers& c, double omega) {
    const double d = c.core - c.mantle;
    const double a3 = c.alpha * c.alpha * c.alpha;
    const double a5 = a3 * c.alpha * c.alpha;
    const double rhs = omega * omega / (4 * std::numbers::pi * kG);
    const double a11 = 2.0 / 3.0 * (c.mantle + d * a3) - 0.4 * c.mantle;
    const double a12 = -0.4 * d * a5;
    const double a21 = -0.4 * c.mantle;
    const double a22 = 2.0 / 3.0 * c.core - 0.4 * d;
    const double det = a11 * a22 - a12 * a21;
    const double surface = rhs * (a22 - a12) / det;
    const double core = rhs * (a11 - a21) / det;
    // J2 from the two surfaces' anomalies: (8 pi / 15) (rm eps_R R^5 + d eps_a a^5) / (M R^2).
    const double j2 = 0.4 * (c.mantle * surface + d * core * a5) / (c.mantle + d * a3);
    return {surface, j2};
}

TEST(HydrostaticFigure, TwoLayersAsTheirLevelSurfacesGiveIt) {
    // The fourth core is lighter than its mantle, so d is negative. The hollow case works because
    // the order is left at 1: the second order refuses a body without density at its centre.
    const TwoLayers cases[] = {{0.55, 11000.0, 4400.0}, {0.3, 8000.0, 3000.0}, {0.9, 6000.0, 1000.0},
                               {0.5, 2000.0, 3000.0}, {0.5, 0.0, 3000.0}};  // the last hollow
    constexpr double kRadius = 6e6;
    for (const TwoLayers& c : cases) {
        const std::vector<layered::PolynomialLayer> layers = {{c.alpha * kRadius, {c.core}}, {kRadius, {c.mantle}}};
        const layered::LayeredBody body(layers, kRadius, kG);
        // Only the inner boundary is listed; the surface is not a jump inside the body.
        const std::array<double, 1> jumps = {c.alpha * kRadius};
        const auto figure = std::get<HydrostaticFigure>(hydrostaticFigure(body, jumps, {kOmega, std::nullopt, 0}));
        const auto [flattening, j2] = twoLayerFigure(c, kOmega);
        EXPECT_NEAR(figure.flattening / flattening, 1.0, 1e-12) << c.alpha;
        EXPECT_NEAR(figure.j2 / j2, 1.0, 1e-12) << c.alpha;
        // Keeps the estimate useful: a huge one would bound the error but say nothing.
        EXPECT_LE(figure.errorEstimate, 1e-9);
    }
}

TEST(HydrostaticFigure, EstimateBoundsTheErrorOfALongDoubleRun) {
    const ElasticBody prem = premBody();
    const auto figure = std::get<HydrostaticFigure>(hydrostaticFigure(prem.body, prem.jumps, {kOmega, std::nullopt, 0}));
    // The tolerance lies below double's epsilon of about 2.2e-16, so the reference needs the wider
    // type.
    const double reference = surfaceEta<long double>(prem.body, prem.jumps, 1e-17);
    // An estimate of exactly 0 would claim a perfect integration; the rounding bound keeps it
    // positive.
    EXPECT_GT(figure.errorEstimate, 0.0);
    EXPECT_LE(std::fabs(figure.etaSurface - reference), figure.errorEstimate);
    EXPECT_NEAR(1.0 / figure.flattening, 299.6, 0.6);
}

TEST(HydrostaticFigure, RefusesWhatHasNoFigure) {
    // Zero density gives zero mass, which is refused before the request is looked at.
    const std::vector<layered::PolynomialLayer> empty = {{1e6, {0.0}}};
    const layered::LayeredBody body(empty, 1e6, kG);
    EXPECT_TRUE(std::holds_alternative<std::string>(hydrostaticFigure(body, {}, {kOmega, std::nullopt, 0})));
    const std::vector<layered::PolynomialLayer> layers = {{1e6, {1000.0}}};
    // This body is acceptable, so the two refusals below can only come from the rate of rotation
    // and from G M.
    const layered::LayeredBody dense(layers, 1e6, kG);
    EXPECT_TRUE(std::holds_alternative<std::string>(hydrostaticFigure(dense, {}, {NAN, std::nullopt, 0})));
    EXPECT_TRUE(std::holds_alternative<std::string>(hydrostaticFigure(dense, {}, {kOmega, -1.0, 0})));
}

}  // namespace
}  // namespace pondera::figure
