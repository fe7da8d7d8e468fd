#include "figure/second_order_figure.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "figure/radial_ode.hpp"
#include "figure/radial_structure.hpp"

namespace pondera::figure {
namespace {

// In units of the body (G = R = M = 1, omega^2 = 1 so that each order's factor of m is taken
// out), along t = ln s: eta and e / kappa of the first order, then for degree 2 and degree 4 the
// relation p = r y + u that every solution regular at the centre keeps, y being e2 or h and
// p = I_n / (M(s) s^n), I_n the degree-n moment of the matter inside s. r is the homogeneous
// solution's p / y, u the particular's rest: both stay of order one (where y and p themselves
// grow as s^(n-2) from the centre), and what a start puts wrong in u decays as (x0 / x)^(n+3).
enum Index { kEta, kShape, kR2, kU2, kR4, kU4, kStateSize };

template <class Scalar>
using State = std::array<Scalar, kStateSize>;

// What drives degree n: the moments' second-order parts alpha (inside) and beta (outside) and
// the condition's terms sigma, with their derivatives in t.
template <class Scalar>
struct Source {
    Scalar alpha, alphaRate, beta, betaRate, sigma, sigmaRate;
};

// The condition that the surface s be level, differentiated once, is
//   dy/dt = (n + 1) y - (2n + 1) p + Fy,   dp/dt = 3 D c (n + 2) y - (6 D + n) p + Fp,
// c = 2 / (2n + 1); r and u follow from it.
template <class Scalar>
void degreeEquations(int n, Scalar d, const Source<Scalar>& q, Scalar r, Scalar u, Scalar& rRate, Scalar& uRate) {
    const Scalar c = Scalar(2) / (2 * n + 1);
    const Scalar half = Scalar(1.5) * d;
    const Scalar fy = (3 * d - 1 - n) * q.sigma + q.sigmaRate +
                      half * ((n + 3) * q.alpha - (2 - n) * q.beta + q.alphaRate - q.betaRate);
    const Scalar fp = half * (c * fy + (n + 3) * q.alpha + q.alphaRate);
    const Scalar a = n + 1;
    const Scalar b = -(2 * n + 1);
    const Scalar py = 3 * d * c * (n + 2);
    const Scalar pp = -(6 * d + n);
    rRate = py + pp * r - r * (a + b * r);
    uRate = (pp - b * r) * u + fp - r * fy;
}

template <class Scalar>
struct SecondOrderSystem {
    const RadialStructure& structure;
    Segment segment;
    Scalar kappa;  // e = kappa times the state's shape

