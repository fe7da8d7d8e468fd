#pragma once
// The density at a radius, interpolated linearly in the radius within the ordered table.
#include "dialogue/body_model.hpp"

namespace pondera {

template <class Model, class Real>
Real densityAt(Real r) {
    const Model& model = bodyModel<Model>;
    const int n = model.entryCount;
    const auto& radius = model.tableRadius;
    const auto& density = model.sortedDensity;
    if (n <= 1 || r <= Real(radius[0])) {
        return Real(density[0]);
    }
    if (r >= Real(radius[n - 1])) {
        return Real(density[n - 1]);
    }
    // The first interval holding r: a zero-width interval is never taken. The bound only guards
    // against a table that was never ordered.
    int i = 1;
    while (i < n - 1 && !(Real(radius[i - 1]) <= r && r <= Real(radius[i]))) {
        ++i;
    }
    const Real lowRadius = radius[i - 1];
    const Real lowDensity = density[i - 1];
    return lowDensity + ((Real(density[i]) - lowDensity) * (r - lowRadius)) / (Real(radius[i]) - lowRadius);
}

}  // namespace pondera
