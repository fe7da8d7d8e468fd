// The second-order figure against Maclaurin's spheroid, and against itself in long double.
#include "figure/second_order_figure.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figure/figure_testing.hpp"
#include "figure/hydrostatic_figure.hpp"

namespace pondera::figure {
namespace {

constexpr double kG = 6.67430e-11;
constexpr double kOmega = 7.292115e-5;

FigureRequest secondOrder(double omega) {
    FigureRequest request{omega, std::nullopt, 0};
    request.order = 2;
    return request;
}

// A uniform body is Maclaurin's spheroid: to m^2, f = (5/4) m + (75/224) m^2, J2 = m/2 + (5/21) m^2
// (normalised by the mean radius) and J4 = -(15/28) m^2.
TEST(SecondOrderFigure, UniformBodyIsMaclaurinsSpheroid) {
    for (const double omega : {kOmega, 5e-4, 1e-3}) {
        const std::vector<layered::PolynomialLayer> layers = {{6.371e6, {5514.0}}};
        const layered::LayeredBody body(layers, 6.371e6, kG);
        const auto figure = std::get<HydrostaticFigure>(hydrostaticFigure(body, {}, secondOrder(omega)));
        const double m = figure.rotationParameter;
        EXPECT_EQ(figure.order, 2);
        EXPECT_NEAR(figure.flattening / (1.25 * m + 75.0 / 224.0 * m * m), 1.0, 1e-12) << omega;
        EXPECT_NEAR(figure.j2 / (0.5 * m + 5.0 / 21.0 * m * m), 1.0, 1e-12) << omega;
        EXPECT_NEAR(figure.j4 / (-15.0 / 28.0 * m * m), 1.0, 1e-12) << omega;
        EXPECT_NEAR(figure.etaSurface, 0.0, 1e-12);
        EXPECT_LE(figure.errorEstimate, 1e-12);
    }
}

TEST(SecondOrderFigure, EstimateBoundsTheErrorOfALongDoubleRun) {
    for (const Ocean ocean : {Ocean::asIs, Ocean::crust}) {
        const ElasticModel model = premWithout(ocean);
        const layered::LayeredBody body(densityLayers(model), model.scale, kG);
        const std::vector<double> jumps = premBody().jumps;
        const auto figure = std::get<HydrostaticFigure>(hydrostaticFigure(body, jumps, secondOrder(kOmega)));
        const auto reference = secondOrderTerms<long double>(body, jumps, 1e-17);
        const double first = std::get<HydrostaticFigure>(hydrostaticFigure(body, jumps, {kOmega, std::nullopt, 0})).j2;
        const double eta = surfaceEta<long double>(body, jumps, 1e-17);
        const double m = figure.rotationParameter;
        ASSERT_TRUE(reference);
        const double f = 2.5 * m / (2.0 + eta) + m * m * reference->flattening;
        const double j2 = m * (3.0 - eta) / (3.0 * (2.0 + eta)) + m * m * reference->j2;
        EXPECT_GT(figure.errorEstimate, 0.0);
        EXPECT_LE(std::fabs(figure.flattening - f), figure.errorEstimate);
        EXPECT_LE(std::fabs(figure.j2 - j2), figure.errorEstimate);
        EXPECT_LE(std::fabs(figure.j4 - m * m * reference->j4), figure.errorEstimate);
        // Near what the second order adds to PREM's first: f by about 1/1800 of itself.
        EXPECT_NEAR(1.0 / figure.flattening, 299.77, 0.05);
        EXPECT_NEAR(figure.j2 / first, 1.00125, 1e-4);
        EXPECT_NEAR(figure.j4, -2.954e-6, 5e-9);
    }
}

TEST(SecondOrderFigure, RefusesABodyWithoutDensityAtItsCentre) {
    const std::vector<layered::PolynomialLayer> layers = {{3e6, {0.0}}, {6e6, {3000.0}}};
    const layered::LayeredBody body(layers, 6e6, kG);
    const std::vector<double> jumps = {3e6};
    EXPECT_TRUE(std::holds_alternative<std::string>(hydrostaticFigure(body, jumps, secondOrder(kOmega))));
    EXPECT_FALSE(secondOrderTerms<double>(body, jumps, 1e-14));
    FigureRequest third = secondOrder(kOmega);
    third.order = 3;
    const std::vector<layered::PolynomialLayer> dense = {{6e6, {3000.0}}};
    EXPECT_TRUE(std::holds_alternative<std::string>(hydrostaticFigure(layered::LayeredBody(dense, 6e6, kG), {}, third)));
}

}  // namespace
}  // namespace pondera::figure
