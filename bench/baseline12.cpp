/*
 * Computes a body's volume, mass, surface acceleration, energy and pressure with fixed Gauss rules
 * in plain scalar loops. setBody keeps the radius and the table pointers in file-level variables
 * that the integrands read, so it must run first, the caller's arrays must outlive the later
 * calls, and threads cannot work on different bodies at once. Energy and pressure evaluate accel
 * at each radial node, which nests a double sum inside a single one.
 */
#include "baseline12.hpp"

#include <cmath>

#include "model/body_model.hpp"
#include "numeric/density.hpp"
#include "numeric/quadrature.hpp"
#include "physics/field_row12.hpp"

namespace pondera::baseline {
namespace {

double bodyRadius;
double fieldPoint;
const double* radii;
const double* densities;
int entries;
constexpr double kG = pondera::kEditionGravConstant;
constexpr double kPi = 3.141592653589793;

double rho(double r) { return pondera::densityFromTable(radii, densities, entries, r); }

double field(double x, double y) {
    const double q = std::sqrt(x * x + y * y);
    const double d = fieldPoint - x;
    const double l2 = d * d + y * y;
    const double l = std::sqrt(l2);
    // Leaves before ringPull is given a distance close to zero.
    if (std::fabs(d) < 1e-15 || l < 1e-15) {
        return 0.0;
    }
    return pondera::edition12::ringPull(rho(q) * kG, d, y, l2, l, kPi);
}

double area(double a, double b) {
    double s = 0.0;
    const double step = b - a;
    for (int i = 0; i < kGaussPoints; ++i) {
        const double x = kGaussNode[i] * step + a;
        // k is the half chord at x: radius 5 and x = 3 give 4. Rounding could push the radicand
        // below zero near the rim, where sqrt would return NaN.
        const double radicand = bodyRadius * bodyRadius - x * x;
        const double k = std::sqrt(radicand < 0.0 ? 0.0 : radicand);
        const double c = kGaussWeight[i] * k;
        for (int j = 0; j < kGaussPoints; ++j) {
            s = (kGaussWeight[j] * field(x, kGaussNode[j] * k)) * c + s;
        }
    }
    return s * step;
}

double accel(double at) {
    fieldPoint = at;
    return area(0.0, bodyRadius) + area(-bodyRadius, 0.0);
}

template <class Integrand>
double line(Integrand integrand) {
    return baseline::lineRule(bodyRadius, integrand);
}

}  // namespace

void setBody(double radius, const double* tableRadius, const double* density, int count) {
    bodyRadius = radius;
    radii = tableRadius;
    densities = density;
    entries = count;
}

Report12 report12() {
    Report12 r{};
    // The parentheses fix the order of rounding; regrouping can change the last bits.
    r.volume = ((((bodyRadius * bodyRadius) * bodyRadius) * kPi) * 4.0) / 3.0;
    r.mass = line([](double s) { return (((s * kPi) * s) * rho(s)) * 4.0; });
    r.surfaceAccel = accel(bodyRadius);
    r.energy = line([](double s) {
        const double g = accel(s);
        return -(((rho(s) * s) * (((s * kPi) * s) * 4.0)) * g);
    });
    r.pressure = line([](double s) {
        const double g = accel(s);
        return rho(s) * g;
    });
    return r;
}

double accelerationAt12(double r) { return accel(r); }

}  // namespace pondera::baseline
