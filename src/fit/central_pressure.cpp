#include "fit/central_pressure.hpp"

#include <algorithm>
#include <cmath>

#include "fit/exact_number.hpp"

namespace pondera::fit {

namespace {

mpq_class cube(const mpq_class& x) { return x * x * x; }

// The gradient of Pi: for shell k, sum_{j<k} rho_j v_j h_k + sum_{i>k} rho_i v_k h_i + 2 rho_k d_k,
// with v the shells' volumes, h_i = 1/x_{i-1} - 1/x_i and d_k Pi's diagonal.
std::vector<mpq_class> pressureGradient(const std::vector<mpq_class>& xs, const std::vector<mpq_class>& rho) {
    const std::size_t n = rho.size();
    std::vector<mpq_class> v(n), h(n), d(n);
    for (std::size_t i = 0; i < n; ++i) {
        const mpq_class& a = xs[i];
        const mpq_class& b = xs[i + 1];
        v[i] = cube(b) - cube(a);
        h[i] = a > 0 ? mpq_class(1 / a - 1 / b) : mpq_class(0);
        d[i] = (b * b - a * a) / 2 - a * a + cube(a) / b;
    }
    std::vector<mpq_class> g(n);
    mpq_class below = 0;  // sum_{j<k} rho_j v_j
    for (std::size_t k = 0; k < n; ++k) {
        g[k] = below * h[k] + 2 * rho[k] * d[k];
        below += rho[k] * v[k];
    }
    mpq_class above = 0;  // sum_{i>k} rho_i h_i
    for (std::size_t k = n; k-- > 0;) {
        g[k] += above * v[k];
        above += rho[k] * h[k];
    }
    return g;
}

mpq_class dot(const std::vector<mpq_class>& a, const std::vector<mpq_class>& b) {
    mpq_class sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

std::vector<StepLayer> stepModel(const BodyData& data, const std::vector<mpq_class>& xs,
                                 const std::vector<mpq_class>& rho) {
    std::vector<StepLayer> model;
    for (std::size_t i = 0; i < rho.size(); ++i) {
        if (!model.empty() && model.back().density == rho[i]) {
            model.back().top = xs[i + 1] * data.radius;
        } else {
            model.push_back({xs[i + 1] * data.radius, rho[i]});
        }
    }
    return model;
}

std::vector<mpq_class> exactly(const std::vector<double>& x) {
    return {x.begin(), x.end()};  // every double is a rational
}

// The greatest Pi met among the vertices: a value reached by a model that fits exactly.
struct VertexBest {
    void consider(const std::vector<mpq_class>& xs, const std::vector<mpq_class>& rho) {
        const mpq_class value = pressureIntegral(xs, rho);
        if (densities.empty() || value > best) {
            best = value;
            densities = rho;
        }
    }
    mpq_class best;
    std::vector<mpq_class> densities;
};

}  // namespace

mpq_class pressureIntegral(const std::vector<mpq_class>& xs, const std::vector<mpq_class>& rho) {
    mpq_class mu = 0;
    mpq_class total = 0;
    for (std::size_t i = 0; i < rho.size(); ++i) {
        const mpq_class& a = xs[i];
        const mpq_class& b = xs[i + 1];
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
    const std::vector<mpq_class> xs = shellBoundaries(data, constraints);
    const std::size_t n = xs.size() - 1;
    VertexBest vertices;
    // The least: Frank-Wolfe from the vertex the uniform body's gradient points to.
    const std::vector<mpq_class> uniform(n, data.meanDensity);
    auto start = functionalExtreme(data, constraints, pressureGradient(xs, uniform), 1);
    if (!start) {
        return std::nullopt;
    }
    vertices.consider(xs, start->densities);
    std::vector<double> x;
    for (const mpq_class& rho : start->densities) {
        x.push_back(nearestDouble(rho));
    }
    std::optional<mpq_class> lower;
    mpq_class reached = pressureIntegral(xs, exactly(x));
    std::vector<double> best = x;
    for (int step = 0; step < 200; ++step) {
        const std::vector<mpq_class> point = exactly(x);
        const mpq_class value = pressureIntegral(xs, point);
        if (value < reached) {
            reached = value;
            best = x;
        }
        const std::vector<mpq_class> g = pressureGradient(xs, point);
        const auto s = functionalExtreme(data, constraints, g, 1);
        if (!s) {
            return std::nullopt;
        }
        vertices.consider(xs, s->densities);
        const mpq_class bound = value + s->extreme.value - dot(g, point);
        if (!lower || bound > *lower) {
            lower = bound;
        }
        if (reached - *lower <= reached / 1000000) {
            break;
        }
        // The exact line search of a quadratic along d = s - x, in doubles.
        std::vector<mpq_class> direction(n);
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
    std::vector<mpq_class> envelope(n);
    std::vector<mpq_class> unit(n);
    unit[0] = 1;
    const auto centre = functionalExtreme(data, constraints, unit, -1);
    envelope[0] = centre->extreme.value * xs[1] * xs[1] / 2;
    vertices.consider(xs, centre->densities);
    std::vector<mpq_class> massInside(n);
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
