#pragma once
// Edition 2.0: accelerations from the enclosed mass (the shell theorem).

namespace pondera::edition20 {

double computeVolume();
double computeMass();             // also stored as bodyMass
double computeSurfaceAccel();     // also stored as surfaceAccel; needs bodyMass
double computePotentialEnergy();
double computeCentralPressure();
double accelerationAt(double r);

}  // namespace pondera::edition20
