#pragma once
// Edition 1.2's field integrand over a row of the 20 inner points of one outer abscissa, whose
// points are independent of one another: plain loops everywhere, and AVX2 lanes where the
// processor has them. Each value keeps its operations and their order, so both give the same bits.
#include <utility>

#include "model/body_model.hpp"
#include "numeric/quadrature.hpp"

#if defined(__wasm_simd128__) && !defined(PONDERA_PORTABLE_ROW_KERNELS)
#define PONDERA_PACKED_ROW_KERNELS_INLINE 1
#include <wasm_simd128.h>
#endif

namespace pondera::edition12 {

// The axial pull, per unit area of the half-disc, of the ring through (x, y) on a unit mass
// d = fieldRadius - x along the axis from it, with rhoG = rho * G, l2 = d * d + y * y and
// l = sqrt(l2). Every evaluation of edition 1.2's field uses this one formula, in this order; the
// AVX2 lanes keep it too (RowKernels.GiveTheSameBitsOnEveryProcessor).
template <class Real>
Real ringPull(Real rhoG, Real d, Real y, Real l2, Real l, Real pi) {
    return ((rhoG * (d / l)) * ((pi * y) * Real(2.0))) / l2;
}

// One row: the points y[j] = kGaussNode[j] * k + lo at axial coordinate x, whose field point lies
// d = fieldRadius - x along the axis. Each kernel forms the points itself: an array written in one
// width and read in another would stall every load.
struct FieldRow {
    double x;
    double d;
    double k;
    double lo;
    double gravConstant;
    double pi;
};

// An ordered table of 2 to 20 entries, laid out so that one load brings all that a point needs of
// its interval. Built afresh for each acceleration, from the body model as it then stands.
struct ProfileTable {
    const double* radius;
    const double* density;
    int n;
    // interval[i] = {radius[i - 1], density[i - 1], density[i] - density[i - 1], radius[i] -
    // radius[i - 1]} for i = 1..n-1, the operands of the interpolation formula (the differences are
    // the ones it forms). interval[0] = {0, 0, 0, 1} serves points at the table's ends, whose value
    // is then replaced: it raises no exception flag.
    alignas(32) double interval[kTableSize][4];
    alignas(32) double radiusLanes[kTableSize][4];  // radius[k] in every lane of radiusLanes[k]
};

ProfileTable profileTable(const double* radius, const double* density, int n);

// fs[j] = (((rho[j] * G) * (d / l)) * ((pi * y[j]) * 2)) / l2, with l2 = d * d + y[j] * y[j] and
// l = sqrt(l2); 0 where l < 1e-15.
struct RowKernels {
    // rho[j] = density, the one entry of the table.
    void (*uniformField)(const FieldRow& row, double density, double* fs);
    // rho[j] = densityFromTable(table, sqrt(x * x + y[j] * y[j])).
    void (*layeredField)(const FieldRow& row, const ProfileTable& table, double* fs);
};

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

#ifdef PONDERA_PACKED_ROW_KERNELS_INLINE
namespace packed {

// Two points to a register, each lane the scalar formula, as the AVX2 kernels do with four:
// WebAssembly's packed addition, multiplication, division and square root are IEEE operations
// lane by lane, and nothing is contracted (no fused multiply-add is asked for). A module built with
// them needs an engine that has them, as node and every current browser do: nothing to choose.
inline constexpr int kLanes = 2;
static_assert(kGaussPoints % kLanes == 0);
inline constexpr int kVectors = kGaussPoints / kLanes;

struct Lanes {
    v128_t d;
    v128_t dd;
    v128_t gravConstant;
    v128_t pi;
    v128_t k;
    v128_t lo;
};

inline Lanes lanesOf(const FieldRow& row) {
    return {wasm_f64x2_splat(row.d),  wasm_f64x2_splat(row.d * row.d), wasm_f64x2_splat(row.gravConstant),
            wasm_f64x2_splat(row.pi), wasm_f64x2_splat(row.k),         wasm_f64x2_splat(row.lo)};
}

inline v128_t rowPoints(const Lanes& row, int j) {
    return wasm_f64x2_add(wasm_f64x2_mul(wasm_v128_load(&kGaussNode[j]), row.k), row.lo);
}

// fieldAt in two lanes, rhoG = rho * G already formed.
inline v128_t fieldLanes(const Lanes& row, v128_t y, v128_t rhoG) {
    const v128_t l2 = wasm_f64x2_add(row.dd, wasm_f64x2_mul(y, y));
    const v128_t l = wasm_f64x2_sqrt(l2);
    const v128_t w = wasm_f64x2_mul(wasm_f64x2_mul(row.pi, y), wasm_f64x2_splat(2.0));
    const v128_t f = wasm_f64x2_div(wasm_f64x2_mul(wasm_f64x2_mul(rhoG, wasm_f64x2_div(row.d, l)), w), l2);
    // 0 where l < 1e-15 (false for a NaN, as the scalar test): +0.0, as the scalar code gives.
    return wasm_v128_andnot(f, wasm_f64x2_lt(l, wasm_f64x2_splat(1e-15)));
}

inline void uniformFieldSimd(const FieldRow& row, double density, double* fs) {
    const Lanes lanes = lanesOf(row);
    const v128_t rhoG = wasm_f64x2_splat(density * row.gravConstant);
    forEachVector<kVectors>([&](int v) {
        wasm_v128_store(fs + v * kLanes, fieldLanes(lanes, rowPoints(lanes, v * kLanes), rhoG));
    });
}

// densityFromTable in two lanes, given each lane's interval as the AVX2 kernel takes it.
inline v128_t densityLanes(const ProfileTable& table, v128_t q, v128_t count) {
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
inline constexpr int kHalfVectors = kVectors / 2;

inline void layeredHalfSimd(const Lanes& lanes, v128_t xx, const ProfileTable& table, int first, double* fs) {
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

inline void layeredFieldSimd(const FieldRow& row, const ProfileTable& table, double* fs) {
    const Lanes lanes = lanesOf(row);
    const v128_t xx = wasm_f64x2_splat(row.x * row.x);
    layeredHalfSimd(lanes, xx, table, 0, fs);
    layeredHalfSimd(lanes, xx, table, kHalfVectors, fs);
}

}  // namespace packed

// The packed kernels are the only ones a module built with them runs: known where the row is
// evaluated, so that they are inlined into the quadrature's loop (a call for each row costs a
// quarter of their time).
inline const RowKernels& rowKernels() {
    static constexpr RowKernels kPacked = {packed::uniformFieldSimd, packed::layeredFieldSimd};
    return kPacked;
}
#else
// The AVX2 kernels where this processor has AVX2, else the portable ones; chosen once at start-up.
const RowKernels& rowKernels();
#endif

}  // namespace pondera::edition12
