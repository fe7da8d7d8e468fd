/*
 * Turns a body's data and constraints into an exact linear programme over shell densities, then
 * reads bounds, extreme models and their proofs back from its solution. The path runs from
 * shellBoundaries through formulate to a cost row for the quantity, then minimise, then extremeOf
 * or infeasibleOf. A maximum is found by minimising the negated quantity, so a sign of 1 or -1
 * travels with the solution and is undone on the way out. fitProblem has to accept the input
 * first, because the later steps divide by the radius and the shell count. quantityOf and
 * massAndInertiaOf evaluate a finished step model without the programme.
 */
#include "fit/shell_fit.hpp"

#include <algorithm>
#include <set>

#include "fit/simplex.hpp"

namespace pondera::fit {

namespace {

Rational cube(const Rational& x) { return x * x * x; }
Rational fifth(const Rational& x) { return x * x * x * x * x; }

// The programme and what each of its rows and each column's bounds stand for.
struct Formulation {
    LinearProgramme lp;
    // Entry i belongs to lp.rows[i], and the two name lists below run parallel to lp.cost, so rows
    // and columns are added through addRow and addColumn to keep them aligned.
    std::vector<std::string> rowNames;
    std::vector<std::string> lowerNames;  // per column: the constraint its lower bound is
    // Empty where the column has no upper bound; infeasibleOf then has nothing to name.
    std::vector<std::string> upperNames;
    // Columns 0 to shells - 1 hold the densities or steps, and slack columns come after them;
    // densitiesOf and the cost loops rely on that order.
    std::size_t shells = 0;
    bool monotone = false;
};

// Which fixed layer a shell lies in, if any: shells never straddle a layer's ends.
const FixedLayer* fixedLayerOf(const Constraints& constraints, const Rational& innerRadius, const Rational& outerRadius) {
    for (const FixedLayer& layer : constraints.fixed) {
        // Both tests include equality, which works because the arithmetic is exact: a boundary
        // made as inner / R and multiplied by R again is inner itself, with no rounding to push
        // the shell outside its own layer.
        if (innerRadius >= layer.inner && outerRadius <= layer.outer) {
            return &layer;
        }
    }
    return nullptr;
}

std::string fixName(const FixedLayer& layer) { return "fix " + layer.text; }

// A column may be added after rows exist: each existing row gets a 0 for it, which the caller then
// overwrites where the column takes part.
void addColumn(Formulation& f, const Rational& lower, std::optional<Rational> upper, std::string lowerName,
               std::string upperName) {
    f.lp.cost.emplace_back(0);
    f.lp.lower.push_back(lower);
    f.lp.upper.push_back(std::move(upper));
    f.lowerNames.push_back(std::move(lowerName));
    f.upperNames.push_back(std::move(upperName));
    for (auto& row : f.lp.rows) {
        row.emplace_back(0);
    }
}

void addRow(Formulation& f, std::vector<Rational> coefficients, const Rational& rhs, std::string name) {
    // Pads the shells' coefficients with zeros for slack columns added earlier, so that every row
    // has one entry per column.
    coefficients.resize(f.lp.cost.size());
    f.lp.rows.push_back(std::move(coefficients));
    f.lp.rhs.push_back(rhs);
    f.rowNames.push_back(std::move(name));
}

// A functional sum a_i rho_i of the shells' densities as coefficients of the columns: the
// densities themselves, or for a monotone model the steps t_j = rho_j - rho_{j+1} (t_n = rho_n),
// rho_i = sum_{j >= i} t_j, so that t_j carries the sum of a_i over i <= j.
std::vector<Rational> columnsOf(const Formulation& f, const std::vector<Rational>& a) {
    if (!f.monotone) {
        return a;
    }
    // With densities 5, 3, 2 the steps are 2, 1, 2. For a = (1, 2, 3) the prefix sums are (1, 3,
    // 6), and both forms give 17: 5 + 6 + 6 and 2 + 3 + 12.
    std::vector<Rational> prefix(a.size());
    Rational sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += a[i];
        prefix[i] = sum;
    }
    return prefix;
}

std::vector<Rational> densitiesOf(const Formulation& f, const std::vector<Rational>& x) {
    // Only the first `shells` entries are taken, which drops the slack columns.
    std::vector<Rational> rho(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(f.shells));
    if (f.monotone) {
        // Runs inward from the second outermost shell, so rho[i + 1] is already a full density
        // when it is added to step i. The last step is a density itself and stays as it is.
        for (std::size_t i = f.shells - 1; i-- > 0;) {
            rho[i] += rho[i + 1];
        }
    }
    return rho;
}

Formulation formulate(const BodyData& data, const Constraints& constraints, const std::vector<Rational>& xs) {
    Formulation f;
    f.shells = xs.size() - 1;
    f.monotone = constraints.monotone;
    std::vector<Rational> volume(f.shells);
    std::vector<Rational> inertia(f.shells);
    for (std::size_t i = 0; i < f.shells; ++i) {
        volume[i] = cube(xs[i + 1]) - cube(xs[i]);
        inertia[i] = fifth(xs[i + 1]) - fifth(xs[i]);
    }
    std::vector<const FixedLayer*> fixedOf(f.shells);
    for (std::size_t i = 0; i < f.shells; ++i) {
        // The pointers lead into constraints.fixed and are compared by identity below, so two
        // layers of equal density still count as different layers.
        fixedOf[i] = fixedLayerOf(constraints, xs[i] * data.radius, xs[i + 1] * data.radius);
    }
    for (std::size_t i = 0; i < f.shells; ++i) {
        if (f.monotone) {
            const bool outermost = i + 1 == f.shells;
            // Inside a fixed layer the density does not step.
            const bool flat = !outermost && fixedOf[i] != nullptr && fixedOf[i] == fixedOf[i + 1];
            // The outermost column is that shell's whole density, so rhoMin bounds it directly;
            // the other steps are 0 or more, which keeps every shell further in at rhoMin or
            // above. An upper bound of 0 on a flat step makes two neighbours in one layer equal.
            addColumn(f, outermost ? constraints.rhoMin : Rational(0),
                      flat ? std::optional<Rational>(0) : std::nullopt, outermost ? "rho_min" : "monotone",
                      flat ? fixName(*fixedOf[i]) : "");
        } else if (fixedOf[i] != nullptr) {
            // With densities as columns, equal lower and upper bounds fix the layer and no row is
            // needed.
            addColumn(f, fixedOf[i]->density, fixedOf[i]->density, fixName(*fixedOf[i]), fixName(*fixedOf[i]));
        } else {
            addColumn(f, constraints.rhoMin, constraints.rhoMax, "rho_min", constraints.rhoMax ? "rho_max" : "");
        }
    }
    const Rational twoAndHalf(5, 2);
    // The mass row has to come first and the moment row second, since the slack below is put into
    // rows[1].
    addRow(f, columnsOf(f, volume), data.meanDensity, "mass");
    addRow(f, columnsOf(f, inertia), twoAndHalf * (data.moi - data.moiSigma) * data.meanDensity, "moi");
    if (data.moiSigma > 0) {
        // The slack s turns a range into an equation: inertia - s = (5/2)(k - sigma) mean, with s
        // from 0 to 5 sigma mean, so the inertia ends at (5/2)(k + sigma) mean. For sigma 0.0005
        // and mean density 3934.1 the slack reaches 9.83525.
        addColumn(f, 0, Rational(5 * data.moiSigma * data.meanDensity), "moi", "moi");
        f.lp.rows[1].back() = -1;
    }
    if (f.monotone) {
        if (constraints.rhoMax) {
            // All the steps together make the innermost density, which is the greatest in a
            // monotone model, so one row with a slack caps every shell.
            addRow(f, std::vector<Rational>(f.shells, Rational(1)), *constraints.rhoMax, "rho_max");
            addColumn(f, 0, std::nullopt, "rho_max", "");
            f.lp.rows.back().back() = 1;
        }
        for (const FixedLayer& layer : constraints.fixed) {
            // The layer's outermost shell: rho there is the sum of the steps from it outward.
            std::size_t outer = f.shells;
            for (std::size_t i = 0; i < f.shells; ++i) {
                if (fixedOf[i] == &layer) {
                    outer = i;
                }
            }
            std::vector<Rational> row(f.shells);
            // One row is enough for the layer, because its inner steps are held at 0 and its other
            // shells take the same density. With four shells and a layer on shells 1 and 2
            // (counted from 0), the row is t_2 + t_3 = density.
            for (std::size_t j = outer; j < f.shells; ++j) {
                row[j] = 1;
            }
            addRow(f, std::move(row), layer.density, fixName(layer));
        }
    }
    return f;
}

// The coefficients a_i of the quantity in the shells' densities.
std::vector<Rational> functionalOf(const BodyData& data, const std::vector<Rational>& xs, const BoundTarget& target) {
    const std::size_t shells = xs.size() - 1;
    const Rational x = target.radius / data.radius;
    std::vector<Rational> a(shells);
    if (target.quantity == Quantity::density) {
        std::size_t i = 0;
        // Radius 0 gives the innermost shell, and the test on i + 1 stops the search at the
        // outermost one.
        while (i + 1 < shells && xs[i + 1] < x) {
            ++i;  // at a boundary, the inner shell's density, as a layer top gives it
        }
        a[i] = 1;
        return a;
    }
    for (std::size_t i = 0; i < shells; ++i) {
        // Both radii are cut off at x, so a shell beyond x gives 0 and one that contains x counts
        // only the volume below it. Dividing by the mean density turns the sum into a fraction of
        // the total mass.
        a[i] = (cube(std::min(xs[i + 1], x)) - cube(std::min(xs[i], x))) / data.meanDensity;
    }
    return a;
}

std::vector<Multiplier> multipliersOf(const Formulation& f, const std::vector<Rational>& duals, int sign) {
    std::vector<Multiplier> multipliers;
    for (std::size_t i = 0; i < duals.size(); ++i) {
        // The duals belong to the minimised quantity, which is negated for an upper bound; the
        // sign restores multipliers of the quantity itself.
        multipliers.push_back({f.rowNames[i], Rational(sign * duals[i])});
    }
    return multipliers;
}

Extreme extremeOf(const Formulation& f, const BodyData& data, const std::vector<Rational>& xs, const LpSolution& solution,
                  int sign) {
    Extreme extreme;
    extreme.value = sign * solution.value;
    extreme.model = stepModel(data, xs, densitiesOf(f, solution.x));
    extreme.certificate.multipliers = multipliersOf(f, solution.duals, sign);
    // The bound is worked out again from the duals and the programme, not taken from the solver's
    // value. The certificate counts as checked only if both agree exactly and the model's columns
    // also meet the rows and bounds.
    const std::optional<Rational> proven = dualBound(f.lp, solution.duals);
    if (proven) {
        extreme.certificate.proven = sign * *proven;
        extreme.certificate.checked = *proven == solution.value && isFeasible(f.lp, solution.x);
    }
    return extreme;
}

Infeasible infeasibleOf(const Formulation& f, const LpSolution& solution) {
    Infeasible answer;
    answer.ray = multipliersOf(f, solution.duals, 1);
    const std::optional<Rational> gap = farkasGap(f.lp, solution.duals);
    answer.gap = gap.value_or(0);
    answer.checked = gap && *gap > 0;
    std::set<std::string> seen;
    // Lists a name once, in the order first met: a row and a slack can share one, as both do for
    // \"moi\".
    const auto blame = [&](const std::string& name) {
        if (!name.empty() && seen.insert(name).second) {
            answer.blame.push_back(name);
        }
    };
    for (std::size_t i = 0; i < solution.duals.size(); ++i) {
        if (solution.duals[i] != 0) {
            blame(f.rowNames[i]);
        }
    }
    for (std::size_t j = 0; j < f.lp.cost.size(); ++j) {
        // Column j's coefficient in the combined row, with the sign turned; its sign decides which
        // of the column's bounds enters the gap.
        Rational coefficient = 0;
        for (std::size_t i = 0; i < solution.duals.size(); ++i) {
            coefficient -= solution.duals[i] * f.lp.rows[i][j];
        }
        // The gap takes the least of coefficient * x: the lower bound for a positive one.
        if (coefficient > 0 && f.lp.lower[j] != 0) {
            blame(f.lowerNames[j]);
        } else if (coefficient < 0) {
            blame(f.upperNames[j]);
        }
    }
    return answer;
}

}  // namespace