    void operator()(const State<Scalar>& y, State<Scalar>& dydt, Scalar t) const {
        const ScaledPoint point = structure.at(segment, static_cast<double>(t));
        const auto d = static_cast<Scalar>(point.densityRatio);
        const auto k = static_cast<Scalar>(point.x / point.gravity);  // omega^2 s^3 / (G M(s))
        const Scalar kRate = -3 * (d - 1) * k;
        const Scalar eta = y[kEta];
        const Scalar etaRate = 6 - 6 * d * (1 + eta) + eta - eta * eta;
        const Scalar e = kappa * y[kShape];
        const Scalar eRate = eta * e;
        // The first order's moments inside and outside s, over G M(s) / s.
        const Scalar p1 = e * (3 - eta) / 5;
        const Scalar p1Rate = (eRate * (3 - eta) - e * etaRate) / 5;
        const Scalar q1 = e * (2 + eta) / 5 + k / 3;
        const Scalar q1Rate = (eRate * (2 + eta) + e * etaRate) / 5 + kRate / 3;
        const Scalar ee = e * e;
        const Scalar eeRate = 2 * e * eRate;

        const Scalar g2 = Scalar(-6) / 7 * p1 + Scalar(4) / 7 * q1 + Scalar(10) / 21 * k;
        const Scalar g2Rate = Scalar(-6) / 7 * p1Rate + Scalar(4) / 7 * q1Rate + Scalar(10) / 21 * kRate;
        const Source<Scalar> two{Scalar(8) / 35 * ee, Scalar(8) / 35 * eeRate, Scalar(-2) / 35 * ee,
                                 Scalar(-2) / 35 * eeRate, Scalar(2) / 7 * ee + e * g2,
                                 Scalar(2) / 7 * eeRate + eRate * g2 + e * g2Rate};
        const Scalar g4 = Scalar(-54) / 35 * p1 + Scalar(36) / 35 * q1 - Scalar(12) / 35 * k;
        const Scalar g4Rate = Scalar(-54) / 35 * p1Rate + Scalar(36) / 35 * q1Rate - Scalar(12) / 35 * kRate;
        const Source<Scalar> four{Scalar(12) / 35 * ee, Scalar(12) / 35 * eeRate, Scalar(-6) / 35 * ee,
                                  Scalar(-6) / 35 * eeRate, Scalar(18) / 35 * ee + e * g4,
                                  Scalar(18) / 35 * eeRate + eRate * g4 + e * g4Rate};

        dydt[kEta] = etaRate;
        dydt[kShape] = eta * y[kShape];
        degreeEquations(2, d, two, y[kR2], y[kU2], dydt[kR2], dydt[kU2]);
        degreeEquations(4, d, four, y[kR4], y[kU4], dydt[kR4], dydt[kU4]);
    }
};

// From near the centre to the surface, r starting as a uniform core's, 3 / (2n + 1), and u at 0.
template <class Scalar>
std::optional<State<Scalar>> integrate(const RadialStructure& structure, Scalar kappa, double tolerance,
                                       std::size_t& stepsLeft) {
    State<Scalar> y{};
    y[kShape] = 1;
    y[kR2] = Scalar(3) / 5;
    y[kR4] = Scalar(3) / 9;
    for (const Segment& segment : structure.segmentsBetween(kCentreStart, 1.0)) {
        if (!integrateRadially(SecondOrderSystem<Scalar>{structure, segment, kappa}, y, portableLog(segment.from),
                               portableLog(segment.to), tolerance, stepsLeft)) {
            return std::nullopt;
        }
    }
    for (const Scalar v : y) {
        if (!std::isfinite(static_cast<double>(v))) {
            return std::nullopt;
        }
    }
    return y;
}

// The regular solution with nothing outside the surface, where y - p - sigma = 0: (y, p).
template <class Scalar>
std::array<Scalar, 2> levelAtSurface(Scalar r, Scalar u, Scalar sigma) {
    const Scalar y = (u + sigma) / (1 - r);
    return {y, r * y + u};
}

}  // namespace

template <class Scalar>
std::optional<SecondOrderTerms> secondOrderTerms(const layered::LayeredBody& body, std::span<const double> jumps,
                                                 double tolerance, std::size_t* steps) {
    const RadialStructure structure(body, jumps);
    const std::vector<Segment> first = structure.segmentsBetween(kCentreStart, 1.0);
    if (first.empty() || !(structure.at(first.front(), portableLog(kCentreStart)).density > 0.0)) {
        return std::nullopt;
    }
    std::size_t stepsLeft = kMaxRadialSteps;
    // The first order alone fixes the scale of e: e(R) = -5 / (3 (2 + eta_R)).
    const auto shape = integrate<Scalar>(structure, Scalar(0), tolerance, stepsLeft);
    if (!shape) {
        return std::nullopt;
    }
    const Scalar kappa = Scalar(-5) / (3 * (2 + (*shape)[kEta])) / (*shape)[kShape];
    const auto y = integrate<Scalar>(structure, kappa, tolerance, stepsLeft);
    if (!y) {
        return std::nullopt;
    }
    if (steps != nullptr) {
        *steps += kMaxRadialSteps - stepsLeft;
    }
    const Scalar eta = (*y)[kEta];
    const Scalar e = kappa * (*y)[kShape];
    const Scalar p1 = e * (3 - eta) / 5;
    const Scalar q1 = e * (2 + eta) / 5 + Scalar(1) / 3;
    const Scalar ee = e * e;
    const Scalar sigma2 = Scalar(2) / 7 * ee + e * (Scalar(-6) / 7 * p1 + Scalar(4) / 7 * q1 + Scalar(10) / 21);
    const Scalar sigma4 = Scalar(18) / 35 * ee + e * (Scalar(-54) / 35 * p1 + Scalar(36) / 35 * q1 - Scalar(12) / 35);
    const auto [e2, p2] = levelAtSurface((*y)[kR2], (*y)[kU2], sigma2);
    const auto [h, p4] = levelAtSurface((*y)[kR4], (*y)[kU4], sigma4);
    // f = -(3/2) s2 - (5/8) s4 - (3/4) s2^2; J_n = -I_n(R) / (M R^n).
    const SecondOrderTerms terms{static_cast<double>(Scalar(-1.5) * e2 - Scalar(0.625) * h - Scalar(0.75) * ee),
                                 static_cast<double>(-p2), static_cast<double>(-p4)};
    if (!std::isfinite(terms.flattening) || !std::isfinite(terms.j2) || !std::isfinite(terms.j4)) {
        return std::nullopt;
    }
    return terms;
}

template std::optional<SecondOrderTerms> secondOrderTerms<double>(const layered::LayeredBody&, std::span<const double>,
                                                                  double, std::size_t*);
template std::optional<SecondOrderTerms> secondOrderTerms<long double>(const layered::LayeredBody&,
                                                                       std::span<const double>, double, std::size_t*);

}  // namespace pondera::figure
