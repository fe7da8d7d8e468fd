#pragma once
// The first-order hydrostatic figure of a rotating fluid body by Clairaut's equation in Radau's
// form, on the exact density and mass of a layered body. The level surfaces are
// r = s (1 - (2/3) eps(s) P2(cos theta)) about the mean radius s; eta = d ln eps / d ln s, eta(0) = 0;
// J2 and I / (M R^2) are normalised by the body's radius R, the mean radius of its surface. At the
// second order, f, J2 and J4 gain their terms of m^2 (eta, k2 and Darwin-Radau's stay the first's).
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "layered/layered_body.hpp"

namespace pondera::figure {

struct FigureRequest {
    double omega = 0.0;         // rad/s
    std::optional<double> gm;   // m^3/s^2; by default G M of the body
    std::size_t profilePoints = 0;  // eps and eta at R i / N, i = 0 .. N
    int order = 1;              // 1, or 2 for f, J2 and J4 to second order in m
};

struct FigurePoint {
    double radius;
    double epsilon;
    double eta;
};

struct HydrostaticFigure {
    double rotationParameter;    // m = omega^2 R^3 / (G M)
    double etaSurface;
    int order;
    double flattening;           // (a - c) / a: eps(R) to first order
    double j2;
    double j4;                   // to second order; not a number at the first
    double k2Fluid;              // (3 - eta_R) / (2 + eta_R)
    double radauMomentOfInertiaFactor;  // Darwin-Radau: (2/3) (1 - (2/5) sqrt(1 + eta_R))
    double momentOfInertiaFactor;       // the body's own I / (M R^2)
    double radauDifference;             // Darwin-Radau's less the body's
    double errorEstimate;        // bounds the integration's error of every value above
    std::vector<FigurePoint> profile;
};

// The radii in (0, R) at which the density of `body` may jump, ascending: the integration stops
// at each, since a step across one would lose the method's order.
// A body without mass, a rate of rotation or G M that is not finite and positive, are refused;
// at the second order, also a body without density at its centre.
std::variant<HydrostaticFigure, std::string> hydrostaticFigure(const layered::LayeredBody& body,
                                                               std::span<const double> jumps,
                                                               const FigureRequest& request);

// eta_R alone, integrated in Scalar at the tolerance given (for the checks of the estimate).
template <class Scalar>
double surfaceEta(const layered::LayeredBody& body, std::span<const double> jumps, double tolerance);

}  // namespace pondera::figure
