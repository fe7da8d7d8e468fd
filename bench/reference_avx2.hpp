#pragma once
// The edition 1.2 report of the constant-density reference body as the fastest plain loop the
// hardware allows while every value keeps its operations and every sum its order: AVX2 lanes
// across the independent points of a row, nothing else. The limit the real report is measured
// against.

namespace pondera::reference {

struct Report12 {
    double volume, mass, surfaceAccel, energy, pressure;
};

bool available();  // the processor has AVX2
// R and the one density of the table (0, density).
Report12 report12(double radius, double density);

}  // namespace pondera::reference
