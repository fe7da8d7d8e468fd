#pragma once
// A density table given as numbers (from Python): checked and ordered as the command line checks
// and orders a table file, with its messages, the row named by its index.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "layered/layered_body.hpp"

namespace pondera::python {

struct OrderedTable {
    std::vector<layered::TableEntry> entries;  // ascending radius, a jump's rows in the order given
    std::vector<std::size_t> given;            // each entry's index in the table as given
    double radius;                             // the body's
};

// What is wrong with a table: the command line's message, and the row it names if any.
struct TableProblem {
    const char* column;  // "r" or "density", or nothing when no row is to blame
    std::size_t row;
    std::string message;

    std::string text() const;  // "density[3]: negative density: '-1'"
};

// Every value finite, every density 0 or more, every radius within 0..R; R the largest radius
// when none is given. A table given from the surface inwards is turned round first.
std::variant<OrderedTable, TableProblem> orderTable(std::span<const double> radii, std::span<const double> densities,
                                                   std::optional<double> bodyRadius);

// A value as the command line shows the text it read: the shortest that reads back the same.
std::string shown(double value);

// A positive finite number, or the message the command line gives for one that is not.
std::optional<std::string> checkPositive(const char* name, double value);

// The exact body, or the message when its quantities leave the range of a double.
std::variant<layered::LayeredBody, std::string> makeBody(const OrderedTable& table, double gravConstant);

}  // namespace pondera::python
