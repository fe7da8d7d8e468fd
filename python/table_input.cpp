/*
 * Checks density tables and polynomial layers, and builds a LayeredBody from them. A table goes
 * through checkTable, then orderRows, then makeBody; layers go through checkLayers and the other
 * makeBody. Bad input is reported by return value, as a TableProblem that can point at a column
 * and row, or as a plain message. The toSi overloads scale either kind of input in place.
 */
#include "table_input.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "layered/table_text.hpp"

namespace pondera::python {

// A null column marks a problem of the whole input, shown without a position. Rows count from 0 as
// Python indices do, so column "r" and row 3 give "r[3]: ...".
std::string TableProblem::text() const {
    return column ? fmt::format("{}[{}]: {}", column, row, message) : message;
}

// Finite input can still overflow when scaled, which the result reports as false. By then the
// values have already been overwritten, so they are not the caller's originals any more.
bool toSi(std::vector<layered::TableEntry>& rows, double& radius, const Units& units) {
    radius *= units.length;
    bool finite = std::isfinite(radius);
    for (layered::TableEntry& row : rows) {
        row.radius *= units.length;
        row.density *= units.density;
        finite = finite && std::isfinite(row.radius) && std::isfinite(row.density);
    }
    return finite;
}

// Coefficients take the density unit alone, whatever their power, because the polynomial's
// variable is r / scale. The tops and the scale grow by the same factor, which leaves that ratio
// as it was.
bool toSi(std::vector<layered::PolynomialLayer>& layers, double& scale, const Units& units) {
    scale *= units.length;
    bool finite = std::isfinite(scale);
    for (layered::PolynomialLayer& layer : layers) {
        layer.top *= units.length;
        finite = finite && std::isfinite(layer.top);
        for (double& c : layer.density) {
            c *= units.density;
            finite = finite && std::isfinite(c);
        }
    }
    return finite;
}

std::string shown(double value) { return fmt::format("{}", value); }

// Here nullopt means the value is accepted. NaN and infinity are refused along with zero and
// negatives.
std::optional<std::string> checkPositive(const char* name, double value) {
    if (std::isfinite(value) && value > 0.0) {
        return std::nullopt;
    }
    return fmt::format("{}: must be a positive number, not {}", name, shown(value));
}

std::variant<CheckedTable, TableProblem> checkTable(std::span<const double> radii, std::span<const double> densities,
                                                    std::optional<double> bodyRadius) {
    // The loop below indexes both spans with one counter, so equal lengths are required first.
    if (radii.size() != densities.size()) {
        return TableProblem{nullptr, 0,
                            fmt::format("r and density differ in length: {} and {}", radii.size(), densities.size())};
    }
    if (radii.empty()) {
        return TableProblem{nullptr, 0, std::string(layered::kEmptyTable)};
    }
    if (bodyRadius) {
        if (auto message = checkPositive("radius", *bodyRadius)) {
            return TableProblem{nullptr, 0, *message};
        }
    }
    // Without a given body radius this starts at 0 and grows to the largest r: radii 0, 3000 and
    // 6371 give 6371, in whatever order they come.
    CheckedTable table{{}, bodyRadius.value_or(0.0)};
    table.rows.reserve(radii.size());
    for (std::size_t i = 0; i < radii.size(); ++i) {
        const double r = radii[i];
        const double d = densities[i];
        if (!std::isfinite(r)) {
            return TableProblem{"r", i, fmt::format("not a number: '{}'", shown(r))};
        }
        // This has to be tested apart from the sign, since NaN < 0.0 is false and NaN would pass
        // the next check.
        if (!std::isfinite(d)) {
            return TableProblem{"density", i, fmt::format("not a number: '{}'", shown(d))};
        }
        if (d < 0.0) {
            return TableProblem{"density", i, fmt::format("negative density: '{}'", shown(d))};
        }
        if (std::string problem = layered::radiusProblem(r, bodyRadius); !problem.empty()) {
            return TableProblem{"r", i, std::move(problem)};
        }
        // A density of -0.0 passes the sign check above, and adding 0.0 turns it into +0.0.
        table.rows.push_back({r + 0.0, d + 0.0});  // no -0
        table.radius = bodyRadius ? *bodyRadius : std::max(table.radius, r);
    }
    // With no body radius given, this is reached when every r is 0.
    if (!(table.radius > 0.0)) {
        return TableProblem{nullptr, 0, layered::everyRadiusZero(kPythonNames)};
    }
    return table;
}

// Rising radii are in every order already and hold no jump.
bool inOrder(std::span<const layered::TableEntry> rows) {
    // Equal neighbours count as not rising, so radii 0, 5, 5, 10 go through orderTable, while 0,
    // 5, 10 skip it.
    const auto notRising = [](const layered::TableEntry& a, const layered::TableEntry& b) { return a.radius >= b.radius; };
    return std::adjacent_find(rows.begin(), rows.end(), notRising) == rows.end();
}

OrderedRows orderRows(CheckedTable table) {
    if (inOrder(table.rows)) {
        return {std::move(table.rows), table.radius, std::nullopt};
    }
    layered::OrderedTable ordered = layered::orderTable(layered::tableOf(std::move(table.rows)));
    OrderedRows result{std::move(ordered.rows), table.radius, std::nullopt};
    if (ordered.warning) {
        result.warning = TableProblem{"r", ordered.warning->line - 1, ordered.warning->message};
    }
    return result;
}

// scale is also an output: if it is empty, it is set to the outermost top, and the caller must
// build the body with that same value. The coefficients are taken by value because they are
// trimmed and moved from.
std::variant<std::vector<layered::PolynomialLayer>, TableProblem> checkLayers(
    std::span<const double> tops, std::vector<std::vector<double>> coefficients, std::optional<double>& scale) {
    if (tops.size() != coefficients.size()) {
        return TableProblem{nullptr, 0,
                            fmt::format("tops and coefficients differ in length: {} and {}", tops.size(),
                                        coefficients.size())};
    }
    if (tops.empty()) {
        return TableProblem{nullptr, 0, "no layers"};
    }
    for (std::size_t i = 0; i < tops.size(); ++i) {
        if (!std::isfinite(tops[i]) || !(tops[i] > 0.0)) {
            return TableProblem{"tops", i, fmt::format("must be a positive number, not {}", shown(tops[i]))};
        }
        // Strictly rising tops give every layer a thickness above zero.
        if (i > 0 && !(tops[i] > tops[i - 1])) {
            return TableProblem{"tops", i, fmt::format("the tops must rise: {} after {}", shown(tops[i]),
                                                       shown(tops[i - 1]))};
        }
    }
    if (!scale) {
        scale = tops.back();
    }
    if (auto message = checkPositive("scale", *scale)) {
        return TableProblem{nullptr, 0, *message};
    }
    std::vector<layered::PolynomialLayer> layers;
    for (std::size_t i = 0; i < tops.size(); ++i) {
        std::vector<double>& c = coefficients[i];
        // Trailing zeros are dropped before the degree is judged, so {5500, 0, 0} counts as degree
        // 0. One coefficient is kept, so a layer of density zero stays {0}.
        while (c.size() > 1 && c.back() == 0.0) {
            c.pop_back();
        }
        if (c.empty()) {
            return TableProblem{"coefficients", i, "no coefficients"};
        }
        if (c.size() > layered::kMaxDegree + 1) {
            return TableProblem{"coefficients", i, fmt::format("degree {}; at most {}", c.size() - 1, layered::kMaxDegree)};
        }
        for (double value : c) {
            if (!std::isfinite(value)) {
                return TableProblem{"coefficients", i, fmt::format("not a number: '{}'", shown(value))};
            }
        }
        const double inner = i == 0 ? 0.0 : tops[i - 1];
        constexpr int kSamples = 64;
        for (int k = 0; k <= kSamples; ++k) {
            // Density is sampled at 65 radii, both ends included: a layer from 1000 to 2000 is
            // stepped by 15.625. The last sample takes the top itself, since the formula could
            // round to a value beside it.
            const double r = k == kSamples ? tops[i] : inner + (tops[i] - inner) * (k / double(kSamples));
            const double density = layered::polynomialAt(c, r / *scale);
            if (!std::isfinite(density) || density < 0.0) {
                return TableProblem{"coefficients", i,
                                    fmt::format("negative density: {} at r = {}", shown(density), shown(r))};
            }
        }
        layers.push_back({tops[i], std::move(c)});
    }
    return layers;
}

// The range check needs the body's summary, so it comes after construction; a message replaces the
// body.
std::variant<layered::LayeredBody, std::string> checkedBody(layered::LayeredBody body) {
    if (std::optional<std::string> message = layered::outOfRange(body.summary())) {
        return std::move(*message);
    }
    return body;
}

// G is checked before the body is built from it. The rows get no check here, so they should come
// from checkTable by way of orderRows.
std::variant<layered::LayeredBody, std::string> makeBody(const OrderedRows& table, double gravConstant) {
    if (auto message = checkPositive("G", gravConstant)) {
        return *message;
    }
    return checkedBody(layered::LayeredBody(table.entries, table.radius, gravConstant));
}

// The scale has to be the one checkLayers tested the densities with, as another would change what
// the coefficients mean.
std::variant<layered::LayeredBody, std::string> makeBody(std::span<const layered::PolynomialLayer> layers,
                                                         double scale, double gravConstant) {
    if (auto message = checkPositive("G", gravConstant)) {
        return *message;
    }
    return checkedBody(layered::LayeredBody(layers, scale, gravConstant));
}

}  // namespace pondera::python