std::vector<StepLayer> stepModel(const BodyData& data, const std::vector<Rational>& xs, const std::vector<Rational>& rho) {
    std::vector<StepLayer> model;
    for (std::size_t i = 0; i < rho.size(); ++i) {
        // Exact equality decides the merge. Densities 5000, 5000, 3000 on thirds of the radius
        // become two layers, with tops at 2R/3 and R.
        if (!model.empty() && model.back().density == rho[i]) {
            model.back().top = xs[i + 1] * data.radius;
        } else {
            model.push_back({xs[i + 1] * data.radius, rho[i]});
        }
    }
    return model;
}


std::vector<Rational> shellBoundaries(const BodyData& data, const Constraints& constraints) {
    // The set sorts the boundaries and drops exact duplicates, which would otherwise make shells
    // of no volume. Four equal shells and a layer from 0.3 R to R give 0, 1/4, 3/10, 1/2, 3/4, 1:
    // five shells.
    std::set<Rational> xs;
    for (std::size_t i = 0; i <= constraints.shells; ++i) {
        xs.insert(fraction(static_cast<long long>(i), static_cast<long long>(constraints.shells)));
    }
    for (const FixedLayer& layer : constraints.fixed) {
        xs.insert(Rational(layer.inner / data.radius));
        xs.insert(Rational(layer.outer / data.radius));
    }
    return {xs.begin(), xs.end()};
}

