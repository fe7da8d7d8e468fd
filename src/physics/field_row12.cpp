#include "physics/field_row12.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numeric/density.hpp"
#include "numeric/quadrature.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#define PONDERA_HAS_AVX2_KERNELS 1
#include <immintrin.h>
#endif

namespace pondera::edition12 {
namespace {

void radiiPortable(double x, double k, double lo, double* q) {
    for (int j = 0; j < kGaussPoints; ++j) {
        const double y = kGaussNode[j] * k + lo;
        q[j] = std::sqrt(x * x + y * y);
    }
}

void densitiesPortable(const double* q, const double* radius, const double* density, int n, double* out) {
    for (int j = 0; j < kGaussPoints; ++j) {
        out[j] = densityFromTable(radius, density, n, q[j]);
    }
}

void fieldPortable(double d, double g, double pi, double k, double lo, const double* density, bool uniform,
                   double* fs) {
    for (int j = 0; j < kGaussPoints; ++j) {
        const double y = kGaussNode[j] * k + lo;
        const double l2 = d * d + y * y;
        const double l = std::sqrt(l2);
        const double f = ((((uniform ? density[0] : density[j]) * g) * (d / l)) * ((pi * y) * 2.0)) / l2;
        fs[j] = l < 1e-15 ? 0.0 : f;
    }
}

constexpr RowKernels kPortable = {radiiPortable, densitiesPortable, fieldPortable};

#ifdef PONDERA_HAS_AVX2_KERNELS
// Four points to a register, each lane the scalar formula: IEEE addition, multiplication, division
// and square root give the same bits packed or not, and no lane is combined with another. The
// target has no FMA, so nothing can be contracted.
constexpr int kLanes = 4;
static_assert(kGaussPoints % kLanes == 0);

__attribute__((target("avx2"))) __m256d rowPoints(int j, __m256d k, __m256d lo) {
    return _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(&kGaussNode[j]), k), lo);
}

__attribute__((target("avx2"))) void radiiAvx2(double x, double k, double lo, double* q) {
    const __m256d xx = _mm256_set1_pd(x * x);
    const __m256d kv = _mm256_set1_pd(k);
    const __m256d lov = _mm256_set1_pd(lo);
    for (int j = 0; j < kGaussPoints; j += kLanes) {
        const __m256d y = rowPoints(j, kv, lov);
        _mm256_storeu_pd(q + j, _mm256_sqrt_pd(_mm256_add_pd(xx, _mm256_mul_pd(y, y))));
    }
}

// table[index[lane] + shift] in each lane, built in registers: small stores read back as one wide
// load would stall it.
__attribute__((target("avx2"))) inline __m256d lanes(const double* table, const int* index, int shift) {
    return _mm256_set_pd(table[index[3] + shift], table[index[2] + shift], table[index[1] + shift],
                         table[index[0] + shift]);
}

