#include "fit/central_pressure.hpp"

#include <algorithm>
#include <cmath>

#include "fit/exact_number.hpp"

namespace pondera::fit {

namespace {

Rational cube(const Rational& x) { return x * x * x; }

// The gradient of Pi: for shell k, sum_{j<k} rho_j v_j h_k + sum_{i>k} rho_i v_k h_i + 2 rho_k d_k,
// with v the shells' volumes, h_i = 1/x_{i-1} - 1/x_i and d_k Pi's diagonal.
std::vector<Rational> pressureGradient(const std::vector<Rational>& xs, const std::vector<Rational>& rho) {
    const std::size_t n = rho.size();
    std::vector<Rational> v(n), h(n), d(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Rational& a = xs[i];
        const Rational& b = xs[i + 1];
        v[i] = cube(b) - cube(a);
        h[i] = a > 0 ? Rational(1 / a - 1 / b) : Rational(0);
        d[i] = (b * b - a * a) / 2 - a * a + cube(a) / b;
    }
    std::vector<Rational> g(n);
    Rational below = 0;  // sum_{j<k} rho_j v_j
    for (std::size_t k = 0; k < n; ++k) {
        g[k] = below * h[k] + 2 * rho[k] * d[k];
        below += rho[k] * v[k];
    }
    Rational above = 0;  // sum_{i>k} rho_i h_i
    for (std::size_t k = n; k-- > 0;) {
        g[k] += above * v[k];
        above += rho[k] * h[k];
    }
    return g;
}

Rational dot(const std::vector<Rational>& a, const std::vector<Rational>& b) {
    Rational sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

std::vector<Rational> exactly(const std::vector<double>& x) {
    return {x.begin(), x.end()};  // every double is a rational
}

// The greatest Pi met among the vertices: a value reached by a model that fits exactly.
struct VertexBest {
    void consider(const std::vector<Rational>& xs, const std::vector<Rational>& rho) {
        const Rational value = pressureIntegral(xs, rho);
        if (densities.empty() || value > best) {
            best = value;
            densities = rho;
        }
    }
    Rational best;
    std::vector<Rational> densities;
};

}  // namespace

Rational pressureIntegral(const std::vector<Rational>& xs, const std::vector<Rational>& rho) {
    Rational mu = 0;
    Rational total = 0;
    for (std::size_t i = 0; i < rho.size(); ++i) {
        const Rational& a = xs[i];
        const Rational& b = xs[i + 1];
        // integral_a^b rho_i (mu_{i-1} + rho_i (x^3 - a^3)) / x^2 dx; at the centre mu_0 = 0.
        if (a > 0) {
            total += rho[i] * (mu - rho[i] * cube(a)) * (1 / a - 1 / b);
        }
        total += rho[i] * rho[i] * (b * b - a * a) / 2;
        mu += rho[i] * (cube(b) - cube(a));
    }
    return total;
}

std::optional<PressureRange> pressureRange(const BodyData& data, const Constraints& constraints) {
    const std::vector<Rational> xs = shellBoundaries(data, constraints);
    const std::size_t n = xs.size() - 1;
    VertexBest vertices;
    // The least: Frank-Wolfe from the vertex the uniform body's gradient points to.
    const std::vector<Rational> uniform(n, data.meanDensity);
    auto start = functionalExtreme(data, constraints, pressureGradient(xs, uniform), 1);
    if (!start) {
        return std::nullopt;
    }
    vertices.consider(xs, start->densities);
    std::vector<double> x;
    for (const Rational& rho : start->densities) {
        x.push_back(nearestDouble(rho));
    }
    std::optional<Rational> lower;
    Rational reached = pressureIntegral(xs, exactly(x));
    std::vector<double> best = x;
    for (int step = 0; step < 200; ++step) {
        const std::vector<Rational> point = exactly(x);
        const Rational value = pressureIntegral(xs, point);
        if (value < reached) {
            reached = value;
            best = x;
        }
        const std::vector<Rational> g = pressureGradient(xs, point);
        const auto s = functionalExtreme(data, constraints, g, 1);
        if (!s) {
            return std::nullopt;
        }
        vertices.consider(xs, s->densities);
        const Rational bound = value + s->extreme.value - dot(g, point);
        if (!lower || bound > *lower) {
            lower = bound;
        }
        if (reached - *lower <= reached / 1000000) {
            break;
        }
        // The exact line search of a quadratic along d = s - x, in doubles.
        std::vector<Rational> direction(n);
        for (std::size_t i = 0; i < n; ++i) {
            direction[i] = s->densities[i] - point[i];
        }
        const double slope = nearestDouble(dot(g, direction));
        const double curvature = 2 * nearestDouble(pressureIntegral(xs, direction));
        const double gamma = curvature > 0 ? std::clamp(-slope / curvature, 0.0, 1.0) : 1.0;
        for (std::size_t i = 0; i < n; ++i) {
            x[i] += gamma * (nearestDouble(s->densities[i]) - x[i]);
        }
    }
    PressureRange range;
    range.least = {*lower, reached, stepModel(data, xs, exactly(best)), false};
    // The greatest: the linear envelope of Pi, from the greatest mass inside each boundary.
    std::vector<Rational> envelope(n);
    std::vector<Rational> unit(n);
    unit[0] = 1;
    const auto centre = functionalExtreme(data, constraints, unit, -1);
    envelope[0] = centre->extreme.value * xs[1] * xs[1] / 2;
    vertices.consider(xs, centre->densities);
    std::vector<Rational> massInside(n);
    massInside[0] = cube(xs[1]);
    for (std::size_t i = 1; i < n; ++i) {
        massInside[i] = cube(xs[i + 1]) - cube(xs[i]);  // shell i lies below x_{i+1}: mu <= mu_max(x_{i+1})
        const auto most = functionalExtreme(data, constraints, massInside, -1);
        vertices.consider(xs, most->densities);
        envelope[i] = most->extreme.value * (1 / xs[i] - 1 / xs[i + 1]);
    }
    const auto top = functionalExtreme(data, constraints, envelope, -1);
    vertices.consider(xs, top->densities);
    range.greatest = {top->extreme.value, vertices.best, stepModel(data, xs, vertices.densities), true};
    return range;
}

}  // namespace pondera::fit
