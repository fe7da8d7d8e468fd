#include "table_input.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

namespace pondera::python {
std::string TableProblem::text() const {
    return column ? fmt::format("{}[{}]: {}", column, row, message) : message;
}

std::string shown(double value) { return fmt::format("{}", value); }

std::optional<std::string> checkPositive(const char* name, double value) {
    if (std::isfinite(value) && value > 0.0) {
        return std::nullopt;
    }
    return fmt::format("{}: must be a positive number, not {}", name, shown(value));
}

std::variant<OrderedTable, TableProblem> orderTable(std::span<const double> radii, std::span<const double> densities,
                                                   std::optional<double> bodyRadius) {
    if (radii.size() != densities.size()) {
        return TableProblem{nullptr, 0,
                            fmt::format("r and density differ in length: {} and {}", radii.size(), densities.size())};
    }
    if (radii.empty()) {
        return TableProblem{nullptr, 0, "empty table: no line holds a radius and a density"};
    }
    for (std::size_t i = 0; i < radii.size(); ++i) {
        if (!std::isfinite(radii[i])) {
            return TableProblem{"r", i, fmt::format("not a number: '{}'", shown(radii[i]))};
        }
        if (!std::isfinite(densities[i])) {
            return TableProblem{"density", i, fmt::format("not a number: '{}'", shown(densities[i]))};
        }
        if (densities[i] < 0.0) {
            return TableProblem{"density", i, fmt::format("negative density: '{}'", shown(densities[i]))};
        }
    }
    double radius = 0.0;
    if (bodyRadius) {
        if (auto message = checkPositive("radius", *bodyRadius)) {
            return TableProblem{nullptr, 0, *message};
        }
        radius = *bodyRadius;
    } else {
        radius = *std::max_element(radii.begin(), radii.end());
        if (!(radius > 0.0)) {
            return TableProblem{nullptr, 0, "every radius is 0: give the body's radius with radius="};
        }
    }
    for (std::size_t i = 0; i < radii.size(); ++i) {
        if (radii[i] < 0.0 || radii[i] > radius) {
            return TableProblem{"r", i, fmt::format("radius outside 0..R (R = {}): '{}'", radius, shown(radii[i]))};
        }
    }
    OrderedTable table{{}, std::vector<std::size_t>(radii.size()), radius};
    std::iota(table.given.begin(), table.given.end(), std::size_t{0});
    bool inwards = radii.front() > radii.back();
    for (std::size_t i = 1; inwards && i < radii.size(); ++i) {
        inwards = radii[i] <= radii[i - 1];
    }
    if (inwards) {
        std::reverse(table.given.begin(), table.given.end());
    }
    std::stable_sort(table.given.begin(), table.given.end(),
                     [&](std::size_t a, std::size_t b) { return radii[a] < radii[b]; });
    table.entries.reserve(radii.size());
    for (std::size_t i : table.given) {
        table.entries.push_back({radii[i], densities[i]});
    }
    return table;
}

std::variant<layered::LayeredBody, std::string> makeBody(const OrderedTable& table, double gravConstant) {
    if (auto message = checkPositive("G", gravConstant)) {
        return *message;
    }
    layered::LayeredBody body(table.entries, table.radius, gravConstant);
    const layered::Summary summary = body.summary();
    for (double value : {summary.volume, summary.mass, summary.potentialEnergy, summary.centralPressure}) {
        if (!std::isfinite(value)) {
            return std::string("the body's quantities leave the range of a double");
        }
    }
    return body;
}

}  // namespace pondera::python
