#include "layered/table_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "portable/from_chars.hpp"

namespace pondera::layered {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// The next field: everything up to a blank, a tab or a comma.
std::string_view takeField(std::string_view& text) {
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end]) && text[end] != ',') {
        ++end;
    }
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end);
    return field;
}

// A finite number that is the whole field, or a message saying why not.
std::variant<double, std::string> toNumber(std::string_view field) {
    double value = 0.0;
    const auto [end, error] = fromChars(field.data(), field.data() + field.size(), value);
    if (error == std::errc::result_out_of_range) {
        return fmt::format("number out of range: '{}'", quoted(field));
    }
    if (error != std::errc{} || end != field.data() + field.size() || !std::isfinite(value)) {
        return fmt::format("not a number: '{}'", quoted(field));
    }
    return value;
}

// One line's two fields, or nothing for a line without data; a message when it is malformed.
std::variant<std::monostate, TableRow, std::string> parseLine(std::string_view line, std::size_t number) {
    line = line.substr(0, line.find('#'));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    line = skipBlanks(line);
    if (line.empty()) {
        return std::monostate{};
    }
    const std::string_view radius = takeField(line);
    line = skipBlanks(line);
    if (!line.empty() && line.front() == ',') {
        line = skipBlanks(line.substr(1));
    }
    const std::string_view density = takeField(line);
    line = skipBlanks(line);
    if (radius.empty() || density.empty() || !line.empty()) {
        return std::string("expected two numbers, the radius and the density");
    }
    const auto r = toNumber(radius);
    if (const auto* message = std::get_if<std::string>(&r)) {
        return *message;
    }
    const auto d = toNumber(density);
    if (const auto* message = std::get_if<std::string>(&d)) {
        return *message;
    }
    if (std::get<double>(d) < 0.0) {
        return fmt::format("negative density: '{}'", quoted(density));
    }
    return TableRow{{std::get<double>(r), std::get<double>(d)}, std::string(radius), std::string(density), number};
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string shown;
    for (unsigned char c : text.substr(0, 40)) {
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
            shown += static_cast<char>(c);
        } else {
            shown += fmt::format("\\x{:02x}", c);
        }
    }
    if (text.size() > 40) {
        shown += "...";
    }
    return shown;
}

std::variant<std::vector<TableRow>, TableError> readTable(std::istream& in) {
    std::vector<TableRow> rows;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        auto parsed = parseLine(line, number);
        if (auto* message = std::get_if<std::string>(&parsed)) {
            return TableError{number, std::move(*message)};
        }
        if (auto* row = std::get_if<TableRow>(&parsed)) {
            rows.push_back(std::move(*row));
        }
    }
    if (in.bad()) {
        return TableError{0, "the table could not be read"};
    }
    if (rows.empty()) {
        return TableError{0, "empty table: no line holds a radius and a density"};
    }
    return rows;
}

std::variant<std::vector<TableRow>, TableError> orderTable(std::vector<TableRow> rows, double bodyRadius) {
    for (const TableRow& row : rows) {
        if (row.entry.radius < 0.0 || row.entry.radius > bodyRadius) {
            return TableError{row.line, fmt::format("radius outside 0..R (R = {}): '{}'", bodyRadius, quoted(row.radiusText))};
        }
    }
    bool inwards = rows.front().entry.radius > rows.back().entry.radius;
    for (std::size_t i = 1; inwards && i < rows.size(); ++i) {
        inwards = rows[i].entry.radius <= rows[i - 1].entry.radius;
    }
    if (inwards) {
        std::reverse(rows.begin(), rows.end());
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TableRow& a, const TableRow& b) { return a.entry.radius < b.entry.radius; });
    return rows;
}

}  // namespace pondera::layered
