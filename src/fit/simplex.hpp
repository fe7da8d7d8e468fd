#pragma once
// An exact linear programme with few equality rows and many bounded columns, solved by the
// bounded-variable primal simplex method on rationals, with the certificates that prove its answer.
#include <cstddef>
#include <optional>
#include <vector>

#include <gmpxx.h>

namespace pondera::fit {

// Minimise cost·x subject to rows·x = rhs and lower <= x <= upper (no upper: unbounded above).
struct LinearProgramme {
    std::vector<std::vector<mpq_class>> rows;  // each as long as cost
    std::vector<mpq_class> rhs;
    std::vector<mpq_class> cost;
    std::vector<mpq_class> lower;
    std::vector<std::optional<mpq_class>> upper;
};

enum class LpStatus { optimal, infeasible, unbounded };

struct LpSolution {
    LpStatus status;
    std::vector<mpq_class> x;      // optimal: a vertex reaching the minimum
    std::vector<mpq_class> duals;  // one per row: optimal, the dual solution; infeasible, a Farkas ray
    mpq_class value;               // optimal: the minimum
};

LpSolution minimise(const LinearProgramme& programme);

// Whether x meets every row and bound exactly.
bool isFeasible(const LinearProgramme& programme, const std::vector<mpq_class>& x);

// The lower bound the duals prove: duals·rhs plus the least (cost - dualsᵀrows)·x over the
// bounds; nothing when that least value is unbounded (a column's reduced cost below 0 with no
// upper bound).
std::optional<mpq_class> dualBound(const LinearProgramme& programme, const std::vector<mpq_class>& duals);

// How far every x within the bounds keeps ray·(rows·x) from ray·rhs: ray·rhs minus the greatest
// ray·rows·x over the bounds; above 0, no x meets the rows. Nothing when that greatest value is
// unbounded.
std::optional<mpq_class> farkasGap(const LinearProgramme& programme, const std::vector<mpq_class>& ray);

}  // namespace pondera::fit