std::optional<std::string> fitProblem(const BodyData& data, const Constraints& constraints, const BoundTarget& target) {
    if (!(data.radius > 0) || !(data.meanDensity > 0) || !(data.moi > 0)) {
        return "the radius, the mean density and the moment of inertia factor must be above 0";
    }
    // A sigma below k keeps the lower end of the moment row above 0.
    if (data.moiSigma < 0 || data.moiSigma >= data.moi) {
        return "the moment of inertia's sigma must be 0 or more and below k";
    }
    // The limit counts the equal shells only; each fixed layer can add up to two boundaries more.
    if (constraints.shells < 1 || constraints.shells > kShellLimit) {
        return "--shells must be from 1 to " + std::to_string(kShellLimit);
    }
    if (constraints.rhoMin < 0 || (constraints.rhoMax && *constraints.rhoMax < constraints.rhoMin)) {
        return "--rho-min must be 0 or more, and not above --rho-max";
    }
    if (constraints.fixed.size() > kFixedLimit) {
        return "at most " + std::to_string(kFixedLimit) + " --fix layers";
    }
    for (const FixedLayer& layer : constraints.fixed) {
        if (layer.inner < 0 || layer.outer > data.radius || !(layer.inner < layer.outer)) {
            return "--fix " + layer.text + ": the layer must lie within 0 ... R, its inner radius below its outer";
        }
        if (layer.density < constraints.rhoMin || (constraints.rhoMax && layer.density > *constraints.rhoMax)) {
            return "--fix " + layer.text + ": its density lies outside --rho-min ... --rho-max";
        }
        for (const FixedLayer& other : constraints.fixed) {
            // Strict comparisons let layers touch at a shared radius. Comparing addresses skips
            // only the layer itself, so the same layer given twice is reported as an overlap.
            if (&other != &layer && layer.inner < other.outer && other.inner < layer.outer) {
                return "--fix " + layer.text + " overlaps --fix " + other.text;
            }
        }
    }
    if (target.radius < 0 || target.radius > data.radius) {
        return target.text + ": the radius must lie within 0 ... R";
    }
    return std::nullopt;
}

