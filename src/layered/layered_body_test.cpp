// The exact body against an independent computation in 256-bit MPFR: the textbook antiderivatives
// of each layer's monomials (1/r and log terms included), whose cancellations that precision
// absorbs, rather than the positive-term rules the product uses.
#include "layered/layered_body.hpp"
#include "decimal/conversion.hpp"
#include "layered/editions.hpp"
#include "layered/model_file.hpp"
#include "testing/layered_earth.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pondera::layered {
namespace {

// Relative, and loose enough for the rounding of the textbook formulas written in plain doubles
// further down. Tests that claim the last digits set their own bound of 1e-15 instead of using
// this one.
constexpr double kTolerance = 1e-12;

// A 256-bit number with value semantics: each object owns one mpfr_t. The other constructors
// delegate to the default one, so the value is initialised before it is set and the destructor has
// exactly one thing to clear. There is no move, so returning or storing one may copy the digits
// but cannot share them.
class Big {
public:
    Big() {
        mpfr_init2(value_, 256);
        // MPFR initialises a value to NaN, not 0. The oracle's sums (mass, energy, inertia) start
        // from default-constructed values and would stay NaN without this.
        mpfr_set_zero(value_, 1);
    }
    // Exact, since a double's 53 bits fit in 256. It is implicit so that radii, densities and
    // literals can stand in the formulas as they are; a quotient of two literals must still wrap
    // one of them, or it is rounded as a double first.
    Big(double x) : Big() { mpfr_set_d(value_, x, MPFR_RNDN); }  // NOLINT: mixes with doubles
    Big(const Big& other) : Big() { mpfr_set(value_, other.value_, MPFR_RNDN); }
    Big& operator=(const Big& other) {
        mpfr_set(value_, other.value_, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(value_); }

    friend Big operator+(const Big& a, const Big& b) { return apply(mpfr_add, a, b); }
    friend Big operator-(const Big& a, const Big& b) { return apply(mpfr_sub, a, b); }
    friend Big operator*(const Big& a, const Big& b) { return apply(mpfr_mul, a, b); }
    friend Big operator/(const Big& a, const Big& b) { return apply(mpfr_div, a, b); }
    friend Big log(const Big& a) {
        Big result;
        mpfr_log(result.value_, a.value_, MPFR_RNDN);
        return result;
    }
    friend Big pow(const Big& a, int n) {
        Big result;
        mpfr_pow_si(result.value_, a.value_, n, MPFR_RNDN);
        return result;
    }
    static Big pi() {
        Big result;
        mpfr_const_pi(result.value_, MPFR_RNDN);
        return result;
    }
    // The one place where precision is given up: a single rounding to the nearest double. Calling
    // it on a layer's radius loses nothing, as that value came from a double.
    double toDouble() const { return mpfr_get_d(value_, MPFR_RNDN); }

private:
    // Takes the MPFR function itself: add, sub, mul and div share the signature (result, a, b,
    // rounding), so one body serves all four operators. The result is a fresh object, and the
    // operands are left untouched.
    template <class Op>
    static Big apply(Op op, const Big& a, const Big& b) {
        Big result;
        op(result.value_, a.value_, b.value_, MPFR_RNDN);
        return result;
    }
    mpfr_t value_;
};

// The same layers as the product's (a repeated radius is a jump, the first and last densities
// reach to the centre and the surface), each rho = c0 + c1 r + c2 r^2 + ... with its coefficients
// in r, integrated term by term.
struct Oracle {
    // Radii a to b, with the density's coefficients c in powers of r in metres, not of r / scale.
    // massBelow is only a placeholder 0 until integrate() has passed the layer, and k() must not
    // be used before then.
    struct Layer {
        Big a, b;
        std::vector<Big> c;
        Big massBelow;
    };
    std::vector<Layer> layers;
    Big g, radius, mass, energy, inertia, pressure;
    std::vector<Big> pressureAbove;  // over G, from each layer's top to R

    // Turns table rows into linear layers. The rows must be in ascending order and at least one
    // must be given, since both ends of the list are read. A table {1e5, 8000}, {5e6, 3000} with R
    // = 6.371e6 gains a row at 0 and one at R, and so makes three layers, the first and last of
    // constant density.
    Oracle(const std::vector<TableEntry>& entries, double bodyRadius, double gravConstant)
        : g(gravConstant), radius(bodyRadius) {
        std::vector<TableEntry> points = entries;
        if (points.front().radius > 0.0) {
            points.insert(points.begin(), {0.0, points.front().density});
        }
        if (points.back().radius < bodyRadius) {
            points.push_back({bodyRadius, points.back().density});
        }
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            // Two rows at the same radius make no layer: its width would be 0 and the slope below
            // a division by zero. The jump survives in the neighbours, one ending at the first
            // row's density and the next starting at the second's.
            if (points[i].radius < points[i + 1].radius) {
                const Big a = points[i].radius;
                const Big b = points[i + 1].radius;
                // The difference is taken in 256 bits, not in doubles. For rows {2e6, 3000}, {5e6,
                // 2000} the slope is -1000 / 3e6 = -1/3000, and the constant term below, 3000 +
                // 2e6 / 3000 = 3666.67, is the line carried back to r = 0, not a density found in
                // the layer.
                const Big c1 = (Big(points[i + 1].density) - Big(points[i].density)) / (b - a);
                layers.push_back({a, b, {Big(points[i].density) - c1 * a, c1}, 0.0});
            }
        }
        integrate();
    }

