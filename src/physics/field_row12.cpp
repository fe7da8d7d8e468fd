#include "physics/field_row12.hpp"

#include <algorithm>
#include <cmath>

#include "numeric/density.hpp"
#include "numeric/quadrature.hpp"

// A test build may ask for the portable loops alone, to run them where there are packed kernels.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(PONDERA_PORTABLE_ROW_KERNELS)
#define PONDERA_HAS_AVX2_KERNELS 1
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__) && !defined(PONDERA_PORTABLE_ROW_KERNELS)
#define PONDERA_HAS_WASM_SIMD_KERNELS 1
#endif

namespace pondera::edition12 {

ProfileTable profileTable(const double* radius, const double* density, int n) {
    ProfileTable table{radius, density, n, {{0.0, 0.0, 0.0, 1.0}}, {}};
    for (int k = 0; k < n; ++k) {
        std::fill_n(table.radiusLanes[k], 4, radius[k]);
    }
    for (int i = 1; i < n; ++i) {
        table.interval[i][0] = radius[i - 1];
        table.interval[i][1] = density[i - 1];
        table.interval[i][2] = density[i] - density[i - 1];
        table.interval[i][3] = radius[i] - radius[i - 1];
    }
    return table;
}

namespace {

double rowPoint(const FieldRow& row, int j) { return kGaussNode[j] * row.k + row.lo; }

double fieldAt(const FieldRow& row, double y, double rho) {
    const double l2 = row.d * row.d + y * y;
    const double l = std::sqrt(l2);
    const double f = ringPull(rho * row.gravConstant, row.d, y, l2, l, row.pi);
    return l < 1e-15 ? 0.0 : f;
}

void uniformFieldPortable(const FieldRow& row, double density, double* fs) {
    for (int j = 0; j < kGaussPoints; ++j) {
        fs[j] = fieldAt(row, rowPoint(row, j), density);
    }
}

void layeredFieldPortable(const FieldRow& row, const ProfileTable& table, double* fs) {
    for (int j = 0; j < kGaussPoints; ++j) {
        const double y = rowPoint(row, j);
        const double q = std::sqrt(row.x * row.x + y * y);
        fs[j] = fieldAt(row, y, densityFromTable(table.radius, table.density, table.n, q));
    }
}

// Unused where packed kernels are always there (WebAssembly): a test build runs them instead.
[[maybe_unused]] constexpr RowKernels kPortable = {uniformFieldPortable, layeredFieldPortable};

#ifdef PONDERA_HAS_AVX2_KERNELS
// Four points to a register, each lane the scalar formula: IEEE addition, multiplication, division
// and square root give the same bits packed or not, and no lane is combined with another. The
// target has no FMA, so nothing can be contracted.
constexpr int kLanes = 4;
static_assert(kGaussPoints % kLanes == 0);

struct Lanes {
    __m256d d;
    __m256d dd;
    __m256d gravConstant;
    __m256d pi;
    __m256d k;
    __m256d lo;
};

__attribute__((target("avx2"))) Lanes lanesOf(const FieldRow& row) {
    return {_mm256_set1_pd(row.d),  _mm256_set1_pd(row.d * row.d), _mm256_set1_pd(row.gravConstant),
            _mm256_set1_pd(row.pi), _mm256_set1_pd(row.k),         _mm256_set1_pd(row.lo)};
}

__attribute__((target("avx2"))) __m256d rowPoints(const Lanes& row, int j) {
    return _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(&kGaussNode[j]), row.k), row.lo);
}

// fieldAt in four lanes, rhoG = rho * G already formed.
__attribute__((target("avx2"))) __m256d fieldLanes(const Lanes& row, __m256d y, __m256d rhoG) {
    const __m256d l2 = _mm256_add_pd(row.dd, _mm256_mul_pd(y, y));
    const __m256d l = _mm256_sqrt_pd(l2);
    const __m256d w = _mm256_mul_pd(_mm256_mul_pd(row.pi, y), _mm256_set1_pd(2.0));
    const __m256d f = _mm256_div_pd(_mm256_mul_pd(_mm256_mul_pd(rhoG, _mm256_div_pd(row.d, l)), w), l2);
    // 0 where l < 1e-15 (false for a NaN, as the scalar test): +0.0, as the scalar code gives.
    return _mm256_andnot_pd(_mm256_cmp_pd(l, _mm256_set1_pd(1e-15), _CMP_LT_OQ), f);
}

__attribute__((target("avx2"))) void uniformFieldAvx2(const FieldRow& row, double density, double* fs) {
    const Lanes lanes = lanesOf(row);
    const __m256d rhoG = _mm256_set1_pd(density * row.gravConstant);
    for (int j = 0; j < kGaussPoints; j += kLanes) {
        _mm256_storeu_pd(fs + j, fieldLanes(lanes, rowPoints(lanes, j), rhoG));
    }
}

