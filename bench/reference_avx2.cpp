/*
 * Computes the five report values of a constant-density sphere by nested Gauss sums, four inner
 * points at a time. report12 stores the radius and density in file-level variables, which area and
 * the integrands then read, so two reports must not run at once. Energy and pressure call accel at
 * every point of their line integral, and each accel is two double sums over half the body. Other
 * processors and compilers get stubs that report AVX2 as unavailable.
 */
#include "reference_avx2.hpp"

#include <cmath>

#include "baseline12.hpp"
#include "model/body_model.hpp"
#include "numeric/quadrature.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace pondera::reference {
namespace {

constexpr double kG = pondera::kEditionGravConstant;
constexpr double kPi = 3.141592653589793;
double bodyRadius;
double rho;

// The attribute allows AVX2 in this function alone, so the rest of the file still runs on a
// processor without it.
__attribute__((target("avx2"))) double area(double fieldPoint, double a, double b) {
    double s = 0.0;
    const double step = b - a;
    const __m256d rhoG = _mm256_set1_pd(rho * kG);
    for (int i = 0; i < kGaussPoints; ++i) {
        const double x = kGaussNode[i] * step + a;
        const double radicand = bodyRadius * bodyRadius - x * x;
        // Close to the poles rounding can push the radicand just below 0, and its root would be
        // NaN.
        const double k = std::sqrt(radicand < 0.0 ? 0.0 : radicand);
        const double c = kGaussWeight[i] * k;
        const double d = fieldPoint - x;
        double terms[kGaussPoints];
        if (std::fabs(d) < 1e-15) {
            for (double& term : terms) {
                term = (0.0 * 0.0) * c;
            }
        } else {
            const __m256d dd = _mm256_set1_pd(d * d);
            const __m256d dv = _mm256_set1_pd(d);
            const __m256d kv = _mm256_set1_pd(k);
            const __m256d cv = _mm256_set1_pd(c);
            // Each step loads and stores four doubles, so kGaussPoints must be a multiple of 4.
            for (int j = 0; j < kGaussPoints; j += 4) {
                const __m256d y = _mm256_mul_pd(_mm256_loadu_pd(&kGaussNode[j]), kv);  // + 0, the lower limit
                // Multiplication and addition stay separate: a fused operation rounds once instead
                // of twice and would change the bits.
                const __m256d l2 = _mm256_add_pd(dd, _mm256_mul_pd(y, y));
                const __m256d l = _mm256_sqrt_pd(l2);
                const __m256d w = _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(kPi), y), _mm256_set1_pd(2.0));
                const __m256d f = _mm256_div_pd(_mm256_mul_pd(_mm256_mul_pd(rhoG, _mm256_div_pd(dv, l)), w), l2);
                // Stands for a branch per point: lanes whose distance is below 1e-15 become 0, the
                // others pass unchanged.
                const __m256d kept = _mm256_andnot_pd(_mm256_cmp_pd(l, _mm256_set1_pd(1e-15), _CMP_LT_OQ), f);
                _mm256_storeu_pd(terms + j, _mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(&kGaussWeight[j]), kept), cv));
            }
        }
        // Added one at a time in point order, because summing by lanes would round differently.
        for (double term : terms) {
            s = term + s;
        }
    }
    return s * step;
}

double accel(double at) { return area(at, 0.0, bodyRadius) + area(at, -bodyRadius, 0.0); }

template <class Integrand>
double line(Integrand integrand) {
    return baseline::lineRule(bodyRadius, integrand);
}

}  // namespace

bool available() { return __builtin_cpu_supports("avx2"); }

Report12 report12(double radius, double density) {
    bodyRadius = radius;
    rho = density;
    Report12 r{};
    r.volume = ((((radius * radius) * radius) * kPi) * 4.0) / 3.0;
    r.mass = line([](double s) { return (((s * kPi) * s) * rho) * 4.0; });
    r.surfaceAccel = accel(radius);
    r.energy = line([](double s) { return -(((rho * s) * (((s * kPi) * s) * 4.0)) * accel(s)); });
    r.pressure = line([](double s) { return rho * accel(s); });
    return r;
}

}  // namespace pondera::reference
#else
namespace pondera::reference {
bool available() { return false; }
Report12 report12(double, double) { return {}; }
}  // namespace pondera::reference
#endif
