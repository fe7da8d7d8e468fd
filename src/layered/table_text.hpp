#pragma once
// A density table as text: lines "r D", the two numbers separated by blanks, tabs or one comma;
// '#' starts a comment; empty lines are skipped.
#include <cstddef>
#include <istream>
#include <string>
#include <variant>
#include <vector>

#include "layered/layered_body.hpp"

namespace pondera::layered {

struct TableRow {
    TableEntry entry;
    std::string radiusText;  // as written, for the editions' own number entry
    std::string densityText;
    std::size_t line;
};

struct TableError {
    std::size_t line;  // 0 when the error belongs to no line
    std::string message;
};

// The rows in the order written.
std::variant<std::vector<TableRow>, TableError> readTable(std::istream& in);

// Checks the rows against the body radius and puts them in ascending order of radius, rows of one
// radius in the order written (the first is the inner side of a jump). A table written from the
// surface inwards (radii never increasing) is turned round first.
std::variant<std::vector<TableRow>, TableError> orderTable(std::vector<TableRow> rows, double bodyRadius);

// A text as it may be shown in a message: printable ASCII, the rest as \xNN, 40 characters at most.
std::string quoted(std::string_view text);

}  // namespace pondera::layered
