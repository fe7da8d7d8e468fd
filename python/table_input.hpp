#pragma once
// A density table given as numbers (from Python): checked and ordered as pondera checks and orders
// a table file, with its messages, a row named by its index.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "layered/layered_body.hpp"
#include "layered/preparation.hpp"

namespace pondera::python {

// How the module calls the options a message points to.
inline constexpr layered::OptionNames kPythonNames{"radius=", "radius=, length_unit= and density_unit= are"};

// What is wrong with a table, or what pondera warns of: its message, and the row it names.
struct TableProblem {
    const char* column;  // "r" or "density", or nothing when no row is to blame
    std::size_t row;
    std::string message;

    std::string text() const;  // "density[3]: negative density: '-1'"
};

struct CheckedTable {
    std::vector<layered::TableEntry> rows;  // in the order given
    double radius;                          // the body's: as given, or the largest radius
};

// Every value finite, every density 0 or more, every radius within 0..R (0 or more when no R is
// given, R then the largest radius).
std::variant<CheckedTable, TableProblem> checkTable(std::span<const double> radii, std::span<const double> densities,
                                                    std::optional<double> bodyRadius);

struct OrderedRows {
    std::vector<layered::TableEntry> entries;  // pondera's order: the editions' own for 20 rows or fewer
    double radius;
    std::optional<TableProblem> warning;  // a jump taken otherwise than its rows probably mean
};

OrderedRows orderRows(CheckedTable table);

// Whether the rows are in pondera's order as they stand: radii rising, no two equal.
bool inOrder(std::span<const layered::TableEntry> rows);

// Polynomial layers from the centre out: tops rising, finite and positive, each density polynomial
// of degree kMaxDegree at most, with finite coefficients, and 0 or more at its layer's ends and at
// 63 points between; `scale` (default the outer top) positive.
std::variant<std::vector<layered::PolynomialLayer>, TableProblem> checkLayers(
    std::span<const double> tops, std::vector<std::vector<double>> coefficients, std::optional<double>& scale);

// length_unit= and density_unit=, as pondera's --length-unit and --density-unit.
struct Units {
    double length = 1.0;
    double density = 1.0;
    bool given = false;  // other than SI
};

inline constexpr const char* kBeyondDoubles = "a value beyond the range of a double in m or kg/m^3";

// The rows and radius, or the layers and scale, in SI; false when one leaves the range of a double.
bool toSi(std::vector<layered::TableEntry>& rows, double& radius, const Units& units);
bool toSi(std::vector<layered::PolynomialLayer>& layers, double& scale, const Units& units);

// A value as pondera shows a number: the shortest text that reads back the same.
std::string shown(double value);

// A positive finite number, or the message pondera gives for one that is not.
std::optional<std::string> checkPositive(const char* name, double value);

// The exact body, or the message when its quantities leave the range of a double.
std::variant<layered::LayeredBody, std::string> makeBody(const OrderedRows& table, double gravConstant);
std::variant<layered::LayeredBody, std::string> makeBody(std::span<const layered::PolynomialLayer> layers,
                                                         double scale, double gravConstant);
std::variant<layered::LayeredBody, std::string> checkedBody(layered::LayeredBody body);

}  // namespace pondera::python