// densityFromTable in four lanes, given each lane's interval: the count of radii below it among
// the first n - 1, as densityFromTable counts. Points at or beyond the ends take interval 0 instead,
// which interpolates 0 / 1, and then the end density.
__attribute__((target("avx2"))) __m256d densityLanes(const ProfileTable& table, __m256d q, __m256i count) {
    const __m256d atFirst = _mm256_cmp_pd(q, _mm256_set1_pd(table.radius[0]), _CMP_LE_OQ);
    const __m256d atLast = _mm256_cmp_pd(q, _mm256_set1_pd(table.radius[table.n - 1]), _CMP_GE_OQ);
    const __m256d atEnd = _mm256_or_pd(atFirst, atLast);
    count = _mm256_andnot_si256(_mm256_castpd_si256(atEnd), count);
    // Each lane's interval in one load, then transposed: the lanes' radii, bases, rises, widths.
    const __m128i low = _mm256_castsi256_si128(count);
    const __m128i high = _mm256_extracti128_si256(count, 1);
    const __m256d i0 = _mm256_load_pd(table.interval[_mm_cvtsi128_si64(low)]);
    const __m256d i1 = _mm256_load_pd(table.interval[_mm_extract_epi64(low, 1)]);
    const __m256d i2 = _mm256_load_pd(table.interval[_mm_cvtsi128_si64(high)]);
    const __m256d i3 = _mm256_load_pd(table.interval[_mm_extract_epi64(high, 1)]);
    const __m256d radiusRise01 = _mm256_unpacklo_pd(i0, i1);
    const __m256d densityWidth01 = _mm256_unpackhi_pd(i0, i1);
    const __m256d radiusRise23 = _mm256_unpacklo_pd(i2, i3);
    const __m256d densityWidth23 = _mm256_unpackhi_pd(i2, i3);
    const __m256d lowRadius = _mm256_permute2f128_pd(radiusRise01, radiusRise23, 0x20);
    const __m256d rise = _mm256_permute2f128_pd(radiusRise01, radiusRise23, 0x31);
    const __m256d lowDensity = _mm256_permute2f128_pd(densityWidth01, densityWidth23, 0x20);
    const __m256d width = _mm256_permute2f128_pd(densityWidth01, densityWidth23, 0x31);
    const __m256d offset = _mm256_andnot_pd(atEnd, _mm256_sub_pd(q, lowRadius));
    __m256d value = _mm256_add_pd(lowDensity, _mm256_div_pd(_mm256_mul_pd(rise, offset), width));
    value = _mm256_blendv_pd(value, _mm256_set1_pd(table.density[table.n - 1]), atLast);
    return _mm256_blendv_pd(value, _mm256_set1_pd(table.density[0]), atFirst);
}

// The row in phases, each over all its points, so that every phase has five independent chains to
// overlap: the radii, the counts, the densities, the field.
__attribute__((target("avx2"))) void layeredFieldAvx2(const FieldRow& row, const ProfileTable& table, double* fs) {
    const Lanes lanes = lanesOf(row);
    const __m256d xx = _mm256_set1_pd(row.x * row.x);
    __m256d q[kGaussPoints / kLanes];
    __m256i count[kGaussPoints / kLanes];
    forEachVector<kGaussPoints / kLanes>([&](int v) __attribute__((target("avx2"))) {
        const __m256d y = rowPoints(lanes, v * kLanes);
        q[v] = _mm256_sqrt_pd(_mm256_add_pd(xx, _mm256_mul_pd(y, y)));
        count[v] = _mm256_set1_epi64x(1);  // the first radius is below every point not at the first end
    });
    for (int k = 1; k < table.n - 1; ++k) {
        const __m256d radius = _mm256_load_pd(table.radiusLanes[k]);
        forEachVector<kGaussPoints / kLanes>([&](int v) __attribute__((target("avx2"))) {
            // radius < q, false for a NaN; a true lane is -1.
            count[v] = _mm256_sub_epi64(count[v], _mm256_castpd_si256(_mm256_cmp_pd(q[v], radius, _CMP_GT_OQ)));
        });
    }
    forEachVector<kGaussPoints / kLanes>([&](int v) __attribute__((target("avx2"))) {
        const __m256d rhoG = _mm256_mul_pd(densityLanes(table, q[v], count[v]), lanes.gravConstant);
        _mm256_storeu_pd(fs + v * kLanes, fieldLanes(lanes, rowPoints(lanes, v * kLanes), rhoG));
    });
}

constexpr RowKernels kAvx2 = {uniformFieldAvx2, layeredFieldAvx2};

const RowKernels& chooseKernels() {
    __builtin_cpu_init();  // needed before __builtin_cpu_supports this early in start-up
    return __builtin_cpu_supports("avx2") ? kAvx2 : kPortable;
}
const RowKernels& chosen = chooseKernels();
#elif !defined(PONDERA_HAS_WASM_SIMD_KERNELS)
const RowKernels& chosen = kPortable;
#endif

}  // namespace

#ifndef PONDERA_HAS_WASM_SIMD_KERNELS
const RowKernels& rowKernels() { return chosen; }
#endif

}  // namespace pondera::edition12
