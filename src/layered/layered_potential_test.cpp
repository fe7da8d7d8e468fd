// The potential of the exact body against its closed forms: a uniform sphere, two shells, a
// density falling linearly to the surface, and a polynomial layer, inside and outside.
#include "layered/layered_body.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace pondera::layered {
namespace {

constexpr double kG = 6.6372e-11;
constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr double kTolerance = 1e-13;

// -G (m(r) / r + 4 pi (the integral of rho(s) s from r to R)), -G M / r outside, from the
// antiderivatives of m and of rho(s) s.
struct ClosedForm {
    double radius;
    std::function<long double(long double)> mass;         // m(r) inside
    std::function<long double(long double)> momentAbove;  // the integral of rho(s) s from r to R

    long double operator()(long double r) const {
        if (r >= radius) {
            return -kG * mass(radius) / r;
        }
        const long double massOverR = r == 0 ? 0.0L : mass(r) / r;
        return -kG * (massOverR + 4 * kPi * momentAbove(r));
    }
};

void expectPotential(const LayeredBody& body, const ClosedForm& closed, const char* name) {
    for (const double fraction : {0.0, 1e-9, 0.1, 0.25, 0.5, 0.7, 0.999, 1.0, 1.5, 40.0}) {
        const double r = closed.radius * fraction;
        const long double expected = closed(r);
        EXPECT_NEAR(body.potentialAt(r), static_cast<double>(expected), std::fabs(static_cast<double>(expected)) * kTolerance)
            << name << " at r = " << r;
    }
}

TEST(Potential, UniformSphere) {
    const double R = 6.371e6, rho = 5514.0;
    const LayeredBody body(std::vector<TableEntry>{{0, rho}, {R, rho}}, R, kG);
    const ClosedForm closed{R, [&](long double r) { return 4 * kPi * rho * r * r * r / 3; },
                            [&](long double r) { return rho * (R * R - r * r) / 2; }};
    expectPotential(body, closed, "uniform");
    // -G M (3 R^2 - r^2) / (2 R^3) at half the radius.
    const long double M = 4 * kPi * rho * R * R * R / 3;
    EXPECT_NEAR(body.potentialAt(R / 2), static_cast<double>(-kG * M * (3 * R * R - R * R / 4) / (2 * R * R * R)),
                1e-13 * 6e7);
}

TEST(Potential, TwoShells) {
    const double a = 3.48e6, R = 6.371e6, core = 11000.0, mantle = 4500.0;
    const LayeredBody body(std::vector<TableEntry>{{0, core}, {a, core}, {a, mantle}, {R, mantle}}, R, kG);
    const auto mass = [&](long double r) {
        return r <= a ? 4 * kPi * core * r * r * r / 3
                      : 4 * kPi * (core * a * a * a + mantle * (r * r * r - a * a * a)) / 3;
    };
    const auto above = [&](long double r) {
        return r <= a ? core * (a * a - r * r) / 2 + mantle * (R * R - a * a) / 2 : mantle * (R * R - r * r) / 2;
    };
    expectPotential(body, {R, mass, above}, "two shells");
}

TEST(Potential, DensityFallingToTheSurface) {
    const double R = 2.0e6, rho = 8000.0;  // rho (1 - r / R)
    const LayeredBody body(std::vector<TableEntry>{{0, rho}, {R, 0.0}}, R, kG);
    const ClosedForm closed{
        R, [&](long double r) { return 4 * kPi * rho * (r * r * r / 3 - r * r * r * r / (4 * R)); },
        [&](long double r) { return rho * ((R * R - r * r) / 2 - (R * R * R - r * r * r) / (3 * R)); }};
    expectPotential(body, closed, "linear");
}

TEST(Potential, PolynomialLayer) {
    const double R = 1.0e6, c0 = 9000.0, c2 = -4000.0;  // c0 + c2 (r / R)^2
    const LayeredBody body(std::vector<PolynomialLayer>{{R, {c0, 0.0, c2}}}, R, kG);
    const ClosedForm closed{
        R, [&](long double r) { return 4 * kPi * (c0 * r * r * r / 3 + c2 * r * r * r * r * r / (5 * R * R)); },
        [&](long double r) { return c0 * (R * R - r * r) / 2 + c2 * (R * R * R * R - r * r * r * r) / (4 * R * R); }};
    expectPotential(body, closed, "polynomial");
}

}  // namespace
}  // namespace pondera::layered