    Oracle(const std::vector<PolynomialLayer>& model, double scale, double gravConstant)
        : g(gravConstant), radius(model.back().top) {
        Big below = 0.0;
        for (const PolynomialLayer& layer : model) {
            std::vector<Big> c;
            for (std::size_t i = 0; i < layer.density.size(); ++i) {
                // From powers of x = r / scale to powers of r: the coefficient of x^i is divided
                // by scale^i. With scale 4e6, the density 4000 + 1000 x has c1 = 1000 / 4e6 =
                // 2.5e-4 per metre.
                c.push_back(Big(layer.density[i]) / pow(Big(scale), static_cast<int>(i)));
            }
            layers.push_back({below, layer.top, c, 0.0});
            below = layer.top;
        }
        integrate();
    }

    // The power n - 1 = -1 has no power as its antiderivative, hence the logarithm, which needs a
    // > 0. Callers that can reach n = 0 must keep out the layer that starts at the centre.
    static Big span(const Layer& l, int n) {  // the integral of r^(n-1) over the layer
        if (n == 0) {
            return log(l.b / l.a);
        }
        return (pow(l.b, n) - pow(l.a, n)) / Big(n);
    }
    // m(r) = k + sum of alpha_i r^(i+3) on the layer.
    static Big alpha(const Layer& l, std::size_t i) { return Big(4.0) * Big::pi() * l.c[i] / Big(i + 3.0); }
    // The constant that makes m(a) equal massBelow: the mass below less what this layer's density
    // would hold if it reached down to the centre. Over a denser core it is positive, over a
    // lighter one negative. In the first layer a and massBelow are 0, so it is 0.
    static Big k(const Layer& l) {
        Big k = l.massBelow;
        for (std::size_t i = 0; i < l.c.size(); ++i) {
            k = k - alpha(l, i) * pow(l.a, static_cast<int>(i) + 3);
        }
        return k;
    }

    // The integral over the layer of rho m / r^2 (over G), and of m r rho and r^4 rho.
    static Big layerPressure(const Layer& l) {
        // With m = k + sum of alpha_i r^(i+3), the integrand rho m / r^2 splits into k c_j r^(j-2)
        // and alpha_i c_j r^(i+j+1). Their integrals are span(j - 1) and span(i + j + 2), as span
        // takes the power plus one.
        const Big kl = k(l);
        Big sum = 0.0;
        for (std::size_t j = 0; j < l.c.size(); ++j) {
            const int jj = static_cast<int>(j);
            // At the centre k is 0 but 1 / a and log(b / a) are infinite, and their product would
            // be NaN. The term vanishes there, so it is left out.
            if (l.a.toDouble() > 0.0) {
                // For j = 0 the integral of r^-2 is 1/a - 1/b; for j = 1 it is the logarithm that
                // span gives at n = 0; from j = 2 on it is an ordinary power.
                sum = sum + kl * l.c[j] * (jj == 0 ? Big(1.0) / l.a - Big(1.0) / l.b : span(l, jj - 1));
            }
            for (std::size_t i = 0; i < l.c.size(); ++i) {
                sum = sum + alpha(l, i) * l.c[j] * span(l, static_cast<int>(i) + jj + 2);
            }
        }
        return sum;
    }
    static Big layerEnergy(const Layer& l) {
        // The integrand m r rho splits into k c_j r^(j+1) and alpha_i c_j r^(i+j+4), hence span(j
        // + 2) and span(i + j + 5). No negative power arises, so the layer at the centre needs no
        // special case here.
        const Big kl = k(l);
        Big sum = 0.0;
        for (std::size_t j = 0; j < l.c.size(); ++j) {
            const int jj = static_cast<int>(j);
            sum = sum + kl * l.c[j] * span(l, jj + 2);
            for (std::size_t i = 0; i < l.c.size(); ++i) {
                sum = sum + alpha(l, i) * l.c[j] * span(l, static_cast<int>(i) + jj + 5);
            }
        }
        return sum;
    }

    // Two passes in opposite directions, run once at the end of either constructor. The mass
    // builds up from the centre outward and the pressure from the surface inward, and the second
    // pass needs the massBelow that the first has set in all the layers.
    void integrate() {
        for (Layer& l : layers) {
            // Must come before this layer's own mass is added and before layerEnergy(), which
            // reads massBelow through k().
            l.massBelow = mass;
            for (std::size_t i = 0; i < l.c.size(); ++i) {
                const int n = static_cast<int>(i) + 3;
                mass = mass + alpha(l, i) * (pow(l.b, n) - pow(l.a, n));
                // The inertia integrates r^4 rho, so the term c_i r^(i+4) needs span(i + 5), which
                // is n + 2 with n = i + 3.
                inertia = inertia + l.c[i] * span(l, n + 2);
            }
            energy = energy + layerEnergy(l);
        }
        pressureAbove.assign(layers.size(), 0.0);
        Big above = 0.0;
        for (std::size_t n = layers.size(); n-- > 0;) {
            // Stored before this layer's share is added, so the outermost layer gets 0 and a
            // layer's value excludes itself. What has gathered after the innermost layer is the
            // pressure at the centre, over G.
            pressureAbove[n] = above;
            above = above + layerPressure(layers[n]);
        }
        pressure = g * above;
        // Until here the energy is the bare integral of m r rho, and the inertia below that of r^4
        // rho. A uniform body checks the second factor: 8 pi / 3 times rho R^5 / 5 is 0.4 times
        // (4/3) pi rho R^3 times R^2.
        energy = Big(0.0) - Big(4.0) * Big::pi() * g * energy;
        inertia = Big(8.0) * Big::pi() / Big(3.0) * inertia;
    }