// The profile for a row, lane by lane: each point's interval by the count of densityFromTable (the
// radii below q among the first n - 1), then the same formula. Points at or beyond the table's ends
// take the end densities; their lanes interpolate 0 / 1, so that a value no lane keeps raises no
// exception flag.
__attribute__((target("avx2"))) void densitiesAvx2(const double* q, const double* radius, const double* density,
                                                    int n, double* out) {
    const __m256d first = _mm256_set1_pd(radius[0]);
    const __m256d last = _mm256_set1_pd(radius[n - 1]);
    double previousTop = HUGE_VAL;  // the largest q of the vector before, and its count
    int previousCount = 0;
    for (int j = 0; j < kGaussPoints; j += kLanes) {
        const __m256d r = _mm256_loadu_pd(q + j);
        // Each lane's count of radii below it among the first n - 1. Radii below the vector before
        // are below this one too when this one lies above it (along a row q ascends), and no radius
        // from the first not below this vector's top counts for any lane (the table is ordered).
        const double bottom = std::min(std::min(q[j], q[j + 1]), std::min(q[j + 2], q[j + 3]));
        const double top = std::max(std::max(q[j], q[j + 1]), std::max(q[j + 2], q[j + 3]));
        const bool ordered = !std::isnan(q[j]) && !std::isnan(q[j + 1]) && !std::isnan(q[j + 2]) && !std::isnan(q[j + 3]);
        int k = ordered && bottom >= previousTop ? previousCount : 0;
        __m256i count = _mm256_set1_epi64x(k);
        for (; k < n - 1 && (!ordered || radius[k] < top); ++k) {
            const __m256d below = _mm256_cmp_pd(_mm256_set1_pd(radius[k]), r, _CMP_LT_OQ);
            count = _mm256_sub_epi64(count, _mm256_castpd_si256(below));  // a true lane is -1
        }
        previousTop = ordered ? top : HUGE_VAL;
        previousCount = k;
        const __m256d atFirst = _mm256_cmp_pd(r, first, _CMP_LE_OQ);
        const __m256d atLast = _mm256_cmp_pd(r, last, _CMP_GE_OQ);
        const __m256d drop = _mm256_or_pd(atFirst, atLast);
        // Lanes at the ends count 0 or n - 1; they take interval 1 instead, whose value is dropped.
        const __m256i one = _mm256_set1_epi64x(1);
        alignas(32) std::int64_t counts[kLanes];
        _mm256_store_si256(reinterpret_cast<__m256i*>(counts),
                           _mm256_blendv_epi8(count, one, _mm256_castpd_si256(drop)));
        const int index[kLanes] = {static_cast<int>(counts[0]), static_cast<int>(counts[1]),
                                   static_cast<int>(counts[2]), static_cast<int>(counts[3])};
        const __m256d low = lanes(radius, index, -1);
        const __m256d base = lanes(density, index, -1);
        const __m256d offset = _mm256_andnot_pd(drop, _mm256_sub_pd(r, low));
        const __m256d rise = _mm256_mul_pd(_mm256_sub_pd(lanes(density, index, 0), base), offset);
        const __m256d width = _mm256_blendv_pd(_mm256_sub_pd(lanes(radius, index, 0), low), _mm256_set1_pd(1.0), drop);
        __m256d value = _mm256_add_pd(base, _mm256_div_pd(rise, width));
        value = _mm256_blendv_pd(value, _mm256_set1_pd(density[n - 1]), atLast);
        value = _mm256_blendv_pd(value, _mm256_set1_pd(density[0]), atFirst);
        _mm256_storeu_pd(out + j, value);
    }
}

__attribute__((target("avx2"))) void fieldAvx2(double d, double g, double pi, double k, double lo,
                                                const double* density, bool uniform, double* fs) {
    const __m256d dd = _mm256_set1_pd(d * d);
    const __m256d dv = _mm256_set1_pd(d);
    const __m256d gv = _mm256_set1_pd(g);
    const __m256d piv = _mm256_set1_pd(pi);
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d tiny = _mm256_set1_pd(1e-15);
    const __m256d kv = _mm256_set1_pd(k);
    const __m256d lov = _mm256_set1_pd(lo);
    const __m256d uniformPull = _mm256_set1_pd(density[0] * g);
    for (int j = 0; j < kGaussPoints; j += kLanes) {
        const __m256d y = rowPoints(j, kv, lov);
        const __m256d l2 = _mm256_add_pd(dd, _mm256_mul_pd(y, y));
        const __m256d l = _mm256_sqrt_pd(l2);
        const __m256d c = _mm256_div_pd(dv, l);
        const __m256d w = _mm256_mul_pd(_mm256_mul_pd(piv, y), two);
        const __m256d rhoG = uniform ? uniformPull : _mm256_mul_pd(_mm256_loadu_pd(density + j), gv);
        const __m256d pull = _mm256_mul_pd(_mm256_mul_pd(rhoG, c), w);
        const __m256d f = _mm256_div_pd(pull, l2);
        // 0 where l < 1e-15 (false for a NaN, as the scalar test): +0.0, as the scalar code gives.
        _mm256_storeu_pd(fs + j, _mm256_andnot_pd(_mm256_cmp_pd(l, tiny, _CMP_LT_OQ), f));
    }
}

constexpr RowKernels kAvx2 = {radiiAvx2, densitiesAvx2, fieldAvx2};

const RowKernels& chooseKernels() {
    __builtin_cpu_init();  // needed before __builtin_cpu_supports this early in start-up
    return __builtin_cpu_supports("avx2") ? kAvx2 : kPortable;
}
const RowKernels& chosen = chooseKernels();
#else
const RowKernels& chosen = kPortable;
#endif

}  // namespace

const RowKernels& portableRowKernels() { return kPortable; }
const RowKernels& rowKernels() { return chosen; }

}  // namespace pondera::edition12
