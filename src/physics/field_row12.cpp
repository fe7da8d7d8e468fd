#include "physics/field_row12.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numeric/density.hpp"
#include "numeric/quadrature.hpp"

// A test build may ask for the portable loops alone, to run them where there are packed kernels.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(PONDERA_PORTABLE_ROW_KERNELS)
#define PONDERA_HAS_AVX2_KERNELS 1
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__) && !defined(PONDERA_PORTABLE_ROW_KERNELS)
#define PONDERA_HAS_WASM_SIMD_KERNELS 1
#include <wasm_simd128.h>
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

// body(v) for each of a row's `Vectors` vectors, written out: arrays indexed in a loop the compiler
// keeps rolled would live in memory, each step waiting for the store before it.
template <class Body, int... V>
__attribute__((always_inline)) inline void forEachVector(Body body, std::integer_sequence<int, V...>) {
    (body(V), ...);
}
template <int Vectors, class Body>
__attribute__((always_inline)) inline void forEachVector(Body body) {
    forEachVector(body, std::make_integer_sequence<int, Vectors>());
}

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
#elif defined(PONDERA_HAS_WASM_SIMD_KERNELS)
// Two points to a register, each lane the scalar formula, as the AVX2 kernels do with four:
// WebAssembly's packed addition, multiplication, division and square root are IEEE operations
// lane by lane, and nothing is contracted (no fused multiply-add is asked for). A module built with
// them needs an engine that has them, as node and every current browser do: nothing to choose.
constexpr int kLanes = 2;
static_assert(kGaussPoints % kLanes == 0);
constexpr int kVectors = kGaussPoints / kLanes;

struct Lanes {
    v128_t d;
    v128_t dd;
    v128_t gravConstant;
    v128_t pi;
    v128_t k;
    v128_t lo;
};

Lanes lanesOf(const FieldRow& row) {
    return {wasm_f64x2_splat(row.d),  wasm_f64x2_splat(row.d * row.d), wasm_f64x2_splat(row.gravConstant),
            wasm_f64x2_splat(row.pi), wasm_f64x2_splat(row.k),         wasm_f64x2_splat(row.lo)};
}

v128_t rowPoints(const Lanes& row, int j) {
    return wasm_f64x2_add(wasm_f64x2_mul(wasm_v128_load(&kGaussNode[j]), row.k), row.lo);
}

// fieldAt in two lanes, rhoG = rho * G already formed.
v128_t fieldLanes(const Lanes& row, v128_t y, v128_t rhoG) {
    const v128_t l2 = wasm_f64x2_add(row.dd, wasm_f64x2_mul(y, y));
    const v128_t l = wasm_f64x2_sqrt(l2);
    const v128_t w = wasm_f64x2_mul(wasm_f64x2_mul(row.pi, y), wasm_f64x2_splat(2.0));
    const v128_t f = wasm_f64x2_div(wasm_f64x2_mul(wasm_f64x2_mul(rhoG, wasm_f64x2_div(row.d, l)), w), l2);
    // 0 where l < 1e-15 (false for a NaN, as the scalar test): +0.0, as the scalar code gives.
    return wasm_v128_andnot(f, wasm_f64x2_lt(l, wasm_f64x2_splat(1e-15)));
}

void uniformFieldSimd(const FieldRow& row, double density, double* fs) {
    const Lanes lanes = lanesOf(row);
    const v128_t rhoG = wasm_f64x2_splat(density * row.gravConstant);
    forEachVector<kVectors>([&](int v) {
        wasm_v128_store(fs + v * kLanes, fieldLanes(lanes, rowPoints(lanes, v * kLanes), rhoG));
    });
}

