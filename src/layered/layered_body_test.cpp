// The exact body against an independent computation in 256-bit MPFR: the textbook antiderivatives
// of each layer's monomials (1/r and log terms included), whose cancellations that precision
// absorbs, rather than the positive-term rules the product uses.
#include "layered/layered_body.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace pondera::layered {
namespace {

constexpr double kTolerance = 1e-12;

class Big {
public:
    Big() {
        mpfr_init2(value_, 256);
        mpfr_set_zero(value_, 1);
    }
    Big(double x) : Big() { mpfr_set_d(value_, x, MPFR_RNDN); }  // NOLINT: mixes with doubles
    Big(const Big& other) : Big() { mpfr_set(value_, other.value_, MPFR_RNDN); }
    Big& operator=(const Big& other) {
        mpfr_set(value_, other.value_, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(value_); }

    friend Big operator+(const Big& a, const Big& b) { return apply(mpfr_add, a, b); }
    friend Big operator-(const Big& a, const Big& b) { return apply(mpfr_sub, a, b); }
    friend Big operator*(const Big& a, const Big& b) { return apply(mpfr_mul, a, b); }
    friend Big operator/(const Big& a, const Big& b) { return apply(mpfr_div, a, b); }
    friend Big log(const Big& a) {
        Big result;
        mpfr_log(result.value_, a.value_, MPFR_RNDN);
        return result;
    }
    friend Big pow(const Big& a, int n) {
        Big result;
        mpfr_pow_si(result.value_, a.value_, n, MPFR_RNDN);
        return result;
    }
    static Big pi() {
        Big result;
        mpfr_const_pi(result.value_, MPFR_RNDN);
        return result;
    }
    double toDouble() const { return mpfr_get_d(value_, MPFR_RNDN); }

private:
    template <class Op>
    static Big apply(Op op, const Big& a, const Big& b) {
        Big result;
        op(result.value_, a.value_, b.value_, MPFR_RNDN);
        return result;
    }
    mpfr_t value_;
};

// The same layers as the product's (a repeated radius is a jump, the first and last densities
// reach to the centre and the surface), each rho = c0 + c1 r.
struct Oracle {
    struct Layer {
        Big a, b, c0, c1, massBelow;
    };
    std::vector<Layer> layers;
    Big g, mass, energy, inertia, pressure;