FitAnswer fitBound(const BodyData& data, const Constraints& constraints, const BoundTarget& target) {
    const std::vector<Rational> xs = shellBoundaries(data, constraints);
    Formulation f = formulate(data, constraints, xs);
    const std::vector<Rational> a = columnsOf(f, functionalOf(data, xs, target));
    FitInterval interval;
    // Both passes share one formulation and differ only in the cost; slack columns cost nothing.
    for (const int sign : {1, -1}) {
        for (std::size_t j = 0; j < f.lp.cost.size(); ++j) {
            f.lp.cost[j] = j < a.size() ? Rational(sign * a[j]) : Rational(0);
        }
        const LpSolution solution = minimise(f.lp);
        if (solution.status != LpStatus::optimal) {
            // Every column is bounded through the mass row, so only infeasibility stops it.
            return infeasibleOf(f, solution);
        }
        (sign > 0 ? interval.lower : interval.upper) = extremeOf(f, data, xs, solution, sign);
    }
    return interval;
}

// `a` needs exactly one entry per shell of shellBoundaries, fixed layers' boundaries included, in
// order from the centre outward.
std::optional<ShellExtreme> functionalExtreme(const BodyData& data, const Constraints& constraints,
                                              const std::vector<Rational>& a, int sign) {
    const std::vector<Rational> xs = shellBoundaries(data, constraints);
    Formulation f = formulate(data, constraints, xs);
    const std::vector<Rational> columns = columnsOf(f, a);
    for (std::size_t j = 0; j < f.lp.cost.size(); ++j) {
        f.lp.cost[j] = j < columns.size() ? Rational(sign * columns[j]) : Rational(0);
    }
    const LpSolution solution = minimise(f.lp);
    if (solution.status != LpStatus::optimal) {
        return std::nullopt;
    }
    return ShellExtreme{extremeOf(f, data, xs, solution, sign), densitiesOf(f, solution.x)};
}

