#pragma once
// The edition 1.2 report as a minimal hand-written scalar loop: the same evaluations in the same
// order, with no record, no templates and no failure detection. The yardstick for the real one.

#include "numeric/quadrature.hpp"

namespace pondera::baseline {

// The 20-point line integral from 0 to radius, in the rule's order.
template <class Integrand>
double lineRule(double radius, Integrand integrand) {
    double s = 0.0;
    for (int i = 0; i < kGaussPoints; ++i) {
        s = kGaussWeight[i] * integrand(kGaussNode[i] * radius) + s;
    }
    return s * radius;
}

struct Report12 {
    double volume, mass, surfaceAccel, energy, pressure;
};

// The constant-density reference body (R = 6.371e6, one entry 0, 5519) or any table.
void setBody(double radius, const double* tableRadius, const double* density, int count);
Report12 report12();
double accelerationAt12(double r);

}  // namespace pondera::baseline