// densityFromTable in two lanes, given each lane's interval as the AVX2 kernel takes it.
v128_t densityLanes(const ProfileTable& table, v128_t q, v128_t count) {
    const v128_t atFirst = wasm_f64x2_le(q, wasm_f64x2_splat(table.radius[0]));
    const v128_t atLast = wasm_f64x2_ge(q, wasm_f64x2_splat(table.radius[table.n - 1]));
    const v128_t atEnd = wasm_v128_or(atFirst, atLast);
    count = wasm_v128_andnot(count, atEnd);
    // Each lane's interval in two loads: its radius and base, then its rise and width.
    const double* first = table.interval[wasm_i64x2_extract_lane(count, 0)];
    const double* second = table.interval[wasm_i64x2_extract_lane(count, 1)];
    const v128_t radiusDensity0 = wasm_v128_load(first);
    const v128_t riseWidth0 = wasm_v128_load(first + 2);
    const v128_t radiusDensity1 = wasm_v128_load(second);
    const v128_t riseWidth1 = wasm_v128_load(second + 2);
    const v128_t lowRadius = wasm_i64x2_shuffle(radiusDensity0, radiusDensity1, 0, 2);
    const v128_t lowDensity = wasm_i64x2_shuffle(radiusDensity0, radiusDensity1, 1, 3);
    const v128_t rise = wasm_i64x2_shuffle(riseWidth0, riseWidth1, 0, 2);
    const v128_t width = wasm_i64x2_shuffle(riseWidth0, riseWidth1, 1, 3);
    const v128_t offset = wasm_v128_andnot(wasm_f64x2_sub(q, lowRadius), atEnd);
    v128_t value = wasm_f64x2_add(lowDensity, wasm_f64x2_div(wasm_f64x2_mul(rise, offset), width));
    value = wasm_v128_bitselect(wasm_f64x2_splat(table.density[table.n - 1]), value, atLast);
    return wasm_v128_bitselect(wasm_f64x2_splat(table.density[0]), value, atFirst);
}

// The row in two halves, each in phases over its points as the AVX2 kernel runs the whole row:
// the radii, the counts, the densities, the field. A half's five radii and five counts stay in
// the engine's sixteen registers; the whole row's would be stored and reloaded at every radius of
// the table.
constexpr int kHalfVectors = kVectors / 2;

void layeredHalfSimd(const Lanes& lanes, v128_t xx, const ProfileTable& table, int first, double* fs) {
    v128_t q[kHalfVectors];
    v128_t count[kHalfVectors];
    forEachVector<kHalfVectors>([&](int v) {
        const v128_t y = rowPoints(lanes, (first + v) * kLanes);
        q[v] = wasm_f64x2_sqrt(wasm_f64x2_add(xx, wasm_f64x2_mul(y, y)));
    });
    // The points' q grow along the row (y does), so the radii below the half's first q count for
    // every point and those not below its last for none: only the radii between are compared. The
    // first radius is below every point not at the first end, so the count starts at 1. (A NaN q,
    // which the fast path may meet before its rerun, makes this NaN's whole row and compares
    // nothing: the count stays 1.)
    const double firstQ = wasm_f64x2_extract_lane(q[0], 0);
    const double lastQ = wasm_f64x2_extract_lane(q[kHalfVectors - 1], 1);
    int low = 1;
    while (low < table.n - 1 && table.radius[low] < firstQ) {
        ++low;
    }
    int high = low;
    while (high < table.n - 1 && table.radius[high] < lastQ) {
        ++high;
    }
    forEachVector<kHalfVectors>([&](int v) { count[v] = wasm_i64x2_splat(low); });
    for (int k = low; k < high; ++k) {
        const v128_t radius = wasm_f64x2_splat(table.radius[k]);
        forEachVector<kHalfVectors>([&](int v) {
            // radius < q, false for a NaN; a true lane is -1.
            count[v] = wasm_i64x2_sub(count[v], wasm_f64x2_gt(q[v], radius));
        });
    }
    forEachVector<kHalfVectors>([&](int v) {
        const v128_t rhoG = wasm_f64x2_mul(densityLanes(table, q[v], count[v]), lanes.gravConstant);
        const int j = (first + v) * kLanes;
        wasm_v128_store(fs + j, fieldLanes(lanes, rowPoints(lanes, j), rhoG));
    });
}

void layeredFieldSimd(const FieldRow& row, const ProfileTable& table, double* fs) {
    const Lanes lanes = lanesOf(row);
    const v128_t xx = wasm_f64x2_splat(row.x * row.x);
    layeredHalfSimd(lanes, xx, table, 0, fs);
    layeredHalfSimd(lanes, xx, table, kHalfVectors, fs);
}

constexpr RowKernels kWasmSimd = {uniformFieldSimd, layeredFieldSimd};
const RowKernels& chosen = kWasmSimd;
#else
const RowKernels& chosen = kPortable;
#endif

}  // namespace

const RowKernels& rowKernels() { return chosen; }

}  // namespace pondera::edition12
