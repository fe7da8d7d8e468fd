// The shell programme: its extremes against closed forms, every certificate rechecked, each
// extreme model meeting the data exactly, and infeasible data named by what makes them so.
#include "fit/shell_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "fit/exact_number.hpp"
#include "fit/layer_family.hpp"

namespace pondera::fit {
namespace {

// Checks fitBound in exact rational arithmetic, so doubles appear only where closeness to a closed
// form is measured. Each solving case builds a BodyData from decimal text, sets Constraints and
// asks for one target; the answer holds either a FitInterval, whose ends expectProven can recheck,
// or an Infeasible with a proof of its own. The text must parse, since q dereferences the result
// at once. The last case does not solve and asks fitProblem alone.
Rational q(const char* text) { return *exactDecimal(text); }

BodyData body(const char* radius, const char* meanDensity, const char* moi, const char* sigma = "0") {
    return {q(radius), q(meanDensity), q(moi), q(sigma)};
}

BoundTarget density(const Rational& radius) { return {Quantity::density, radius, "rho"}; }
BoundTarget massFraction(const Rational& radius) { return {Quantity::massFraction, radius, "mass_fraction"}; }

// Meets the value from both sides: the certificate proves that nothing lies beyond it, and the
// model, evaluated afresh through quantityOf and massAndInertiaOf, shows that it is reached.
void expectProven(const BodyData& data, const BoundTarget& target, const Extreme& extreme) {
    EXPECT_TRUE(extreme.certificate.checked);
    EXPECT_EQ(extreme.certificate.proven, extreme.value);
    EXPECT_EQ(quantityOf(extreme.model, data, target), extreme.value);
    const auto [mass, inertia] = massAndInertiaOf(extreme.model, data);
    EXPECT_EQ(mass, data.meanDensity);
    // With a sigma above 0 the fitted inertia may differ from the central moi, so equality is
    // asked only at 0.
    if (data.moiSigma == 0) {
        // The inertia is scaled so that a uniform body gives its mean density: k = 0.4 makes 5/2 *
        // 0.4 = 1.
        EXPECT_EQ(inertia, fraction(5, 2) * data.moi * data.meanDensity);
    }
    EXPECT_EQ(extreme.model.back().top, data.radius);
}

TEST(ShellFit, CentralDensityOfAMonotoneBodyIsLeastForTheUniformInnerSphere) {
    // 5k/2 = (3/4)^2: the sphere of the closed form ends on a shell boundary, so the programme
    // reaches the closed form exactly.
    const BodyData data = body("1", "1000", "0.225");
    Constraints constraints;
    // Eight shells put a boundary at 6/8 = 3/4 of the radius, where 5/2 * 0.225 = 0.5625 = (3/4)^2
    // needs it; a count not divisible by 4 would miss it.
    constraints.shells = 8;
    constraints.monotone = true;
    const auto answer = fitBound(data, constraints, density(0));
    const auto& interval = std::get<FitInterval>(answer);
    // All the mass lies in that inner sphere: 1000 / (3/4)^3 = 64000/27, about 2370.4.
    EXPECT_EQ(interval.lower.value, fraction(64000, 27));
    EXPECT_DOUBLE_EQ(nearestDouble(interval.lower.value), leastGreatestDensity(1000, 0.225));
    expectProven(data, density(0), interval.lower);
    expectProven(data, density(0), interval.upper);
}

TEST(ShellFit, ExtremesApproachTheClosedFormsFromTheRightSide) {
    const struct {
        const char* meanDensity;
        const char* moi;
    } bodies[] = {{"5513.4", "0.3307"}, {"3934.1", "0.3644"}, {"1942.1", "0.3115"}, {"3344", "0.3929"}};
    for (const auto& b : bodies) {
        const BodyData data = body("1000", b.meanDensity, b.moi);
        Constraints constraints;
        constraints.shells = 160;
        constraints.monotone = true;
        // Holds the interval by value, because a reference into the temporary returned by fitBound
        // would dangle after this statement.
        const FitInterval centre = std::get<FitInterval>(fitBound(data, constraints, density(0)));
        const FitInterval top = std::get<FitInterval>(fitBound(data, constraints, density(data.radius)));
        const double least = leastGreatestDensity(nearestDouble(data.meanDensity), nearestDouble(data.moi));
        const Rational limit = monotoneTopDensityLimit(data.meanDensity, data.moi);
        // Shell models are only some of the monotone profiles, so their least centre cannot
        // undercut the closed form; the 1e-12 allows for rounding in the doubles.
        EXPECT_GE(nearestDouble(centre.lower.value), least * (1 - 1e-12)) << b.moi;
        EXPECT_LT(nearestDouble(centre.lower.value), least * 1.01) << b.moi;
        EXPECT_LT(top.upper.value, limit) << b.moi;
        EXPECT_GT(nearestDouble(top.upper.value), nearestDouble(limit) * 0.99) << b.moi;
        for (const Extreme* e : {&centre.lower, &centre.upper}) {
            expectProven(data, density(0), *e);
        }
        for (const Extreme* e : {&top.lower, &top.upper}) {
            expectProven(data, density(data.radius), *e);
        }
    }
}

TEST(ShellFit, TheCertificateProvesTheBoundByItself) {
    // rho(0) of a monotone body is the sum of its steps t_j >= 0 (the step down at x_j = j / n),
    // and the rows are sum_j t_j x_j^3 = mean and sum_j t_j x_j^5 = (5/2) k mean. If
    // 1 - y_mass x_j^3 - y_moi x_j^5 >= 0 for every j, then
    // rho(0) >= y_mass mean + y_moi (5/2) k mean for every profile that fits.
    const BodyData data = body("3389.5e3", "3934.1", "0.3644");
    Constraints constraints;
    constraints.shells = 8;
    constraints.monotone = true;
    const FitInterval interval = std::get<FitInterval>(fitBound(data, constraints, density(0)));
    const auto& y = interval.lower.certificate.multipliers;
    ASSERT_EQ(y.size(), 2u);
    EXPECT_EQ(y[0].constraint, "mass");
    EXPECT_EQ(y[1].constraint, "moi");
    // j = 8 is the surface, x = 1, where the profile steps down to 0; a step at the centre would
    // hold no mass, so j starts at 1.
    for (unsigned long j = 1; j <= 8; ++j) {
        const Rational x = fraction(static_cast<long long>(j), 8);
        EXPECT_GE(1 - y[0].value * x * x * x - y[1].value * x * x * x * x * x, 0) << j;
    }
    const Rational inertia = fraction(5, 2) * data.moi * data.meanDensity;
    // With the signs checked above, this makes the right-hand side of the inequality equal to the
    // reported minimum, so no smaller centre fits.
    EXPECT_EQ(y[0].value * data.meanDensity + y[1].value * inertia, interval.lower.value);
}

TEST(ShellFit, EveryConstraintTogetherStillProvesBothEnds) {
    const BodyData data = body("3389.5e3", "3934.1", "0.3644", "0.0005");
    Constraints constraints;
    constraints.shells = 40;
    constraints.monotone = true;
    constraints.rhoMin = 2900;
    constraints.rhoMax = q("8000");
    // The layer is 50 km deep, less than an even fortieth of the radius (84737.5 m), so its bottom
    // falls between even shell boundaries, as do the two inner target radii below.
    constraints.fixed.push_back({q("3339.5e3"), data.radius, q("2900"), "3339.5e3-3389.5e3:2900"});
    for (const BoundTarget& target : {density(0), density(q("1700e3")), massFraction(q("1830e3"))}) {
        for (const bool monotone : {true, false}) {
            constraints.monotone = monotone;
            const auto answer = fitBound(data, constraints, target);
            ASSERT_TRUE(std::holds_alternative<FitInterval>(answer));
            const auto& interval = std::get<FitInterval>(answer);
            EXPECT_LT(interval.lower.value, interval.upper.value);
            expectProven(data, target, interval.lower);
            expectProven(data, target, interval.upper);
            EXPECT_EQ(interval.lower.model.back().density, 2900);
        }
    }
}

TEST(ShellFit, InfeasibleDataNameTheConstraintsThatClash) {
    const BodyData data = body("6371e3", "5513.4", "0.3307");
    Constraints constraints;
    constraints.shells = 20;
    constraints.monotone = true;
    constraints.rhoMax = q("5000");  // below the mean density
    const auto answer = fitBound(data, constraints, density(0));
    ASSERT_TRUE(std::holds_alternative<Infeasible>(answer));
    const auto& infeasible = std::get<Infeasible>(answer);
    EXPECT_TRUE(infeasible.checked);
    // No shell may exceed 5000, so the mean cannot reach 5513.4; a gap above 0 is the proof of
    // that.
    EXPECT_GT(infeasible.gap, 0);
    EXPECT_NE(std::find(infeasible.blame.begin(), infeasible.blame.end(), "rho_max"), infeasible.blame.end());
    EXPECT_NE(std::find(infeasible.blame.begin(), infeasible.blame.end(), "mass"), infeasible.blame.end());

    Constraints uniform;
    uniform.shells = 10;
    uniform.rhoMax = q("5513.4");  // only the uniform body has this mass, and its k is 0.4
    const Infeasible uniformAnswer = std::get<Infeasible>(fitBound(data, uniform, density(0)));
    EXPECT_TRUE(uniformAnswer.checked);
}

TEST(ShellFit, ProblemsAreToldBeforeSolving) {
    const BodyData data = body("1000", "5000", "0.33");
    Constraints constraints;
    // The two ranges overlap from 500 to 600, which is refused even though their densities agree.
    constraints.fixed = {{q("0"), q("600"), q("9000"), "0-600:9000"}, {q("500"), q("700"), q("9000"), "500-700:9000"}};
    EXPECT_TRUE(fitProblem(data, constraints, density(0)));
    constraints.fixed.pop_back();
    EXPECT_FALSE(fitProblem(data, constraints, density(0)));
    EXPECT_TRUE(fitProblem(data, constraints, density(q("1000.5"))));
    // The sigma of 0.5 is larger than the moi of 0.33 itself; the fixed range left in place was
    // accepted above, so it is not the cause.
    EXPECT_TRUE(fitProblem(body("1000", "5000", "0.33", "0.5"), constraints, density(0)));
}

}  // namespace
}  // namespace pondera::fit
