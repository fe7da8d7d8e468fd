#pragma once
// A density table as text: lines "r D", the two numbers separated by blanks, tabs or one comma;
// '#' starts a comment; empty lines are skipped. Numbers are read as the editions read them.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "layered/layered_body.hpp"
#include "layered/stream.hpp"

namespace pondera::layered {

struct TableError {
    std::size_t line;  // 0 when the error belongs to no line
    std::string message;
};

// What a table with no row is told, in every front end.
inline constexpr std::string_view kEmptyTable = "empty table: no line holds a radius and a density";

// Why a row's radius is refused: outside 0..bodyRadius, or below 0 without one; empty when it is
// taken. For rows read from text and rows given as numbers alike.
std::string radiusProblem(double radius, std::optional<double> bodyRadius);

// A finite number in the editions' syntax ("1.5D3", "1.5-3", "+0", "1e-400"), or why the text is not one.
std::variant<double, std::string> readNumber(std::string_view text);

// Rows of one radius written one after another: a jump in the density.
struct Jump {
    std::size_t first;  // index of its first row in the order written
    std::size_t count;
    std::size_t line;
    TableEntry firstRow;
    enum class Written { outwards, inwards, unclear } written;  // as the rows around it run
};

struct Table {
    std::vector<TableEntry> rows;  // in the order written
    std::vector<Jump> jumps;       // every jump of a table the editions take; of a longer one the first written inwards
};

// The rows in the order written. With `bodyRadius`, every radius must lie in 0..bodyRadius; without
// it, 0 or more. The reader holds one line at most, of at most kLineLimit bytes.
std::variant<Table, TableError> readTable(LineReader& in, std::optional<double> bodyRadius);

// Rows given as numbers (row i standing for line i + 1), their jumps found as readTable finds them.
Table tableOf(std::vector<TableEntry> rows);

struct TableWarning {
    std::size_t line;
    std::string message;
};

struct OrderedTable {
    std::vector<TableEntry> rows;         // ascending radius
    std::optional<TableWarning> warning;  // a jump taken otherwise than its rows probably mean
};

// pondera's order of the rows: the editions' own (their table stage's sort, equal radii included)
// for a table they take; for a longer one, rows of one radius in the order written.
OrderedTable orderTable(Table table);

// A text as it may be shown in a message: printable ASCII, the rest as \xNN, 40 characters at most.
std::string quoted(std::string_view text);

// Line `number` of a table or model file into `line`, the byte-order mark of line 1 taken off:
// true, false at the end of the input, or the error that ends the reading.
std::variant<bool, TableError> nextLine(LineReader& in, std::size_t number, std::string_view& line);

// Each line of the input as nextLine gives it, with its number, until `take` gives an error or the
// input ends.
template <class Take>
std::optional<TableError> forEachLine(LineReader& in, Take&& take) {
    std::string_view line;
    for (std::size_t number = 1;; ++number) {
        std::variant<bool, TableError> next = nextLine(in, number, line);
        if (auto* error = std::get_if<TableError>(&next)) {
            return std::move(*error);
        }
        if (!std::get<bool>(next)) {
            return std::nullopt;
        }
        if (auto error = take(line, number)) {
            return error;
        }
    }
}
using LineTaker = std::function<std::optional<TableError>(std::string_view, std::size_t)>;

}  // namespace pondera::layered