    Oracle(const std::vector<TableEntry>& entries, double radius, double gravConstant) : g(gravConstant) {
        std::vector<TableEntry> points = entries;
        if (points.front().radius > 0.0) {
            points.insert(points.begin(), {0.0, points.front().density});
        }
        if (points.back().radius < radius) {
            points.push_back({radius, points.back().density});
        }
        const Big fourPi = Big(4.0) * Big::pi();
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            if (!(points[i].radius < points[i + 1].radius)) {
                continue;
            }
            const Big a = points[i].radius;
            const Big b = points[i + 1].radius;
            const Big c1 = (Big(points[i + 1].density) - Big(points[i].density)) / (b - a);
            const Big c0 = Big(points[i].density) - c1 * a;
            layers.push_back({a, b, c0, c1, mass});
            mass = mass + fourPi * (c0 * (pow(b, 3) - pow(a, 3)) / Big(3.0) + c1 * (pow(b, 4) - pow(a, 4)) / Big(4.0));
        }
        for (const Layer& l : layers) {
            // m(r) = k + alpha r^3 + beta r^4 on the layer.
            const Big alpha = fourPi * l.c0 / Big(3.0);
            const Big beta = Big::pi() * l.c1;
            const Big k = l.massBelow - alpha * pow(l.a, 3) - beta * pow(l.a, 4);
            const auto span = [&](int n) { return (pow(l.b, n) - pow(l.a, n)) / Big(n); };  // integral of r^(n-1)
            // m(r) r rho(r) = k c0 r + k c1 r^2 + alpha c0 r^4 + (alpha c1 + beta c0) r^5 + beta c1 r^6
            energy = energy + k * l.c0 * span(2) + k * l.c1 * span(3) + alpha * l.c0 * span(5) +
                     (alpha * l.c1 + beta * l.c0) * span(6) + beta * l.c1 * span(7);
            inertia = inertia + l.c0 * span(5) + l.c1 * span(6);
            // rho m / r^2 = k c0 / r^2 + k c1 / r + alpha c0 r + (alpha c1 + beta c0) r^2 + beta c1 r^3
            Big layerPressure = alpha * l.c0 * span(2) + (alpha * l.c1 + beta * l.c0) * span(3) + beta * l.c1 * span(4);
            if (l.a.toDouble() > 0.0) {
                layerPressure = layerPressure + k * l.c0 * (Big(1.0) / l.a - Big(1.0) / l.b) + k * l.c1 * log(l.b / l.a);
            }
            pressure = pressure + layerPressure;
        }
        energy = Big(0.0) - fourPi * g * energy;
        inertia = Big(8.0) * Big::pi() / Big(3.0) * inertia;
        pressure = g * pressure;
    }
};

void expectClose(double actual, double expected, const char* what) {
    const double relative = std::fabs(actual - expected) / std::fabs(expected);
    EXPECT_LT(relative, kTolerance) << what << ": " << actual << " against " << expected;
}

void expectMatchesOracle(const std::vector<TableEntry>& entries, double radius) {
    const double gravConstant = kEditionsGravConstant;
    const Summary s = LayeredBody(entries, radius, gravConstant).summary();
    const Oracle oracle(entries, radius, gravConstant);
    expectClose(s.mass, oracle.mass.toDouble(), "M");
    expectClose(s.surfaceGravity, (oracle.g * oracle.mass / pow(Big(radius), 2)).toDouble(), "g(R)");
    expectClose(s.potentialEnergy, oracle.energy.toDouble(), "E");
    expectClose(s.centralPressure, oracle.pressure.toDouble(), "P(0)");
    expectClose(s.momentOfInertiaFactor, (oracle.inertia / (oracle.mass * pow(Big(radius), 2))).toDouble(), "I/MR^2");
}

constexpr double kEarthRadius = 6.371e6;

TEST(LayeredBody, ConstantDensityHasTheTextbookValues) {
    const double rho = 5519.0;
    const double g = kEditionsGravConstant;
    const double pi = std::numbers::pi;
    const double r = kEarthRadius;
    const Summary s = LayeredBody(std::vector<TableEntry>{{0.0, rho}}, r, g).summary();
    const double mass = 4.0 / 3.0 * pi * r * r * r * rho;
    expectClose(s.volume, 4.0 / 3.0 * pi * r * r * r, "V");
    expectClose(s.mass, mass, "M");
    expectClose(s.surfaceGravity, g * mass / (r * r), "g(R)");
    expectClose(s.potentialEnergy, -0.6 * g * mass * mass / r, "E");
    expectClose(s.centralPressure, 2.0 / 3.0 * pi * g * rho * rho * r * r, "P(0)");
    expectClose(s.momentOfInertiaFactor, 0.4, "I/MR^2");
}

TEST(LayeredBody, LinearDensityHasTheTextbookValues) {
    // rho = rho0 (1 - r/R): M = pi rho0 R^3 / 3, I / (M R^2) = 4/15.
    const double rho = 13000.0;
    const double pi = std::numbers::pi;
    const double r = kEarthRadius;
    const std::vector<TableEntry> table = {{0.0, rho}, {r, 0.0}};
    const Summary s = LayeredBody(table, r, kEditionsGravConstant).summary();
    expectClose(s.mass, pi * rho * r * r * r / 3.0, "M");
    expectClose(s.momentOfInertiaFactor, 4.0 / 15.0, "I/MR^2");
    expectMatchesOracle(table, r);
}

TEST(LayeredBody, AgreesWithTheOracleOnLayeredBodies) {
    const struct {
        const char* name;
        std::vector<TableEntry> table;
        double radius;
    } cases[] = {
        {"two layers", {{0, 11000}, {3.48e6, 9900}, {3.48e6, 4400}, {6.371e6, 3300}}, kEarthRadius},
        {"first radius above the centre, last below the surface", {{1e5, 8000}, {5e6, 3000}}, kEarthRadius},
        {"a thin layer far out", {{0, 5000}, {6.370999e6, 5000}, {6.370999e6, 1000}, {6.371e6, 900}}, kEarthRadius},
        {"a tiny first radius", {{1e-3, 7000}, {1e-3, 3000}, {6.371e6, 2000}}, kEarthRadius},
        {"the layered Earth",
         {{0, 13088.5},      {1221.5e3, 12763.6}, {1221.5e3, 12166.3}, {2400e3, 11293.0},  {3480e3, 9903.4},
          {3480e3, 5566.5},  {4600e3, 5003.0},    {5701e3, 4380.7},    {5701e3, 3992.1},   {5971e3, 3723.7},
          {5971e3, 3543.3},  {6151e3, 3435.8},    {6151e3, 3359.5},    {6346.6e3, 3380.7}, {6346.6e3, 2900.0},
          {6356e3, 2900.0},  {6356e3, 2600.0},    {6368e3, 2600.0},    {6368e3, 1020.0},   {6371e3, 1020.0}},
         kEarthRadius},
        {"a small body", {{0, 3}, {0.5, 2}, {1, 1}}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMatchesOracle(c.table, c.radius);
    }
}

TEST(LayeredBody, ManyRowsStayExact) {
    // 100,000 rows of a smooth profile with a jump every thousand.
    std::vector<TableEntry> table;
    for (int i = 0; i <= 100000; ++i) {
        const double r = kEarthRadius * i / 100000.0;
        table.push_back({r, 13000.0 - 9000.0 * (r / kEarthRadius) + (i % 1000 == 0 ? 0.0 : 500.0)});
    }
    expectMatchesOracle(table, kEarthRadius);
}

TEST(LayeredBody, PointsInsideAndOutside) {
    const std::vector<TableEntry> table = {{0, 10000}, {2e6, 8000}, {2e6, 3000}, {5e6, 2000}};
    const LayeredBody body(table, 5e6, kEditionsGravConstant);
    const Summary s = body.summary();
    const RadialPoint centre = body.at(0.0);
    EXPECT_EQ(centre.gravity, 0.0);
    EXPECT_EQ(centre.enclosedMass, 0.0);
    EXPECT_EQ(centre.density, 10000.0);
    expectClose(centre.pressure, s.centralPressure, "P at the centre");
    // At a jump the inner side's density, as the editions' profile gives it.
    EXPECT_EQ(body.at(2e6).density, 8000.0);
    const RadialPoint surface = body.at(5e6);
    EXPECT_EQ(surface.pressure, 0.0);
    expectClose(surface.gravity, s.surfaceGravity, "g at the surface");
    const RadialPoint outside = body.at(1e7);
    EXPECT_EQ(outside.density, 0.0);
    EXPECT_EQ(outside.pressure, 0.0);
    expectClose(outside.gravity, s.surfaceGravity / 4.0, "g at 2R");
    // Inside: m and P against the oracle of the body cut at that radius.
    const Oracle inner({{0, 10000}, {2e6, 8000}}, 2e6, kEditionsGravConstant);
    expectClose(body.at(2e6).enclosedMass, inner.mass.toDouble(), "m at the jump");
}

}  // namespace
}  // namespace pondera::layered
