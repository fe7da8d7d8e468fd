#pragma once
// A layer's density polynomial near its own ends: the coefficients re-expanded about an end in
// double-double, so that a value near a root or in a thin, steep layer keeps its accuracy, and the
// sign of the polynomial decided on the whole layer from its Bernstein coefficients.
#include <optional>
#include <span>
#include <vector>

namespace pondera::layered {

// hi + lo, |lo| at most half an ulp of hi.
struct DoubleDouble {
    double hi = 0.0;
    double lo = 0.0;
};

// a * b - product exactly, by Dekker's splitting (the same on every platform, with or without a
// fused multiply-add): for |a|, |b| below 2^995.
double productError(double a, double b, double product);

// The coefficients e_j of p(x0 + t) = sum of e_j t^j, for p = c0 + c1 x + ... and x0 = anchor / scale.
std::vector<DoubleDouble> shiftedTo(std::span<const double> coefficients, double anchor, double scale);

// sum of e_j t^j at t = (r - anchor) / scale, the difference and the quotient kept in double-double.
double shiftedAt(std::span<const DoubleDouble> shifted, double r, double anchor, double scale);

// The exponent (as frexp gives it) of the largest term |c_i| x^i; INT_MIN when every term is 0
// or x is not finite.
int largestTermExponent(std::span<const double> coefficients, double x);

// A radius in [below, top] where p(r / scale) is negative, or nothing when p is 0 or more on the whole
// of it. A dip below 0 smaller than 2^-90 of the size of p's terms on the layer counts as 0. Not a
// number when the coefficients are too far apart in size to be told, or r / scale is not finite.
std::optional<double> negativeDensityAt(std::span<const double> coefficients, double scale, double below,
                                        double top);

}  // namespace pondera::layered
