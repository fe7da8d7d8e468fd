#pragma once
// The hydrostatic figure to second order in the rotation parameter m = omega^2 R^3 / (G M). The
// level surfaces are r = s (1 - s2^2 / 5 + s2 P2(mu) + s4 P4(mu)) about their mean radius s, with
// s2 = m e + m^2 e2 and s4 = m^2 h; e is the first order's -(2/3) eps. Each of e2 and h obeys
// the condition that the surfaces be level, a linear equation whose sources are quadratic in
// the first order, and is found by one particular and one homogeneous solution regular at the
// centre, combined so that nothing outside the surface pulls on it.
#include <cstddef>
#include <optional>
#include <span>

#include "layered/layered_body.hpp"

namespace pondera::figure {

// The coefficients of m^2 at the surface, the terms of m being the first order's.
struct SecondOrderTerms {
    double flattening;  // of (a - c) / a
    double j2;
    double j4;          // J4 has no term of m
};

// Integrated in Scalar at `tolerance`, the run's steps added to `steps` if given. Nothing for a
// body without density at its centre, whose rotation there is not small beside its gravity, or
// where the integration fails.
template <class Scalar>
std::optional<SecondOrderTerms> secondOrderTerms(const layered::LayeredBody& body, std::span<const double> jumps,
                                                 double tolerance, std::size_t* steps = nullptr);

}  // namespace pondera::figure
