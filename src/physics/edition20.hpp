#pragma once
// Edition 2.0: accelerations from the enclosed mass (the shell theorem).
// Each operation returns its value, or the first arithmetic failure it met.
#include "numeric/checked.hpp"

namespace pondera::edition20 {

Outcome computeVolume();
Outcome computeMass();             // also stored as bodyMass
Outcome computeSurfaceAccel();     // also stored as surfaceAccel; needs bodyMass
Outcome computePotentialEnergy();
Outcome computeCentralPressure();
Outcome accelerationAt(double r);

}  // namespace pondera::edition20