    // At r: the layer holding it (the inner one at a top) cut there.
    RadialPoint at(double r) const {
        std::size_t n = 0;
        // The strict comparison leaves r on a layer's top in that inner layer. The last layer is
        // not checked, so r must not exceed R: beyond it the last polynomial would simply be
        // carried on.
        while (n + 1 < layers.size() && layers[n].b.toDouble() < r) {
            ++n;
        }
        Big density = 0.0;
        for (std::size_t i = layers[n].c.size(); i-- > 0;) {
            density = density * Big(r) + layers[n].c[i];
        }
        Big m = k(layers[n]);
        for (std::size_t i = 0; i < layers[n].c.size(); ++i) {
            m = m + alpha(layers[n], i) * pow(Big(r), static_cast<int>(i) + 3);
        }
        // A copy of the layer that starts at r instead of a. Start and massBelow must change
        // together: both lie on the same m(r), so k() comes out unchanged and layerPressure()
        // integrates from r to the layer's top.
        Layer above = layers[n];
        above.a = r;
        above.massBelow = m;
        const Big inLayer = r < layers[n].b.toDouble() ? layerPressure(above) : Big(0.0);
        const Big p = g * (inLayer + pressureAbove[n]);
        // At r = 0 the acceleration is 0 / 0 and comes out NaN, so callers must not compare it
        // there. The other fields hold at the centre too.
        return {r, density.toDouble(), m.toDouble(), (g * m / (Big(r) * Big(r))).toDouble(), p.toDouble()};
    }
};

void expectClose(double actual, double expected, const char* what) {
    // Equality is tested first, so that an expected 0 met exactly passes without 0 / 0. An
    // expected 0 that is missed gives an infinite error, and a NaN fails the comparison below, so
    // both are reported.
    const double relative = expected == actual ? 0.0 : std::fabs(actual - expected) / std::fabs(expected);
    EXPECT_LT(relative, kTolerance) << what << ": " << actual << " against " << expected;
}

void expectSummary(const Summary& s, const Oracle& oracle) {
    const Big r = oracle.radius;
    // The derived quantities are formed in 256 bits and rounded once, at the comparison. Built
    // from the rounded mass and radius they could underflow on the way: for density 1 and R =
    // 1e-80, M R^2 is about 4e-400 while the ratio I / (M R^2) is still 0.4.
    const Big volume = Big(4.0) * Big::pi() / Big(3.0) * pow(r, 3);
    expectClose(s.volume, volume.toDouble(), "V");
    expectClose(s.mass, oracle.mass.toDouble(), "M");
    expectClose(s.meanDensity, (oracle.mass / volume).toDouble(), "mean density");
    expectClose(s.surfaceAccel, (oracle.g * oracle.mass / pow(r, 2)).toDouble(), "g(R)");
    expectClose(s.potentialEnergy, oracle.energy.toDouble(), "E");
    expectClose(s.centralPressure, oracle.pressure.toDouble(), "P(0)");
    expectClose(s.momentOfInertiaFactor, (oracle.inertia / (oracle.mass * pow(r, 2))).toDouble(), "I/MR^2");
}

// The density, m, g and P at each radius; `radii` as fractions of R.
void expectPoints(const LayeredBody& body, const Oracle& oracle, const std::vector<double>& fractions) {
    const double radius = oracle.radius.toDouble();
    for (double f : fractions) {
        // The product may be rounded, but body and oracle are both given the same double, so this
        // adds no difference between them.
        const double r = f * radius;
        SCOPED_TRACE(r);
        const RadialPoint p = body.at(r);
        const RadialPoint q = oracle.at(r);
        expectClose(p.density, q.density, "density");
        expectClose(p.enclosedMass, q.enclosedMass, "m(r)");
        // The oracle has no acceleration at the centre; the body's is checked on its own in
        // PointsInsideAndOutside.
        if (r > 0.0) {
            expectClose(p.acceleration, q.acceleration, "g(r)");
        }
        expectClose(p.pressure, q.pressure, "P(r)");
    }
}

// For the reference Earth, 0.19 R = 1210.5 km and 0.546 R = 3478.6 km lie just below the tops at
// 1221.5 and 3480 km, and 0.9999999 R is 0.64 m below the surface, where the pressure is a small
// remainder.
const std::vector<double> kFractions = {0.0, 1e-9, 0.01, 0.1, 0.19, 0.3, 0.5, 0.546, 0.7, 0.9, 0.95, 0.999, 0.9999999};

void expectMatchesOracle(const std::vector<TableEntry>& entries, double radius) {
    const double gravConstant = kEditionGravConstant;
    const LayeredBody body(entries, radius, gravConstant);
    const Oracle oracle(entries, radius, gravConstant);
    expectSummary(body.summary(), oracle);
    expectPoints(body, oracle, kFractions);
}

void expectModelMatchesOracle(const std::vector<PolynomialLayer>& layers, double scale) {
    const double gravConstant = kEditionGravConstant;
    const LayeredBody body(layers, scale, gravConstant);
    const Oracle oracle(layers, scale, gravConstant);
    expectSummary(body.summary(), oracle);
    expectPoints(body, oracle, kFractions);
}

constexpr double kEarthRadius = 6.371e6;

// Checks the body against closed forms alone, without the oracle, so a mistake shared by both
// would still show. The single row at the centre gives its density to the whole body.
TEST(LayeredBody, ConstantDensityHasTheTextbookValues) {
    const double rho = 5519.0;
    const double g = kEditionGravConstant;
    const double pi = std::numbers::pi;
    const double r = kEarthRadius;
    const Summary s = LayeredBody(std::vector<TableEntry>{{0.0, rho}}, r, g).summary();
    const double mass = 4.0 / 3.0 * pi * r * r * r * rho;
    expectClose(s.volume, 4.0 / 3.0 * pi * r * r * r, "V");
    expectClose(s.mass, mass, "M");
    expectClose(s.surfaceAccel, g * mass / (r * r), "g(R)");
    expectClose(s.potentialEnergy, -0.6 * g * mass * mass / r, "E");
    expectClose(s.centralPressure, 2.0 / 3.0 * pi * g * rho * rho * r * r, "P(0)");
    expectClose(s.momentOfInertiaFactor, 0.4, "I/MR^2");
}

TEST(LayeredBody, LinearDensityHasTheTextbookValues) {
    // rho = rho0 (1 - r/R): M = pi rho0 R^3 / 3, I / (M R^2) = 4/15.
    const double rho = 13000.0;
    const double pi = std::numbers::pi;
    const double r = kEarthRadius;
    const std::vector<TableEntry> table = {{0.0, rho}, {r, 0.0}};
    const Summary s = LayeredBody(table, r, kEditionGravConstant).summary();
    // The mass is 4 pi rho0 (R^3/3 - R^3/4) = pi rho0 R^3 / 3. The inertia is (8 pi / 3) rho0
    // (R^5/5 - R^5/6) = 4 pi rho0 R^5 / 45, and dividing it by M R^2 gives 4/15.
    expectClose(s.mass, pi * rho * r * r * r / 3.0, "M");
    expectClose(s.momentOfInertiaFactor, 4.0 / 15.0, "I/MR^2");
    expectMatchesOracle(table, r);
}

std::vector<TableEntry> layeredEarth() {
    std::vector<TableEntry> entries;
    for (const auto& [radius, density] : testing::layeredEarth()) {
        entries.push_back({radius, density});
    }
    // Guards the shared table against a change that would weaken the tests using it. EXPECT, not
    // ASSERT, because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_EQ(entries.size(), 20U);
    return entries;
}

TEST(LayeredBody, AgreesWithTheOracleOnLayeredBodies) {
    // The thin layer is 1 m thick at 6.37e6 m: its r^3 differ by only 5e-7 of their size, so
    // subtracting them in doubles would cost six digits. The tiny first radius of 1 mm makes 1 / r
    // terms that nearly cancel.
    const struct {
        const char* name;
        std::vector<TableEntry> table;
        double radius;
    } cases[] = {
        {"two layers", {{0, 11000}, {3.48e6, 9900}, {3.48e6, 4400}, {6.371e6, 3300}}, kEarthRadius},
        {"first radius above the centre, last below the surface", {{1e5, 8000}, {5e6, 3000}}, kEarthRadius},
        {"a thin layer far out", {{0, 5000}, {6.370999e6, 5000}, {6.370999e6, 1000}, {6.371e6, 900}}, kEarthRadius},
        {"a tiny first radius", {{1e-3, 7000}, {1e-3, 3000}, {6.371e6, 2000}}, kEarthRadius},
        {"the layered Earth", layeredEarth(), kEarthRadius},
        {"a small body", {{0, 3}, {0.5, 2}, {1, 1}}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMatchesOracle(c.table, c.radius);
    }
}

TEST(LayeredBody, ManyRowsStayExact) {
    // 100,000 rows of a smooth profile with a jump every thousand.
    std::vector<TableEntry> table;
    for (int i = 0; i <= 100000; ++i) {
        const double r = kEarthRadius * i / 100000.0;
        // Rows whose index divides by 1000, both ends included, lie 500 below the line of their
        // neighbours. No radius repeats, so there are 100,000 layers, and the density falls
        // steeply across one of them and rises again across the next.
        table.push_back({r, 13000.0 - 9000.0 * (r / kEarthRadius) + (i % 1000 == 0 ? 0.0 : 500.0)});
    }
    expectMatchesOracle(table, kEarthRadius);
}

// A body kept for its summary alone has the same summary to the bit, and no point to give.
TEST(LayeredBody, ABodyKeptForItsSummaryHasTheSameSummary) {
    std::vector<TableEntry> many;
    for (int i = 0; i <= 20000; ++i) {
        const double r = kEarthRadius * i / 20000.0;
        many.push_back({r, 13000.0 - 9000.0 * (r / kEarthRadius) + (i % 700 == 0 ? 0.0 : 300.0)});
    }
    const std::vector<TableEntry> tables[] = {
        many,
        layeredEarth(),
        {{1e-3, 7000}, {1e-3, 3000}, {6.371e6, 2000}},
        {{1e5, 8000}, {5e6, 3000}},
        {{0, 5000}, {1e-310, 4000}, {2e-300, 3000}, {1, 1}},
        {{0, 0}, {1, 0}},
    };
    for (const auto& table : tables) {
        const double radius = table.back().radius < 1.0 ? 1.0 : kEarthRadius;
        const Summary full = LayeredBody(table, radius, kCodataGravConstant).summary();
        const LayeredBody kept(table, radius, kCodataGravConstant, LayeredBody::Keep::summary);
        const Summary summary = kept.summary();
        for (auto field : {&Summary::radius, &Summary::volume, &Summary::mass, &Summary::meanDensity,
                           &Summary::surfaceAccel, &Summary::potentialEnergy, &Summary::centralPressure,
                           &Summary::momentOfInertiaFactor}) {
            // Compares the bits, not the values: the body of density 0 has a NaN for its moment of
            // inertia factor, which == would call unequal to itself, while == would let a 0 of the
            // wrong sign pass.
            EXPECT_EQ(std::memcmp(&(full.*field), &(summary.*field), sizeof(double)), 0) << table.size();
        }
        EXPECT_THROW(kept.at(1.0), std::logic_error);
        EXPECT_THROW(kept.potentialAt(1.0), std::logic_error);
        EXPECT_THROW(kept.layerTops(), std::logic_error);
    }
}

TEST(LayeredBody, PointsInsideAndOutside) {
    const std::vector<TableEntry> table = {{0, 10000}, {2e6, 8000}, {2e6, 3000}, {5e6, 2000}};
    const LayeredBody body(table, 5e6, kEditionGravConstant);
    const Summary s = body.summary();
    const RadialPoint centre = body.at(0.0);
    EXPECT_EQ(centre.acceleration, 0.0);
    EXPECT_EQ(centre.enclosedMass, 0.0);
    EXPECT_EQ(centre.density, 10000.0);
    expectClose(centre.pressure, s.centralPressure, "P at the centre");
    // At a jump the inner side's density, as the editions' profile gives it.
    EXPECT_EQ(body.at(2e6).density, 8000.0);
    const RadialPoint surface = body.at(5e6);
    EXPECT_EQ(surface.pressure, 0.0);
    expectClose(surface.acceleration, s.surfaceAccel, "g at the surface");
    const RadialPoint outside = body.at(1e7);
    EXPECT_EQ(outside.density, 0.0);
    EXPECT_EQ(outside.pressure, 0.0);
    // Outside, the body pulls like a point of its mass, so at 1e7 m, twice R, the acceleration is
    // a quarter of the surface's.
    expectClose(outside.acceleration, s.surfaceAccel / 4.0, "g at 2R");
    // Inside: m and P against the oracle of the body cut at that radius.
    const Oracle inner({{0, 10000}, {2e6, 8000}}, 2e6, kEditionGravConstant);
    expectClose(body.at(2e6).enclosedMass, inner.mass.toDouble(), "m at the jump");
}

// The isotropic reference Earth with its ocean: g/cm^3 as published, in kg/m^3 (the double nearest
// the decimal), in x = r / 6371 km.
std::vector<PolynomialLayer> referenceEarth() {
    const std::vector<std::pair<double, std::vector<double>>> published = {
        {1221.5, {13.0885, 0, -8.8381}},
        {3480, {12.5815, -1.2638, -3.6426, -5.5281}},
        {5701, {7.9565, -6.4761, 5.5283, -3.0807}},
        {5771, {5.3197, -1.4836}},
        {5971, {11.2494, -8.0298}},
        {6151, {7.1089, -3.8045}},
        {6346.6, {2.6910, 0.6924}},
        {6356, {2.900}},
        {6368, {2.600}},
        {6371, {1.020}},
    };
    std::vector<PolynomialLayer> layers;
    for (const auto& [top, density] : published) {
        // The same factor of a thousand turns km into m and g/cm^3 into kg/m^3, so 1221.5 becomes
        // 1221500 and 13.0885 becomes 13088.5. The exact doubles matter:
        // ModelFilesAgreeWithTheOracle compares these layers with the built-in model's by ==.
        PolynomialLayer layer{thousandTimes(top), {}};
        for (double c : density) {
            layer.density.push_back(thousandTimes(c));
        }
        layers.push_back(layer);
    }
    return layers;
}

TEST(LayeredBody, PolynomialLayersAgreeWithTheOracle) {
    SCOPED_TRACE("the reference Earth");
    expectModelMatchesOracle(referenceEarth(), kEarthRadius);
    // Degree 8 and 16, a scale other than the radius, a jump at each top, a thin layer.
    const std::vector<PolynomialLayer> steep = {
        {2e6, {9000, -300, 200, -100, 50, -20, 10, -5, 2}},
        {2.000001e6, {4000, 1000}},
        {5e6, {3000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    SCOPED_TRACE("degrees 8 and 16");
    // With scale 4e6 the last layer reaches x = 5e6 / 4e6 = 1.25, where x^16 is 35.5, so the term
    // of the highest degree allowed raises the density from 3000 to about 3035.5 instead of being
    // lost.
    expectModelMatchesOracle(steep, 4e6);
}

TEST(LayeredBody, EveryQuantityWhereverItIsADouble) {
    // Inputs whose intermediate products leave the range of doubles while the results stay inside
    // it. At density 1e250 and R = 1e-100, rho^2 is 1e500, yet the central pressure, (2/3) pi G
    // rho^2 R^2, is near 1e290.
    const struct {
        const char* name;
        std::vector<TableEntry> table;
        double radius;
    } cases[] = {
        {"M R^2 below the doubles", {{0, 1}}, 1e-80},
        {"a density squared beyond them", {{0, 1e250}}, 1e-100},
        {"a subnormal first radius", {{4.9e-324, 1}, {1, 1}}, 1.0},
        {"a subnormal first radius with a jump", {{0, 7}, {1e-320, 7}, {1e-320, 2}, {1, 1}}, 1.0},
        {"a subnormal density", {{0, 1e-310}, {1e20, 3e-310}}, 1e20},
        {"a steep layer", {{0, 5}, {10, 5}, {10, 1e16}, {20, 1}}, 20.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMatchesOracle(c.table, c.radius);
        // expectClose() accepts two equal infinities, so a case whose true value overflowed would
        // pass without testing anything. This makes sure the pressure really is a double.
        EXPECT_TRUE(std::isfinite(LayeredBody(c.table, c.radius, kEditionGravConstant).summary().centralPressure));
    }
    const Summary tiny = LayeredBody(std::vector<TableEntry>{{0, 1}}, 1e-80, kEditionGravConstant).summary();
    EXPECT_NEAR(tiny.momentOfInertiaFactor, 0.4, 1e-15);
}

TEST(LayeredBody, SteepLayerKeepsItsDensityNearTheTop) {
    const std::vector<TableEntry> table = {{0, 5}, {10, 5}, {10, 1e16}, {20, 1}};
    const LayeredBody body(table, 20.0, kEditionGravConstant);
    const Oracle oracle(table, 20.0, kEditionGravConstant);
    // The density falls by 1e15 per metre to 1 at the top, and one step between doubles near 20
    // (3.6e-15 m) changes it by about 3.6. Doubles near 1e16 are 2 apart, so a value reckoned down
    // from the inner end would lose what is left near the surface.
    expectPoints(body, oracle, {0.99999, 0.9999999999, 1.0 - 1e-15});
}

TEST(LayeredBody, DensityAtARepeatedFirstOrLastRadiusIsTheEditionsProfiles) {
    // The last two tables describe the same body and differ only at r = 1 itself. There 1 is the
    // last table radius in the one, which gives the outer row's 3, and an inner radius in the
    // other, which gives the inner side's 2.
    const struct {
        std::vector<TableEntry> table;
        double radius;
        double at;
        double density;
    } cases[] = {
        {{{0, 5}, {0, 3}, {1, 1}}, 1.0, 0.0, 5.0},        // the first of the rows at the first radius
        {{{0.5, 5}, {0.5, 3}, {1, 1}}, 1.0, 0.5, 5.0},
        {{{0, 1}, {1, 2}, {1, 3}}, 1.0, 1.0, 3.0},        // the last of the rows at the last radius
        {{{0, 1}, {1, 2}, {1, 3}}, 2.0, 1.0, 3.0},
        {{{0, 1}, {1, 2}, {1, 3}, {2, 3}}, 2.0, 1.0, 2.0},  // inside: the first, the inner side
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayeredBody(c.table, c.radius, kEditionGravConstant).at(c.at).density, c.density) << c.at;
    }
}

Model readModelText(std::string_view text, InputFormat format) {
    LineReader in(text);
    auto read = format == InputFormat::json ? parseJsonModel(text) : readModel(in, format);
    EXPECT_TRUE(std::holds_alternative<Model>(read)) << text;
    // After a failed parse the test carries on with an empty model, since std::get on the wrong
    // alternative would throw and hide the message above.
    return std::holds_alternative<Model>(read) ? std::get<Model>(std::move(read)) : Model{};
}

void expectModelFileMatchesOracle(const Model& model) {
    // A model carries either table rows or polynomial layers; empty rows mean the layers, with
    // their scale, describe it.
    if (model.rows.empty()) {
        expectModelMatchesOracle(model.layers, model.scale);
    } else {
        expectMatchesOracle(model.rows, model.radius);
    }
}

TEST(LayeredBody, ModelFilesAgreeWithTheOracle) {
    const Model prem = readModelText(builtinModels()[0].json, InputFormat::json);
    const std::vector<PolynomialLayer> published = referenceEarth();
    // The velocities split two published layers (at 3630 and 5600 km), each part with the whole's density.
    ASSERT_EQ(prem.layers.size(), published.size() + 2);
    std::size_t j = 0;
    for (const PolynomialLayer& layer : prem.layers) {
        // Finds the published layer that holds this one, the first whose top is not below it. For
        // the split at 3630 km the walk passes 1221.5 and 3480 and stops at 5701; the split at
        // 5600 km lands in the same layer, so three parts share its density.
        while (j + 1 < published.size() && published[j].top < layer.top) {
            ++j;
        }
        EXPECT_LE(layer.top, published[j].top);
        EXPECT_EQ(layer.density, published[j].density);
    }
    EXPECT_EQ(prem.layers.back().top, published.back().top);
    EXPECT_EQ(prem.scale, kEarthRadius);
    // The text is a plain C string, read up to its null, so the built-in JSON must be
    // null-terminated for data() to serve here.
    const struct {
        const char* name;
        const char* text;
        InputFormat format;
    } cases[] = {
        {"the built-in reference Earth", builtinModels()[0].json.data(), InputFormat::json},
        {"polynomial layers in JSON",
         R"({"radius": 6371000, "scale": 6371000, "layers": [
              {"top": 1221500, "density": [13088.5, 0, -8838.1, 0, 0, 0, 0, 0, 120]},
              {"top": 3480000, "density": [12581.5, -1263.8, -3642.6, -5528.1]},
              {"top": 6371000, "density": [4500, -1000]}]})",
         InputFormat::json},
        {"a named-discontinuity file",
         "0 5.8 3.2 2.6 1456 600\n20 5.8 3.2 2.6\nmantle\n20 8.1 4.5 3.38\n670 10.2 5.6 3.99\n670 10.7 5.9 4.38\n"
         "2891 13.7 7.3 5.57\nouter-core\n2891 8.06 0 9.9\n5150 10.4 0 12.2\ninner-core\n5150 11.0 3.5 12.8\n"
         "6371 11.3 3.7 13.1\n",
         InputFormat::discontinuity},
        {"CSV with a header",
         "radius_km,vp_km_s,density (g/cm3)\n0,11.3,13.1\n1221.5,11.0,12.76\n1221.5,10.4,12.17\n3480,8.06,9.9\n"
         "3480,13.7,5.57\n5701,10.7,4.38\n5701,10.2,3.99\n6371,5.8,2.6\n",
         InputFormat::csv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectModelFileMatchesOracle(readModelText(c.text, c.format));
    }
}

TEST(LayeredBody, PolynomialsWhoseTermsNearlyCancel) {
    // 1000 (x - 1)^8 written out: near x = 1 its terms are 1e18 times its value.
    const std::vector<double> c = {1000, -8000, 28000, -56000, 70000, -56000, 28000, -8000, 1000};
    for (double x : {0.99, 1.01, 1.25}) {
        Big exact = 0.0;
        for (std::size_t i = c.size(); i-- > 0;) {
            // At x = 0.99 the value is 1000 (0.01)^8 = 1e-13 while the terms reach 7e4, so some 18
            // digits cancel. The 77 digits of 256 bits leave plenty.
            exact = exact * Big(x) + Big(c[i]);
        }
        expectClose(polynomialAt(c, x), exact.toDouble(), "p(x)");
    }
    // The radius of 1.02 puts the root at x = 1 inside the body. The fractions 0.95 and 0.999 fall
    // at 0.969 and 1.019, one on either side of it.
    expectModelMatchesOracle({{1.02, c}}, 1.0);
}

// Bodies an audit found answered wrongly, with their values from a 150-digit oracle on the doubles
// the files hold; `relative` is how near each must come (the oracle's digits allow no more for a
// few).
Model readCase(const std::string& name) {
    std::ifstream file(std::string(PONDERA_EXACT_BODY_CASES) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return readModelText(text.str(), InputFormat::json);
}

TEST(LayeredBody, AuditedBodiesGetTheirTrueValues) {
    enum Quantity { energy, mass, centralPressure, density, pressure };
    const struct {
        const char* file;
        Quantity quantity;
        // The radius asked for, used only by density and pressure. The summary's quantities leave
        // it 0, which is still a valid radius for at().
        double at;
        double truth;
        double relative;
    } cases[] = {
        // The density's unit from the coefficients made rho^2 underflow or overflow.
        {"bigcoef_200.json", energy, 0, -1.7468410221576079e33, 1e-15},
        {"bigcoef_200.json", centralPressure, 0, 3.4752297934010295e11, 1e-15},
        {"bigcoef_160.json", energy, 0, -1.7468410221576079e33, 1e-15},
        {"scale_10.json", mass, 0, 3.3069396353576761e24, 1e-15},
        {"scale_10.json", energy, 0, -3.727256804034723e31, 1e-15},
        {"scale_10.json", centralPressure, 0, 3.2277676099699945e9, 1e-15},
        // The rule's pieces too wide for a layer whose terms are 1e16 times its density.
        {"rand38_P0_quadrature.json", centralPressure, 0, 5.9979169115274358985e-05, 1e-15},
        // x = r / scale rounded once in a thin, steep layer.
        {"rand09_steep_linear_layer.json", density, 166.97822225908268, 45.135531251200500871, 1e-15},
        {"rand20_density.json", density, 5772.932376879793, 40331.068382151978148, 1e-15},
        {"rand17_density.json", density, 0.04516646108633898, 274415.39296878092504, 1e-15},
        // Near a root of order 8 and 16 the terms are 1e98 and more times the value.
        {"cancel_int.json", density, 999999.999999, 1.0000609e-96, 1e-7},
        {"cancel_int.json", pressure, 999999.999999, 1.8723e-109, 1e-4},
        {"cancel16.json", density, 1999.999999998, 9.998e-193, 1e-3},
        {"cancel16.json", pressure, 1999.999999998, 6.75e-212, 1e-3},
        // 2090.2 km is 2090200 m exactly: the top itself, which has the inner layer's density.
        {"km_top_2090.2.json", density, 2090200, 10000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Model model = readCase(c.file);
        const LayeredBody body = bodyOf(model, kEditionGravConstant);
        const Summary s = body.summary();
        const RadialPoint p = body.at(c.at);
        const double value = c.quantity == energy            ? s.potentialEnergy
                             : c.quantity == mass            ? s.mass
                             : c.quantity == centralPressure ? s.centralPressure
                             : c.quantity == density         ? p.density
                                                             : p.pressure;
        // The bound is a product and the comparison LE, so a relative error of 0 asks for the
        // exact double, as the kilometre top does.
        EXPECT_LE(std::fabs(value - c.truth), c.relative * std::fabs(c.truth)) << value << " against " << c.truth;
    }
}

TEST(LayeredBody, ALightLayerOnADenseOneKeepsItsDensity) {
    const std::vector<TableEntry> rows = {{0, 1e150}, {0.5, 1e150}, {0.5, 1e-200}, {1, 1e-200}};
    // The densities are 1e350 apart, more than the range of a double above 1, so dividing by the
    // denser one alone would turn the lighter into 0. The shell's own mass is negligible, and the
    // pressure is G (4/3) pi 0.5^3 1e150 times 1e-200 times (1/0.75 - 1).
    const RadialPoint p = LayeredBody(rows, 1.0, kEditionGravConstant).at(0.75);
    EXPECT_EQ(p.density, 1e-200);
    EXPECT_NEAR(p.pressure, 1.1584099311336765e-61, 1e-15 * 1.1584099311336765e-61);
}

TEST(LayeredBody, ADensityDippingBelowZeroAnywhereIsRefused) {
    for (const char* file : {"neg_deep.json", "neg_between.json", "neg_two_layers.json"}) {
        std::ifstream in(std::string(PONDERA_EXACT_BODY_CASES) + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(std::holds_alternative<TableError>(parseJsonModel(text.str()))) << file;
    }
    // Touching 0 at a layer's end, or at a double root inside, is no dip.
    for (const char* text : {R"({"layers": [{"top": 2, "density": [1, -2, 1]}]})",
                             R"({"radius": 1000000.0, "layers": [{"top": 1000000.0, "density": [1, -8, 28, -56, 70, -56, 28, -8, 1]}]})"}) {
        // The two polynomials are (x - 1)^2 and (x - 1)^8 written out. The order of the root is
        // even, so the density is positive on both sides of it.
        EXPECT_TRUE(std::holds_alternative<Model>(parseJsonModel(text))) << text;
    }
}

TEST(Editions, AnEnergyThatUnderflowsIsPlusZero) {
    const std::vector<EditionEntry> rows = {{0, 5519}};
    const std::vector<double> values = reportedValues(runEdition(Edition::v20, 1e-60, rows, {}));
    ASSERT_GE(values.size(), 5U);
    EXPECT_EQ(values[4], 0.0);
    // -0.0 == 0.0 holds, so the comparison above cannot tell the signs apart; this can.
    EXPECT_FALSE(std::signbit(values[4]));
}

TEST(LayeredBody, TheReferenceEarthToTheLastDigits) {
    const Model prem = readModelText(builtinModels()[0].json, InputFormat::json);
    const LayeredBody body = bodyOf(prem, kEditionGravConstant);
    const Oracle oracle(prem.layers, prem.scale, kEditionGravConstant);
    double worst[4] = {0, 0, 0, 0};
    const auto relative = [](double a, double b) { return a == b ? 0.0 : std::fabs(a - b) / std::fabs(b); };
    // Every thousandth of R, and every hundred-thousandth through the crust and the ocean.
    for (int i = 1; i <= 2000; ++i) {
        // The second thousand runs from just above 0.99 R to R in steps of about 64 m, where the
        // layers are thin. The count starts at 1 because the oracle has no acceleration at r = 0.
        const double r = i <= 1000 ? prem.radius * i / 1000.0 : prem.radius * (0.99 + (i - 1000) / 100000.0);
        const RadialPoint p = body.at(r);
        const RadialPoint q = oracle.at(r);
        worst[0] = std::max(worst[0], relative(p.density, q.density));
        worst[1] = std::max(worst[1], relative(p.enclosedMass, q.enclosedMass));
        worst[2] = std::max(worst[2], relative(p.acceleration, q.acceleration));
        worst[3] = std::max(worst[3], relative(p.pressure, q.pressure));
    }
    for (double w : worst) {
        // Only the largest error of each quantity is judged, after the sweep, so a failure prints
        // the four errors together instead of a line for each radius.
        EXPECT_LE(w, 1e-15) << "density, m, g, P: " << worst[0] << " " << worst[1] << " " << worst[2] << " " << worst[3];
    }
}

TEST(LayeredBody, AWalkThroughTheLayersGivesWhatASearchGives) {
    std::vector<TableEntry> rows;
    for (int i = 0; i <= 1000; ++i) {
        rows.push_back({i * 1000.0, 9000.0 - 5.0 * i});
    }
    const LayeredBody body(rows, 1e6, kEditionGravConstant);
    std::size_t layer = 0;
    // Ascending, then back down and out of order, through tops and between them.
    for (double r : {0.0, 1.0, 999.0, 1000.0, 1000.5, 2000.0, 2500.0, 7e5, 7e5 + 1, 1e6, 3e5, 3e5, 0.0, 5e5, 1e6}) {
        // The hint is carried from one radius to the next, also when the next lies further in, so
        // a hint past the point must still lead to the right layer. At 1000, a top, that is the
        // inner layer, and at 1000.5 the one after it. Equality is exact because the same layer
        // must give the same arithmetic.
        const RadialPoint walked = body.at(r, LayeredBody::kEverything, layer);
        const RadialPoint searched = body.at(r);
        EXPECT_EQ(walked.density, searched.density) << r;
        EXPECT_EQ(walked.enclosedMass, searched.enclosedMass) << r;
        EXPECT_EQ(walked.acceleration, searched.acceleration) << r;
        EXPECT_EQ(walked.pressure, searched.pressure) << r;
    }
}

}  // namespace
}  // namespace pondera::layered

namespace pondera::layered {
namespace {

// No coefficient to scale by: the body is empty, and nothing overflows on the way (as the sanitizers check).
TEST(LayeredBody, PolynomialLayersOfZeroDensityThroughout) {
    const std::vector<PolynomialLayer> layers = {{500.0, {0.0}}, {1000.0, {0.0, 0.0}}};
    const LayeredBody body(layers, 1000.0, kCodataGravConstant);
    EXPECT_EQ(body.summary().mass, 0.0);
    // 700 lies in the second layer, which has two zero coefficients, so a linear term of 0 is
    // covered as well as the constant layer below it.
    EXPECT_EQ(body.at(700.0).density, 0.0);
}

}  // namespace
}  // namespace pondera::layered