Rational quantityOf(const std::vector<StepLayer>& model, const BodyData& data, const BoundTarget& target) {
    Rational inner = 0;
    Rational mass = 0;
    for (const StepLayer& layer : model) {
        // A radius on a layer's top takes that layer's density, the same choice functionalOf makes
        // at a boundary.
        if (target.quantity == Quantity::density && target.radius <= layer.top) {
            return layer.density;
        }
        const Rational top = std::min(layer.top, target.radius);
        // Layers that start at or beyond the target radius have top <= inner and add no mass.
        if (top > inner) {
            mass += layer.density * (cube(top / data.radius) - cube(inner / data.radius));
        }
        inner = layer.top;
    }
    return target.quantity == Quantity::density ? Rational(0) : Rational(mass / data.meanDensity);
}

// A uniform body of density d gives (d, d), which corresponds to k = 2/5. The layers must be
// listed from the centre outward, since each one starts at the previous top.
std::pair<Rational, Rational> massAndInertiaOf(const std::vector<StepLayer>& model, const BodyData& data) {
    Rational inner = 0;
    std::pair<Rational, Rational> rows{0, 0};
    for (const StepLayer& layer : model) {
        const Rational a = inner / data.radius;
        const Rational b = layer.top / data.radius;
        rows.first += layer.density * (cube(b) - cube(a));
        rows.second += layer.density * (fifth(b) - fifth(a));
        inner = layer.top;
    }
    return rows;
}

}  // namespace pondera::fit
