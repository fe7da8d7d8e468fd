/*
 * Solves a linear programme in exact rationals and, separately, turns dual vectors into proofs.
 * minimise builds a Simplex and runs it twice on the same state: first with a cost of 1 on each
 * artificial column, then, once fixArtificials has pinned those at 0, with the real cost. Between
 * pivots x_, basis_, isBasic_ and inverse_ describe one vertex and must change together.
 * isFeasible, dualBound and farkasGap read only the programme and the vector handed to them, so
 * they can check an answer without relying on the solver.
 */
#include "fit/simplex.hpp"

#include <stdexcept>

namespace pondera::fit {

namespace {

using Matrix = std::vector<std::vector<Rational>>;

// The working programme: the columns given, then one artificial column per row, which starts as
// the basis; phase 1 drives the artificials to 0, phase 2 keeps them there.
class Simplex {
public:
    // Puts every structural column at its lower bound and lets one artificial per row take up what
    // is left of rhs, which gives a basis whose inverse is known without any elimination.
    explicit Simplex(const LinearProgramme& programme)
        : rowCount_(programme.rhs.size()), structural_(programme.cost.size()) {
        const std::size_t n = structural_ + rowCount_;
        columns_.assign(n, std::vector<Rational>(rowCount_));
        for (std::size_t i = 0; i < rowCount_; ++i) {
            for (std::size_t j = 0; j < structural_; ++j) {
                columns_[j][i] = programme.rows[i][j];
            }
        }
        lower_ = programme.lower;
        upper_ = programme.upper;
        x_ = programme.lower;
        // Resizing gives the artificials a lower bound of 0 and no upper bound, the range they
        // need in phase 1.
        lower_.resize(n);
        upper_.resize(n);
        x_.resize(n);
        basis_.resize(rowCount_);
        inverse_.assign(rowCount_, std::vector<Rational>(rowCount_));
        for (std::size_t i = 0; i < rowCount_; ++i) {
            Rational residual = programme.rhs[i];
            for (std::size_t j = 0; j < structural_; ++j) {
                residual -= columns_[j][i] * x_[j];
            }
            const std::size_t a = structural_ + i;
            // The sign keeps the artificial at or above 0: a residual of -3 gives a column entry
            // of -1 and a value of 3. A residual of 0 takes +1 and starts basic at 0.
            const int sign = signOf(residual) < 0 ? -1 : 1;
            columns_[a][i] = sign;
            x_[a] = sign * residual;
            basis_[i] = a;
            // A diagonal of +1 and -1 entries is its own inverse.
            inverse_[i][i] = sign;
        }
        isBasic_.assign(n, false);
        for (std::size_t a : basis_) {
            isBasic_[a] = true;
        }
    }

    // Minimises cost over the current bounds; false when unbounded.
    bool run(const std::vector<Rational>& cost) {
        bool bland = false;
        for (;;) {
            const std::vector<Rational> duals = dualsFor(cost);
            std::size_t entering = kNone;
            Rational best = 0;
            int direction = 0;
            for (std::size_t j = 0; j < columns_.size(); ++j) {
                if (isBasic_[j]) {
                    continue;
                }
                const Rational d = reducedCost(cost, duals, j);
                int dir = 0;
                // A column outside the basis sits at one of its bounds, so it can improve the cost
                // only by moving inwards. One whose bounds are equal passes neither test, which
                // keeps a pinned artificial from entering.
                if (signOf(d) < 0 && (!upper_[j] || x_[j] < *upper_[j])) {
                    dir = 1;
                } else if (signOf(d) > 0 && x_[j] > lower_[j]) {
                    dir = -1;
                }
                if (dir == 0) {
                    continue;
                }
                const Rational size = abs(d);
                // Normally the largest reduced cost wins; under Bland's rule the first eligible
                // index does, and the scan stops there.
                if (entering == kNone || (!bland && size > best)) {
                    entering = j;
                    best = size;
                    direction = dir;
                    if (bland) {
                        break;
                    }
                }
            }
            if (entering == kNone) {
                return true;
            }
            const std::optional<Rational> step = pivot(entering, direction, bland);
            if (!step) {
                return false;
            }
            // A step of 0 may cycle: Bland's rule until the cost falls again.
            bland = isZero(*step);
        }
    }

    // Combines the rows of inverse_, each weighted by the cost of its basic column. The result
    // belongs to the current basis, so it has to be taken again after a pivot.
    std::vector<Rational> dualsFor(const std::vector<Rational>& cost) const {
        std::vector<Rational> duals(rowCount_);
        for (std::size_t i = 0; i < rowCount_; ++i) {
            const Rational& c = cost[basis_[i]];
            if (isZero(c)) {
                continue;
            }
            for (std::size_t k = 0; k < rowCount_; ++k) {
                duals[k] += c * inverse_[i][k];
            }
        }
        return duals;
    }

