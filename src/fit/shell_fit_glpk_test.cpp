// The shell programme's bounds against GLPK's exact simplex, run as a separate program on a
// formulation of its own: the densities themselves as columns, monotony as rows between
// neighbours, the rows scaled to integer coefficients. glpsol reports its optimal basis; the
// vertex of that basis is solved here in rationals and must reach our bound exactly. (Its printed
// values are not always that vertex: glpsol 5.0 printed one optimum 1.5e-10 below the true one,
// a point off its own rows, so they are only compared loosely.)
#include "fit/shell_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fit/exact_number.hpp"

namespace pondera::fit {
namespace {

Rational q(const char* text) { return *exactDecimal(text); }

// Exact decimals for the LP file: every value here is a decimal of few digits or an integer.
std::string decimal(const Rational& value) {
    // Finds the least power of ten that the denominator divides. For 1/20 that is 100, with two
    // digits and the scaled value 5.
    Integer scale = 1;
    int digits = 0;
    const Integer den = denominatorOf(value);
    // The cap ends the search for a denominator with a prime factor other than 2 and 5, which no
    // power of ten clears.
    while (scale % den != 0 && digits < 80) {
        scale *= 10;
        ++digits;
    }
    const Integer scaled = numeratorOf(value) * (scale / den);
    std::string text = integerText(abs(scaled));
    if (digits > 0) {
        // Pads with zeros until one digit stands before the point: \"5\" with two digits becomes
        // \"005\" and then \"0.05\", while \"25\" with one digit needs none and becomes \"2.5\".
        text.insert(0, static_cast<std::size_t>(std::max(0, digits + 1 - static_cast<int>(text.size()))), '0');
        const std::size_t point = text.size() - static_cast<std::size_t>(digits);
        text = text.substr(0, point) + "." + text.substr(point);
    }
    return (scaled < 0 ? "-" : "") + text;
}

// One constraint on the densities with either side optional; equal sides make it an equation,
// which is written as a single row.
struct Row {
    std::string name;
    std::vector<Integer> coefficients;
    std::optional<Rational> lower;
    std::optional<Rational> upper;
};

// Column j is the density of shell j + 1 itself, whether or not the model is monotone, unlike the
// steps used by the programme under test.
struct Programme {
    std::vector<Integer> objective;
    Rational objectiveScale = 1;  // the quantity is objective · x / objectiveScale
    std::vector<Row> rows;
    std::vector<Rational> lower;
    std::vector<std::optional<Rational>> upper;
};

struct Case {
    // Becomes part of the temporary file names and of the shell command, so it has to be a plain
    // word and unique among the cases.
    const char* name;
    BodyData data;
    Constraints constraints;
    BoundTarget target;
};

Integer power(std::size_t i, int e) {
    Integer p = 1;
    for (int k = 0; k < e; ++k) {
        p *= static_cast<unsigned long>(i);
    }
    return p;
}

// Uses the equal shells alone and adds no boundaries, so fixed layers and mass fraction radii in
// the cases must fall on multiples of R / n.
Programme programmeOf(const Case& c) {
    const std::size_t n = c.constraints.shells;
    Programme p;
    std::vector<Integer> volume(n);
    std::vector<Integer> inertia(n);
    for (std::size_t i = 1; i <= n; ++i) {
        // Boundaries i / n raised to the third and fifth powers become integers once the mass row
        // is multiplied by n^3 and the moment row by n^5.
        volume[i - 1] = power(i, 3) - power(i - 1, 3);
        inertia[i - 1] = power(i, 5) - power(i - 1, 5);
    }
    const Rational x = c.target.radius / c.data.radius;
    p.objective.assign(n, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        if (c.target.quantity == Quantity::density) {
            // Picks the one shell with (i - 1) / n < x <= i / n, and shell 1 for x = 0. A radius
            // of 3e6 m in a body of 6371e3 m with 40 shells gives 40 x = 18.8, so shell 19.
            if (x <= fraction(i, n) && (i == 1 || x > fraction(i - 1, n))) {
                p.objective[i - 1] = 1;
            }
        } else if (fraction(i, n) <= x) {
            // Whole shells up to x. With 22 of 40 shells the volumes add up to 22^3 = 10648, and a
            // uniform body gives 10648 / 64000 = 0.166375, which is 0.55^3.
            p.objective[i - 1] = volume[i - 1];
        }
    }
    const Integer n3 = power(n, 3);
    const Rational inertiaScale = fraction(5, 2) * c.data.meanDensity * power(n, 5);
    if (c.target.quantity == Quantity::massFraction) {
        // Removes both the n^3 in the volumes and the mean density, leaving a fraction of the
        // whole mass.
        p.objectiveScale = c.data.meanDensity * n3;
    }
    p.rows.push_back({"mass", volume, Rational(c.data.meanDensity * n3), Rational(c.data.meanDensity * n3)});
    // With sigma 0 both sides are equal and the row becomes an equation; otherwise it is a range,
    // where the programme under test has a slack column.
    p.rows.push_back({"moi", inertia, Rational(inertiaScale * (c.data.moi - c.data.moiSigma)),
                      Rational(inertiaScale * (c.data.moi + c.data.moiSigma))});
    if (c.constraints.monotone) {
        for (std::size_t i = 1; i < n; ++i) {
            std::vector<Integer> step(n, 0);
            // r_i - r_(i+1) >= 0: no shell is less dense than the next one out.
            step[i - 1] = 1;
            step[i] = -1;
            p.rows.push_back({"down" + std::to_string(i), step, Rational(0), std::nullopt});
        }
    }
    for (std::size_t i = 1; i <= n; ++i) {
        const Rational top = fraction(i, n) * c.data.radius;
        const FixedLayer* fixed = nullptr;
        for (const FixedLayer& layer : c.constraints.fixed) {
            // Tested by the shell's top alone, open at the inner end: a shell whose top is the
            // layer's inner radius lies below the layer.
            if (top <= layer.outer && top > layer.inner) {
                fixed = &layer;
            }
        }
        p.lower.push_back(fixed ? fixed->density : c.constraints.rhoMin);
        p.upper.push_back(fixed ? std::optional<Rational>(fixed->density) : c.constraints.rhoMax);
    }
    return p;
}

// glpsol numbers the columns in the order they first appear: the objective names every one.
std::string terms(const std::vector<Integer>& coefficients, bool all = false) {
    std::string text;
    for (std::size_t j = 0; j < coefficients.size(); ++j) {
        if (all || coefficients[j] != 0) {
            text += (coefficients[j] < 0 ? " - " : " + ") + integerText(abs(coefficients[j])) + " r" +
                    std::to_string(j + 1);
        }
    }
    return text;
}

// Row order and the splitting of two-sided rows must match writtenRows, because the solution file
// refers to rows by number and not by name.
std::string lpText(const Programme& p, int sign) {
    std::ostringstream lp;
    lp << (sign > 0 ? "Minimize\n obj:" : "Maximize\n obj:") << terms(p.objective, true) << "\nSubject To\n";
    for (const Row& row : p.rows) {
        if (row.lower && row.upper && *row.lower == *row.upper) {
            lp << " " << row.name << ":" << terms(row.coefficients) << " = " << decimal(*row.lower) << "\n";
            continue;
        }
        if (row.lower) {
            lp << " " << row.name << ":" << terms(row.coefficients) << " >= " << decimal(*row.lower) << "\n";
        }
        if (row.upper) {
            lp << " " << row.name << "_top:" << terms(row.coefficients) << " <= " << decimal(*row.upper) << "\n";
        }
    }
    lp << "Bounds\n";
    for (std::size_t j = 0; j < p.lower.size(); ++j) {
        // The lower bound is written for every column, and leaving out the upper one means
        // unbounded above.
        lp << " " << decimal(p.lower[j]) << " <= r" << j + 1;
        if (p.upper[j]) {
            lp << " <= " << decimal(*p.upper[j]);
        }
        lp << "\n";
    }
    lp << "End\n";
    return lp.str();
}

// The rows glpsol wrote, in order: a row with two sides was written as two.
struct WrittenRow {
    // Points into the Programme's rows, so the Programme has to outlive the list.
    const Row* row;
    bool upperSide;
};

// Repeats lpText's conditions in the same order, so that entry i is the row glpsol numbers i + 1.
std::vector<WrittenRow> writtenRows(const Programme& p) {
    std::vector<WrittenRow> rows;
    for (const Row& row : p.rows) {
        if (row.lower && row.upper && *row.lower == *row.upper) {
            rows.push_back({&row, false});
            continue;
        }
        if (row.lower) {
            rows.push_back({&row, false});
        }
        if (row.upper) {
            rows.push_back({&row, true});
        }
    }
    return rows;
}

// Solves m equations in m unknowns exactly (Gauss-Jordan); false when singular.
bool solve(std::vector<std::vector<Rational>>& a, std::vector<Rational>& b) {
    const std::size_t m = b.size();
    for (std::size_t col = 0; col < m; ++col) {
        std::size_t pivot = col;
        // Any nonzero pivot will do, since rationals lose nothing to rounding and there is no
        // reason to look for the largest.
        while (pivot < m && a[pivot][col] == 0) {
            ++pivot;
        }
        if (pivot == m) {
            return false;
        }
        std::swap(a[pivot], a[col]);
        std::swap(b[pivot], b[col]);
        for (std::size_t r = 0; r < m; ++r) {
            if (r == col || a[r][col] == 0) {
                continue;
            }
            const Rational factor = a[r][col] / a[col][col];
            // Columns left of col are already 0 in the pivot row, so the subtraction can start at
            // col.
            for (std::size_t k = col; k < m; ++k) {
                a[r][k] -= factor * a[col][k];
            }
            b[r] -= factor * b[col];
        }
    }
    for (std::size_t r = 0; r < m; ++r) {
        b[r] /= a[r][r];
    }
    return true;
}

struct GlpkAnswer {
    double printed = 0;    // the optimum as glpsol printed it
    Rational vertex = 0;  // the quantity at the vertex of its final basis, exactly
};

// The least (sign 1) or greatest (-1) of the target by glpsol --exact.
GlpkAnswer glpkBound(const Case& c, int sign) {
    const Programme p = programmeOf(c);
    // The process id keeps test runs in parallel apart, and the suffix separates the two
    // directions of one case.
    const std::string base = std::string(::testing::TempDir()) + "fit_" + std::to_string(getpid()) + "_" + c.name + (sign > 0 ? "_min" : "_max");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before glpsol opens it.
    std::ofstream(base + ".lp") << lpText(p, sign);
    const std::string command =
        std::string(PONDERA_GLPSOL) + " --lp " + base + ".lp --exact -w " + base + ".sol >" + base + ".log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<WrittenRow> rows = writtenRows(p);
    const std::size_t n = p.lower.size();
    std::vector<char> rowStatus(rows.size(), '?');
    std::vector<char> columnStatus(n, '?');
    GlpkAnswer answer;
    std::ifstream solution(base + ".sol");
    for (std::string line; std::getline(solution, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        // The solution line gives the sizes, the primal and dual status and then the objective;
        // \"f\" as the primal status means feasible.
        if (kind == "s") {
            std::string bas, m, columns, primal, dual;
            fields >> bas >> m >> columns >> primal >> dual >> answer.printed;
            EXPECT_EQ(primal, "f") << c.name;
        } else if (kind == "i" || kind == "j") {
            std::size_t index = 0;
            std::string status;
            fields >> index >> status;
            auto& statuses = kind == "i" ? rowStatus : columnStatus;
            if (index >= 1 && index <= statuses.size() && !status.empty()) {
                // glpsol counts rows and columns from 1. Only the first letter of the status is
                // kept: b for basic, u for at the upper bound.
                statuses[index - 1] = status[0];
            }
        }
    }
    // The file's objective has integer coefficients, so its optimum is still multiplied by
    // objectiveScale.
    answer.printed /= nearestDouble(p.objectiveScale);
    // The files stay on disk after a failure so that the run can be examined. HasFailure covers
    // the whole test, so a failure in an earlier case keeps the later files too.
    if (!::testing::Test::HasFailure()) {
        for (const char* extension : {".lp", ".sol", ".log"}) {
            std::remove((base + extension).c_str());
        }
    }
    // Nonbasic columns at their bounds, active rows at theirs, the basic columns solved for.
    std::vector<Rational> x(n);
    std::vector<std::size_t> basic;
    for (std::size_t j = 0; j < n; ++j) {
        if (columnStatus[j] == 'b') {
            basic.push_back(j);
        } else {
            // A column that is neither basic nor at its upper bound is placed at its lower one,
            // which also suits fixed columns, whose bounds are equal.
            x[j] = columnStatus[j] == 'u' ? *p.upper[j] : p.lower[j];
        }
    }
    std::vector<std::vector<Rational>> a;
    std::vector<Rational> b;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A basic row is not held at a side, so it gives no equation.
        if (rowStatus[i] == 'b') {
            continue;
        }
        const Row& row = *rows[i].row;
        // A range was written as two rows, and upperSide tells which side this one holds.
        Rational rhs = rows[i].upperSide ? *row.upper : *row.lower;
        std::vector<Rational> coefficients;
        for (std::size_t j = 0; j < n; ++j) {
            rhs -= row.coefficients[j] * x[j];  // the basic columns' x are still 0
        }
        for (std::size_t j : basic) {
            coefficients.emplace_back(row.coefficients[j]);
        }
        a.push_back(std::move(coefficients));
        b.push_back(rhs);
    }
    // A basis has as many members as there are rows. With m rows and k basic columns, m - k rows
    // are basic and the other k are active, which gives k equations in k unknowns.
    EXPECT_EQ(a.size(), basic.size()) << c.name;
    if (a.size() != basic.size() || !solve(a, b)) {
        ADD_FAILURE() << "glpsol's basis is not square or singular: " << base;
        return answer;
    }
    for (std::size_t k = 0; k < basic.size(); ++k) {
        x[basic[k]] = b[k];
    }
    // The objective is evaluated from the exact vertex, not from the printed optimum.
    for (std::size_t j = 0; j < n; ++j) {
        answer.vertex += p.objective[j] * x[j];
    }
    answer.vertex /= p.objectiveScale;
    return answer;
}

// A null rhoMax leaves the densities without an upper limit.
Constraints constraints(std::size_t shells, bool monotone, const char* rhoMin, const char* rhoMax) {
    Constraints c;
    c.shells = shells;
    c.monotone = monotone;
    c.rhoMin = q(rhoMin);
    if (rhoMax) {
        c.rhoMax = q(rhoMax);
    }
    return c;
}

TEST(ShellFitAgainstGlpk, BoundsAgree) {
    const BodyData earth{q("6371e3"), q("5513.4"), q("0.3307"), 0};
    const BodyData moon{q("1737.4e3"), q("3344"), q("0.3929"), q("0.0009")};
    const BodyData mars{q("3389.5e3"), q("3934.1"), q("0.3644"), q("0.0005")};
    Constraints marsCrust = constraints(50, true, "2500", "8000");
    // 3321.71 / 3389.5 is exactly 49/50, so the crust is the last of the 50 shells and adds no
    // boundary to the equal ones.
    marsCrust.fixed.push_back({q("3321.71e3"), mars.radius, q("2900"), "crust"});  // the outer shell
    const Case cases[] = {
        {"earth_core_mass", earth, constraints(40, true, "0", "13100"),
         {Quantity::massFraction, q("3504.05e3"), "mass_fraction"}},  // 22/40 of R
        {"earth_centre", earth, constraints(40, true, "0", nullptr), {Quantity::density, 0, "rho"}},
        {"earth_free_mid", earth, constraints(40, false, "1000", "14000"), {Quantity::density, q("3e6"), "rho"}},
        {"moon_centre", moon, constraints(30, true, "2500", nullptr), {Quantity::density, 0, "rho"}},
        {"moon_top", moon, constraints(30, true, "0", "8000"), {Quantity::density, moon.radius, "rho"}},
        {"mars_crust_core", mars, marsCrust, {Quantity::massFraction, q("1830.33e3"), "mass_fraction"}},
        {"mars_free", mars, constraints(50, false, "2500", "8000"), {Quantity::density, q("1e6"), "rho"}},
    };
    for (const Case& c : cases) {
        // A case that fitProblem rejects would not be a valid input for fitBound, so the test
        // stops here.
        ASSERT_FALSE(fitProblem(c.data, c.constraints, c.target)) << c.name;
        const auto answer = fitBound(c.data, c.constraints, c.target);
        ASSERT_TRUE(std::holds_alternative<FitInterval>(answer)) << c.name;
        const auto& interval = std::get<FitInterval>(answer);
        EXPECT_TRUE(interval.lower.certificate.checked) << c.name;
        EXPECT_TRUE(interval.upper.certificate.checked) << c.name;
        const GlpkAnswer least = glpkBound(c, 1);
        const GlpkAnswer greatest = glpkBound(c, -1);
        // Values are compared, not densities: several vertices may share the optimum, but the
        // optimum itself is unique, so exact equality can be asked for.
        EXPECT_EQ(least.vertex, interval.lower.value) << c.name;
        EXPECT_EQ(greatest.vertex, interval.upper.value) << c.name;
        const double lower = nearestDouble(interval.lower.value);
        const double upper = nearestDouble(interval.upper.value);
        EXPECT_NEAR(least.printed, lower, 1e-9 * std::abs(lower)) << c.name;
        EXPECT_NEAR(greatest.printed, upper, 1e-9 * std::abs(upper)) << c.name;
    }
}

}  // namespace
}  // namespace pondera::fit
