#pragma once
// Fixed 20-point Gauss-Legendre rules on a line and over a region with variable inner limits.
// Each edition supplies its integrands as a type with static members, bound when the program is
// built, so the loops inline them.
#include <array>
#include <type_traits>

namespace pondera {

inline constexpr int kGaussPoints = 20;

// The rule carried over to [0, 1], exactly as tabulated (not computed to full precision).
inline constexpr std::array<double, kGaussPoints> kGaussNode = {
    0.003435671, 0.018014014, 0.043882787, 0.080441535, 0.12683403,
    0.18197316,  0.2445665,   0.31314695,  0.38610709,  0.46173674,
    0.53826332,  0.61389291,  0.68685305,  0.75543356,  0.8180269,
    0.87316597,  0.91955853,  0.95611727,  0.98198605,  0.99656439,
};
inline constexpr std::array<double, kGaussPoints> kGaussWeight = {
    0.008807003, 0.020300716, 0.031336017, 0.041638374, 0.050965063,
    0.059097268, 0.065844312, 0.071048051, 0.074586496, 0.076376691,
    0.076376691, 0.074586496, 0.071048051, 0.065844312, 0.059097268,
    0.050965063, 0.041638374, 0.031336017, 0.020300716, 0.008807003,
};

template <class Real>
Real innerLowerLimit(Real /*x*/) {
    return Real(0.0);
}

// Integral of Integrands::radialIntegrand(x) over x from a to b.
template <class Integrands, class Real>
Real gaussLine(Real a, Real b) {
    Real s = 0.0;
    const Real h = b - a;
    for (int i = 0; i < kGaussPoints; ++i) {
        const Real x = Real(kGaussNode[i]) * h + a;
        const Real f = Integrands::radialIntegrand(x);
        s = Real(kGaussWeight[i]) * f + s;
    }
    return s * h;
}

// An edition may also evaluate a whole row of inner points at once: the same values, summed in the
// same order, but independent evaluations side by side can use packed arithmetic.
// fieldRow(x, lo, k, fs) gives fs[j] = fieldIntegrand(x, kGaussNode[j] * k + lo).
template <class Integrands>
concept EvaluatesFieldRows = requires(double x, double lo, double k, double* fs) { Integrands::fieldRow(x, lo, k, fs); };

// Integral over x from a to b of the integral over y from innerLowerLimit(x) to
// Integrands::innerUpperLimit(x) of Integrands::fieldIntegrand(x, y); all 400 terms in one sum.
template <class Integrands, class Real>
Real gaussArea(Real a, Real b) {
    Real s = 0.0;
    const Real outerStep = b - a;
    if constexpr (std::is_same_v<Real, double> && EvaluatesFieldRows<Integrands>) {
        // Row i's terms are summed while row i + 1 is evaluated: the sum runs in its order, and the
        // processor overlaps its chain of additions with the next row's square roots and divisions.
        double terms[2][kGaussPoints];
        for (int i = 0; i <= kGaussPoints; ++i) {
            if (i < kGaussPoints) {
                const double x = kGaussNode[i] * outerStep + a;
                const double lo = innerLowerLimit(x);
                const double hi = Integrands::innerUpperLimit(x);
                const double k = hi - lo;
                const double c = kGaussWeight[i] * k;
                alignas(32) double fs[kGaussPoints];
                Integrands::fieldRow(x, lo, k, fs);
                for (int j = 0; j < kGaussPoints; ++j) {
                    terms[i % 2][j] = (kGaussWeight[j] * fs[j]) * c;
                }
            }
            if (i > 0) {
                for (const double term : terms[(i - 1) % 2]) {
                    s = term + s;
                }
            }
        }
        return s * outerStep;
    } else {
        for (int i = 0; i < kGaussPoints; ++i) {
            const Real x = Real(kGaussNode[i]) * outerStep + a;
            const Real lo = innerLowerLimit(x);
            const Real hi = Integrands::innerUpperLimit(x);
            const Real k = hi - lo;
            const Real c = Real(kGaussWeight[i]) * k;
            for (int j = 0; j < kGaussPoints; ++j) {
                const Real y = Real(kGaussNode[j]) * k + lo;
                const Real f = Integrands::fieldIntegrand(x, y);
                s = (Real(kGaussWeight[j]) * f) * c + s;
            }
        }
        return s * outerStep;
    }
}

}  // namespace pondera
