#pragma once
// Edition 1.2: every acceleration by direct integration of Newton's attraction over the body.
// Each operation returns its value, or the first arithmetic failure it met.
#include "numeric/checked.hpp"

namespace pondera::edition12 {

Outcome computeVolume();
Outcome computeMass();
Outcome computeSurfaceAccel();
Outcome computePotentialEnergy();
Outcome computeCentralPressure();
Outcome accelerationAt(double r);

}  // namespace pondera::edition12
