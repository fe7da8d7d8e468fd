// The second-order figure against Maclaurin's spheroid, against two uniform layers solved from their
// two surfaces alone, and against itself in long double.
#include "figure/second_order_figure.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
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

// Two uniform layers, a core of density rc to alpha R under a mantle of density rm: the matter's
// moments, and so the conditions that the surfaces be level, depend only on the shapes of the
// core's surface and the body's. Each order is then two linear equations per degree in those
// two values. In units R = G = 1, with each order's factor of m taken out (omega^2 = M).
class TwoLayerFigure {
public:
    TwoLayerFigure(double alpha, double core, double mantle) : alpha_(alpha), rc_(core), rm_(mantle) {
        massCore_ = 4.0 / 3.0 * std::numbers::pi * core * alpha * alpha * alpha;
        mass_ = massCore_ + 4.0 / 3.0 * std::numbers::pi * mantle * (1.0 - alpha * alpha * alpha);
        e_ = solve(2, [](double, double) { return 0.0; }, [this](double s, double) { return -mass_ * s * s / 3.0; });
        const auto eOf = [this](double s) { return s < 1.0 ? e_[0] : e_[1]; };
        const auto ee = [eOf](double s) { return eOf(s) * eOf(s); };
        // The first order's moments at each surface.
        const std::array<double, 2> inside = {moment(2, 0, [&](double s) { return 0.4 * eOf(s); }),
                                              moment(2, 1, [&](double s) { return 0.4 * eOf(s); })};
        const std::array<double, 2> outside = {outerMoment(2, 0, [&](double s) { return 0.4 * eOf(s); }), 0.0};
        const auto rest = [&](int at, double s, double w54, double w36, double w12) {
            return eOf(s) * (-w54 * inside[at] / std::pow(s, 3) + w36 * outside[at] * s * s + w12 * mass_ * s * s);
        };
        e2_ = solve(2, [&](double s, double sign) { return (sign > 0 ? 8.0 : -2.0) / 35.0 * ee(s); },
                    [&](double s, double) {
                        const int at = s < 1.0 ? 0 : 1;
                        return 2.0 / 7.0 * massAt(at) * ee(s) / s + rest(at, s, 6.0 / 7.0, 4.0 / 7.0, 10.0 / 21.0);
                    });
        h_ = solve(4, [&](double s, double sign) { return (sign > 0 ? 12.0 : -6.0) / 35.0 * ee(s); },
                   [&](double s, double) {
                       const int at = s < 1.0 ? 0 : 1;
                       return 18.0 / 35.0 * massAt(at) * ee(s) / s + rest(at, s, 54.0 / 35.0, 36.0 / 35.0, -12.0 / 35.0);
                   });
        const auto second2 = [&](double s) { return 0.4 * (s < 1.0 ? e2_[0] : e2_[1]) + 8.0 / 35.0 * ee(s); };
        const auto second4 = [&](double s) { return 2.0 / 9.0 * (s < 1.0 ? h_[0] : h_[1]) + 12.0 / 35.0 * ee(s); };
        j2First_ = -moment(2, 1, [&](double s) { return 0.4 * eOf(s); }) / mass_;
        j2Second_ = -moment(2, 1, second2) / mass_;
        j4Second_ = -moment(4, 1, second4) / mass_;
    }

    double flattening(double m) const {
        return m * (-1.5 * e_[1]) + m * m * (-1.5 * e2_[1] - 0.625 * h_[1] - 0.75 * e_[1] * e_[1]);
    }
    double j2(double m) const { return m * j2First_ + m * m * j2Second_; }
    double j4(double m) const { return m * m * j4Second_; }

private:
    double massAt(int at) const { return at == 0 ? massCore_ : mass_; }
    double radiusAt(int at) const { return at == 0 ? alpha_ : 1.0; }

    // 2 pi times the integral of rho d(z^(n+3) A) over the matter inside surface `at`.
    template <class Part>
    double moment(int n, int at, Part a) const {
        const double core = std::pow(alpha_, n + 3) * a(alpha_);
        return 2.0 * std::numbers::pi * (at == 0 ? rc_ * core : (rc_ - rm_) * core + rm_ * a(1.0));
    }
    // 2 pi times the integral of rho d(z^(2-n) B) over the matter outside the core's surface.
    template <class Part>
    double outerMoment(int n, int at, Part b) const {
        return at == 0 ? 2.0 * std::numbers::pi * rm_ * (b(1.0) - std::pow(alpha_, 2 - n) * b(alpha_)) : 0.0;
    }

    // The values (at the core's surface, at the body's) of y for which both surfaces are level:
    // A = c y + known(s, +1), B = c y + known(s, -1), and the condition's other terms source(s).
    template <class Known, class Source>
    std::array<double, 2> solve(int n, Known known, Source source) const {
        const double c = 2.0 / (2 * n + 1);
        const auto residual = [&](std::array<double, 2> y) {
            const auto yOf = [&](double s) { return s < 1.0 ? y[0] : y[1]; };
            const auto a = [&](double s) { return c * yOf(s) + known(s, 1.0); };
            const auto b = [&](double s) { return c * yOf(s) + known(s, -1.0); };
            std::array<double, 2> r{};
            for (int at = 0; at < 2; ++at) {
                const double s = radiusAt(at);
                r[at] = moment(n, at, a) / std::pow(s, n + 1) + outerMoment(n, at, b) * std::pow(s, n) -
                        massAt(at) * yOf(s) / s + source(s, 0.0);
            }
            return r;
        };
        const auto r0 = residual({0.0, 0.0});
        const auto r1 = residual({1.0, 0.0});
        const auto r2 = residual({0.0, 1.0});
        const double a11 = r1[0] - r0[0], a12 = r2[0] - r0[0], a21 = r1[1] - r0[1], a22 = r2[1] - r0[1];
        const double det = a11 * a22 - a12 * a21;
        return {(-r0[0] * a22 + r0[1] * a12) / det, (-r0[1] * a11 + r0[0] * a21) / det};
    }

    double alpha_, rc_, rm_, massCore_, mass_;
    std::array<double, 2> e_, e2_, h_;
    double j2First_, j2Second_, j4Second_;
};

TEST(SecondOrderFigure, TwoLayersAsTheirTwoSurfacesGiveIt) {
    struct Case {
        double alpha, core, mantle;
    };
    const Case cases[] = {{0.55, 11000.0, 4400.0}, {0.3, 8000.0, 3000.0}, {0.9, 6000.0, 1000.0}, {0.5, 2000.0, 3000.0}};
    constexpr double kRadius = 6e6;
    for (const Case& c : cases) {
        const std::vector<layered::PolynomialLayer> layers = {{c.alpha * kRadius, {c.core}}, {kRadius, {c.mantle}}};
        const layered::LayeredBody body(layers, kRadius, kG);
        const std::array<double, 1> jumps = {c.alpha * kRadius};
        const auto figure = std::get<HydrostaticFigure>(hydrostaticFigure(body, jumps, secondOrder(5e-4)));
        const TwoLayerFigure expected(c.alpha, c.core, c.mantle);
        const double m = figure.rotationParameter;
        EXPECT_NEAR(figure.flattening / expected.flattening(m), 1.0, 1e-12) << c.alpha;
        EXPECT_NEAR(figure.j2 / expected.j2(m), 1.0, 1e-12) << c.alpha;
        EXPECT_NEAR(figure.j4 / expected.j4(m), 1.0, 1e-12) << c.alpha;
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
        // Near what the second order adds to PREM's first: f by about 1/1700 of itself.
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
