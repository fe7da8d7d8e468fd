#pragma once
// Edition 1.2: every acceleration by direct integration of Newton's attraction over the body.

namespace pondera::edition12 {

double computeVolume();
double computeMass();
double computeSurfaceAccel();
double computePotentialEnergy();
double computeCentralPressure();
double accelerationAt(double r);

}  // namespace pondera::edition12
