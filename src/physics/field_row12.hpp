#pragma once
// Edition 1.2's field integrand over a row of the 20 inner points of one outer abscissa, whose
// points are independent of one another: plain loops everywhere, and AVX2 lanes where the
// processor has them. Each value keeps its operations and their order, so both give the same bits.
#include "model/body_model.hpp"

namespace pondera::edition12 {

// The axial pull, per unit area of the half-disc, of the ring through (x, y) on a unit mass
// d = fieldRadius - x along the axis from it, with rhoG = rho * G, l2 = d * d + y * y and
// l = sqrt(l2). Every evaluation of edition 1.2's field uses this one formula, in this order; the
// AVX2 lanes keep it too (RowKernels.GiveTheSameBitsOnEveryProcessor).
template <class Real>
Real ringPull(Real rhoG, Real d, Real y, Real l2, Real l, Real pi) {
    return ((rhoG * (d / l)) * ((pi * y) * Real(2.0))) / l2;
}

// One row: the points y[j] = kGaussNode[j] * k + lo at axial coordinate x, whose field point lies
// d = fieldRadius - x along the axis. Each kernel forms the points itself: an array written in one
// width and read in another would stall every load.
struct FieldRow {
    double x;
    double d;
    double k;
    double lo;
    double gravConstant;
    double pi;
};

// An ordered table of 2 to 20 entries, laid out so that one load brings all that a point needs of
// its interval. Built afresh for each acceleration, from the body model as it then stands.
struct ProfileTable {
    const double* radius;
    const double* density;
    int n;
    // interval[i] = {radius[i - 1], density[i - 1], density[i] - density[i - 1], radius[i] -
    // radius[i - 1]} for i = 1..n-1, the operands of the interpolation formula (the differences are
    // the ones it forms). interval[0] = {0, 0, 0, 1} serves points at the table's ends, whose value
    // is then replaced: it raises no exception flag.
    alignas(32) double interval[kTableSize][4];
    alignas(32) double radiusLanes[kTableSize][4];  // radius[k] in every lane of radiusLanes[k]
};

ProfileTable profileTable(const double* radius, const double* density, int n);

// fs[j] = (((rho[j] * G) * (d / l)) * ((pi * y[j]) * 2)) / l2, with l2 = d * d + y[j] * y[j] and
// l = sqrt(l2); 0 where l < 1e-15.
struct RowKernels {
    // rho[j] = density, the one entry of the table.
    void (*uniformField)(const FieldRow& row, double density, double* fs);
    // rho[j] = densityFromTable(table, sqrt(x * x + y[j] * y[j])).
    void (*layeredField)(const FieldRow& row, const ProfileTable& table, double* fs);
};

// The AVX2 kernels where this processor has AVX2, else the portable ones; chosen once at start-up.
const RowKernels& rowKernels();

}  // namespace pondera::edition12
