#pragma once
// Edition 1.2's field integrand over a row of the 20 inner points of one outer abscissa, in two
// steps whose points are independent of one another: plain loops everywhere, and AVX2 lanes where
// the processor has them. Each value keeps its operations and their order, so both give the same
// bits.

namespace pondera::edition12 {

// The points of a row are y[j] = kGaussNode[j] * k + lo. Each kernel forms them itself: an array
// written in one width and read in another would stall every load.
struct RowKernels {
    // q[j] = sqrt(x * x + y[j] * y[j]), the distance of each point from the centre.
    void (*radii)(double x, double k, double lo, double* q);
    // out[j] = densityFromTable(radius, density, n, q[j]) for a table of 2 to 20 entries.
    void (*densities)(const double* q, const double* radius, const double* density, int n, double* out);
    // fs[j] = (((rho[j] * g) * (d / l)) * ((pi * y[j]) * 2)) / l2, with l2 = d * d + y[j] * y[j] and
    // l = sqrt(l2); 0 where l < 1e-15. rho[j] is density[j], or density[0] for every j when `uniform`.
    void (*field)(double d, double g, double pi, double k, double lo, const double* density, bool uniform,
                  double* fs);
};

const RowKernels& portableRowKernels();
// The AVX2 kernels where this processor has AVX2, else the portable ones; chosen once at start-up.
const RowKernels& rowKernels();

}  // namespace pondera::edition12
