#pragma once
// An exact linear programme with few equality rows and many bounded columns, solved by the
// bounded-variable primal simplex method on rationals, with the certificates that prove its answer.
#include <cstddef>
#include <optional>
#include <vector>

#include "fit/exact_number.hpp"

namespace pondera::fit {

// Minimise cost·x subject to rows·x = rhs and lower <= x <= upper (no upper: unbounded above).
struct LinearProgramme {
    std::vector<std::vector<Rational>> rows;  // each as long as cost
    std::vector<Rational> rhs;
    std::vector<Rational> cost;
    std::vector<Rational> lower;
    std::vector<std::optional<Rational>> upper;
};

enum class LpStatus { optimal, infeasible, unbounded };

struct LpSolution {
    LpStatus status;
    std::vector<Rational> x;      // optimal: a vertex reaching the minimum
    std::vector<Rational> duals;  // one per row: optimal, the dual solution; infeasible, a Farkas ray
    Rational value;               // optimal: the minimum
};

LpSolution minimise(const LinearProgramme& programme);

// Whether x meets every row and bound exactly.
bool isFeasible(const LinearProgramme& programme, const std::vector<Rational>& x);

// The lower bound the duals prove: duals·rhs plus the least (cost - dualsᵀrows)·x over the
// bounds; nothing when that least value is unbounded (a column's reduced cost below 0 with no
// upper bound).
std::optional<Rational> dualBound(const LinearProgramme& programme, const std::vector<Rational>& duals);

// How far every x within the bounds keeps ray·(rows·x) from ray·rhs: ray·rhs minus the greatest
// ray·rows·x over the bounds; above 0, no x meets the rows. Nothing when that greatest value is
// unbounded.
std::optional<Rational> farkasGap(const LinearProgramme& programme, const std::vector<Rational>& ray);

}  // namespace pondera::fit