    // Call only when artificialSum is 0. An artificial may still be basic then, for instance on a
    // redundant row; with both bounds at 0 it stops any step that would move it.
    void fixArtificials() {
        for (std::size_t a = structural_; a < columns_.size(); ++a) {
            upper_[a] = Rational(0);
        }
    }

    // No artificial is below 0, so the sum is 0 only when each of them is, which means that the
    // structural columns alone meet the rows.
    Rational artificialSum() const {
        Rational sum = 0;
        for (std::size_t a = structural_; a < columns_.size(); ++a) {
            sum += x_[a];
        }
        return sum;
    }

    std::size_t columnCount() const { return columns_.size(); }
    std::size_t structuralCount() const { return structural_; }
    const std::vector<Rational>& x() const { return x_; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    Rational reducedCost(const std::vector<Rational>& cost, const std::vector<Rational>& duals, std::size_t j) const {
        Rational d = cost[j];
        for (std::size_t i = 0; i < rowCount_; ++i) {
            if (!isZero(columns_[j][i]) && !isZero(duals[i])) {
                d -= duals[i] * columns_[j][i];
            }
        }
        return d;
    }

    // Moves column `entering` in `direction` as far as the bounds allow; the step, or nothing
    // when nothing stops it.
    std::optional<Rational> pivot(std::size_t entering, int direction, bool bland) {
        // alpha is the inverse times the entering column: how much each basic value falls when the
        // entering one rises by 1.
        std::vector<Rational> alpha(rowCount_);
        for (std::size_t i = 0; i < rowCount_; ++i) {
            for (std::size_t k = 0; k < rowCount_; ++k) {
                if (!isZero(columns_[entering][k])) {
                    alpha[i] += inverse_[i][k] * columns_[entering][k];
                }
            }
        }
        std::optional<Rational> step;
        // The entering column's own range is the first limit. Going from 0 to an upper bound of 1,
        // it can move by 1 at most.
        if (upper_[entering]) {
            step = *upper_[entering] - lower_[entering];
        }
        std::size_t leaving = kNone;
        bool leavesAtUpper = false;
        for (std::size_t i = 0; i < rowCount_; ++i) {
            const Rational rate = alpha[i] * direction;  // x_B[i] falls by rate per unit step
            if (isZero(rate)) {
                continue;
            }
            const std::size_t b = basis_[i];
            std::optional<Rational> limit;
            bool atUpper = false;
            if (signOf(rate) > 0) {
                limit = (x_[b] - lower_[b]) / rate;
            } else if (upper_[b]) {
                limit = (*upper_[b] - x_[b]) / -rate;
                atUpper = true;
            }
            if (!limit) {
                continue;
            }
            // On a tie with the entering column's own range, the move to the other bound is kept
            // and the basis stays. Among tied basic columns Bland's rule takes the lowest index,
            // which it needs to rule out cycling.
            const bool better = !step || *limit < *step ||
                                (*limit == *step && leaving != kNone && bland && b < basis_[leaving]);
            if (better) {
                step = *limit;
                leaving = i;
                leavesAtUpper = atUpper;
            }
        }
        if (!step) {
            return std::nullopt;
        }
        const Rational move = *step * direction;
        x_[entering] += move;
        for (std::size_t i = 0; i < rowCount_; ++i) {
            if (!isZero(alpha[i])) {
                x_[basis_[i]] -= alpha[i] * move;
            }
        }
        if (leaving == kNone) {
            return step;  // the entering column went from one bound to the other
        }
        const std::size_t out = basis_[leaving];
        x_[out] = leavesAtUpper ? *upper_[out] : lower_[out];
        isBasic_[out] = false;
        isBasic_[entering] = true;
        basis_[leaving] = entering;
        const Rational pivotValue = alpha[leaving];
        // The pivot row is scaled first because the elimination below subtracts multiples of the
        // scaled row. The divisor is not 0, since rows with a zero rate were passed over when
        // leaving was chosen.
        for (std::size_t k = 0; k < rowCount_; ++k) {
            inverse_[leaving][k] /= pivotValue;
        }
        for (std::size_t i = 0; i < rowCount_; ++i) {
            if (i == leaving || isZero(alpha[i])) {
                continue;
            }
            for (std::size_t k = 0; k < rowCount_; ++k) {
                inverse_[i][k] -= alpha[i] * inverse_[leaving][k];
            }
        }
        return step;
    }

    std::size_t rowCount_;
    std::size_t structural_;
    Matrix columns_;  // column-major: columns_[j][i]
    std::vector<Rational> lower_;
    std::vector<std::optional<Rational>> upper_;
    // Values of all columns, artificials included; those outside the basis rest exactly on a
    // bound.
    std::vector<Rational> x_;
    // basis_[i] is the column basic in row i, and row i of inverse_ belongs to it.
    std::vector<std::size_t> basis_;
    std::vector<bool> isBasic_;
    Matrix inverse_;
};

}  // namespace

// Infeasibility is told in two ways: an empty column range returns zero duals, for which farkasGap
// gives 0, while a failed phase 1 returns a ray whose gap is the artificial sum left over.
LpSolution minimise(const LinearProgramme& programme) {
    for (std::size_t j = 0; j < programme.cost.size(); ++j) {
        if (programme.upper[j] && *programme.upper[j] < programme.lower[j]) {
            // An empty range: the programme has no point; no row is to blame.
            return {LpStatus::infeasible, {}, std::vector<Rational>(programme.rhs.size()), 0};
        }
    }
    Simplex simplex(programme);
    const std::size_t n = simplex.columnCount();
    std::vector<Rational> phaseOne(n);
    for (std::size_t a = simplex.structuralCount(); a < n; ++a) {
        phaseOne[a] = 1;
    }
    simplex.run(phaseOne);  // bounded below by 0
    if (simplex.artificialSum() > 0) {
        // At the phase 1 optimum these duals are the ray, so they are read before any further
        // pivot.
        return {LpStatus::infeasible, {}, simplex.dualsFor(phaseOne), 0};
    }
    simplex.fixArtificials();
    std::vector<Rational> cost = programme.cost;
    // The artificials get a cost of 0, so they add nothing to the objective or to the duals.
    cost.resize(n);
    if (!simplex.run(cost)) {
        return {LpStatus::unbounded, {}, {}, 0};
    }
    LpSolution solution{LpStatus::optimal, simplex.x(), simplex.dualsFor(cost), 0};
    solution.x.resize(simplex.structuralCount());
    for (std::size_t j = 0; j < solution.x.size(); ++j) {
        solution.value += programme.cost[j] * solution.x[j];
    }
    return solution;
}

bool isFeasible(const LinearProgramme& programme, const std::vector<Rational>& x) {
    if (x.size() != programme.cost.size()) {
        return false;
    }
    for (std::size_t j = 0; j < x.size(); ++j) {
        if (x[j] < programme.lower[j] || (programme.upper[j] && x[j] > *programme.upper[j])) {
            return false;
        }
    }
    for (std::size_t i = 0; i < programme.rhs.size(); ++i) {
        Rational sum = 0;
        for (std::size_t j = 0; j < x.size(); ++j) {
            sum += programme.rows[i][j] * x[j];
        }
        if (sum != programme.rhs[i]) {
            return false;
        }
    }
    return true;
}

namespace {

// coefficient·x at its least over [lower, upper]; nothing when unbounded below.
std::optional<Rational> leastTerm(const Rational& coefficient, const Rational& lower,
                                   const std::optional<Rational>& upper) {
    // A coefficient of 0 belongs here: its term is 0 even when the column has no upper bound.
    if (signOf(coefficient) >= 0) {
        return Rational(coefficient * lower);
    }
    if (!upper) {
        return std::nullopt;
    }
    return Rational(coefficient * *upper);
}

}  // namespace

// Any duals of the right length give a valid bound, since cost·x equals duals·rhs plus the reduced
// costs times x wherever the rows hold; poor ones only weaken it. With cost (-1, 0, 1), bounds 0
// to 1 and zero duals the bound is -1.
std::optional<Rational> dualBound(const LinearProgramme& programme, const std::vector<Rational>& duals) {
    if (duals.size() != programme.rhs.size()) {
        return std::nullopt;
    }
    Rational bound = 0;
    for (std::size_t i = 0; i < duals.size(); ++i) {
        bound += duals[i] * programme.rhs[i];
    }
    for (std::size_t j = 0; j < programme.cost.size(); ++j) {
        Rational reduced = programme.cost[j];
        for (std::size_t i = 0; i < duals.size(); ++i) {
            reduced -= duals[i] * programme.rows[i][j];
        }
        const auto term = leastTerm(reduced, programme.lower[j], programme.upper[j]);
        if (!term) {
            return std::nullopt;
        }
        bound += *term;
    }
    return bound;
}

// For x + y + z = 1 and x + 2y + 4z = 5 within 0 to 1, the ray (-2, 1) starts at -2 + 5 = 3. The
// coefficients are 1, 0 and -2, whose least terms are 0, 0 and -2, so the gap is 1 and no point
// exists.
std::optional<Rational> farkasGap(const LinearProgramme& programme, const std::vector<Rational>& ray) {
    if (ray.size() != programme.rhs.size()) {
        return std::nullopt;
    }
    Rational gap = 0;
    for (std::size_t i = 0; i < ray.size(); ++i) {
        gap += ray[i] * programme.rhs[i];
    }
    for (std::size_t j = 0; j < programme.cost.size(); ++j) {
        Rational coefficient = 0;
        for (std::size_t i = 0; i < ray.size(); ++i) {
            coefficient -= ray[i] * programme.rows[i][j];
        }
        const auto term = leastTerm(coefficient, programme.lower[j], programme.upper[j]);
        if (!term) {
            return std::nullopt;
        }
        gap += *term;
    }
    return gap;
}

}  // namespace pondera::fit
