#pragma once
// The density at a radius, interpolated linearly in the radius within the ordered table.
#include "model/body_model.hpp"

namespace pondera {

// The profile of a table of n entries, radius and density in ascending order of radius.
template <class Real>
Real densityFromTable(const double* radius, const double* density, int n, Real r) {
    if (n <= 1 || r <= Real(radius[0])) {
        return Real(density[0]);
    }
    if (r >= Real(radius[n - 1])) {
        return Real(density[n - 1]);
    }
    // The first interval holding r, as the straight upward search finds it: the first i with
    // radius[i - 1] <= r <= radius[i]. Here radius[0] < r < radius[n - 1], so on an ordered table that
    // is the first radius not below r, whose index is the count of radii below r: a zero-width
    // interval is never taken. Counting has no branch to mispredict. radius[0] is below r, so the
    // count starts at 1: a NaN, which the fast path may meet before its rerun reports the failure,
    // then still takes interval 1 and reads nothing outside the table. No index exceeds n - 1, since
    // radius[n - 1] is never counted.
    int i = 1;
    for (int k = 1; k < n - 1; ++k) {
        i += Real(radius[k]) < r ? 1 : 0;
    }
    const Real lowRadius = radius[i - 1];
    const Real lowDensity = density[i - 1];
    return lowDensity + ((Real(density[i]) - lowDensity) * (r - lowRadius)) / (Real(radius[i]) - lowRadius);
}

// The density at r of the program's one body model.
template <class Model, class Real>
Real densityAt(Real r) {
    const Model& model = bodyModel<Model>;
    return densityFromTable(model.tableRadius.data(), model.sortedDensity.data(), model.entryCount, r);
}

}  // namespace pondera
