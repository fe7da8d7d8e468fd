/*
 * Turns the lines of a model file into words and numbers, and the rows a reader gathers from them
 * into a Model. A reader gets its lines through forEachTextLine, takes them apart with words and
 * numberAt, and hands the rows and their line numbers to modelOfRows, which orders them from the
 * centre outward. Errors come back as TableError values that carry the line they belong to.
 */
#include "layered/model_lines.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace pondera::layered {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Rows in the order written, radii running one way; turned to run outwards, so that the first
// row of a jump is its inner side.
std::variant<std::vector<TableEntry>, TableError> outwards(std::vector<TableEntry> rows,
                                                           const std::vector<std::size_t>& lines) {
    if (rows.empty()) {
        return TableError{0, "empty model: no line holds a radius and a density"};
    }
    // Equal neighbours give step 0 and leave the direction as it was, so a jump fits either way:
    // radii 0, 5, 5, 9 pass, while 0, 5, 3 fail at the third row. `lines` must run parallel to
    // `rows`, as the error takes its line from the same index.
    int direction = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const int step = rows[i].radius > rows[i - 1].radius ? 1 : rows[i].radius < rows[i - 1].radius ? -1 : 0;
        if (step != 0 && direction != 0 && step != direction) {
            return TableError{lines[i], "the radii turn back: a model runs from the centre out or from the surface in"};
        }
        direction = step != 0 ? step : direction;
    }
    if (direction < 0) {
        std::reverse(rows.begin(), rows.end());
    }
    return rows;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view withoutComment(std::string_view line) {
    line = line.substr(0, line.find('#'));
    return trimmed(line.substr(0, line.find("//")));
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Runs one past the last character, so that the end of the text closes a field as a blank
    // does. The fields are views into `text` and last no longer than its characters.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isBlank(text[i])) {
            if (i > start) {
                fields.push_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return fields;
}

bool isNumber(std::string_view text) { return std::holds_alternative<double>(readNumber(text)); }

// Looks at the first characters alone: "-.5" passes and so does "3rd", but "-" and "." do not.
bool startsLikeNumber(std::string_view text) {
    const auto isDigit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    std::size_t i = !text.empty() && (text.front() == '+' || text.front() == '-') ? 1 : 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
    }
    return isDigit(i);
}

std::optional<TableError> forEachTextLine(LineReader& in, bool comments, const LineTaker& take) {
    return forEachLine(in, [&](std::string_view line, std::size_t number) -> std::optional<TableError> {
        line = comments ? withoutComment(line) : trimmed(line);
        return line.empty() ? std::nullopt : take(line, number);
    });
}

std::variant<double, TableError> numberAt(std::string_view field, std::size_t line, bool signedOk) {
    const auto value = readNumber(field);
    if (const auto* message = std::get_if<std::string>(&value)) {
        return TableError{line, *message};
    }
    // Adding 0.0 turns -0.0 into 0.0 and changes no other number.
    const double number = std::get<double>(value) + 0.0;
    if (!signedOk && number < 0.0) {
        return TableError{line, fmt::format("negative value: '{}'", quoted(field))};
    }
    return number;
}

std::variant<Model, TableError> modelOfRows(std::vector<TableEntry> rows, const std::vector<std::size_t>& lines,
                                            std::optional<double> surface, std::vector<RowVelocities> velocities) {
    if (surface) {
        for (TableEntry& row : rows) {
            // With a surface of 6371, depths 0, 35, 2891 become radii 6371, 6336, 3480, which
            // outwards then turns round.
            row.radius = *surface - row.radius;
        }
    }
    // Must be read before the rows are moved away. First against last is enough, since outwards
    // refuses rows that change direction.
    const bool reversed = !rows.empty() && rows.front().radius > rows.back().radius;  // as outwards turns them
    auto ordered = outwards(std::move(rows), lines);
    if (auto* problem = std::get_if<TableError>(&ordered)) {
        return *problem;
    }
    Model model;
    model.rows = std::get<std::vector<TableEntry>>(std::move(ordered));
    // Velocities whose count differs from the rows', such as the empty default, are left out of
    // the model.
    if (velocities.size() == model.rows.size()) {
        if (reversed) {
            std::reverse(velocities.begin(), velocities.end());
        }
        model.rowVelocities = std::move(velocities);
    }
    model.radius = std::max(surface.value_or(0.0), model.rows.back().radius);
    return model;
}

}  // namespace pondera::layered
