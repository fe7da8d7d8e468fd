#include "layered/csv_model.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "layered/model_lines.hpp"

namespace pondera::layered {
namespace {

enum class Quantity { radius, depth, density, count };

// The column names understood: each a base followed by its unit, if any.
struct ColumnName {
    std::string_view base;
    Quantity quantity;
    bool length;            // a length's units, else a density's
    bool unknownUnitNamed;  // a name of this base with another unit is reported as such
};

constexpr ColumnName kColumnNames[] = {
    {"radius", Quantity::radius, true, true},
    {"depth", Quantity::depth, true, true},
    {"density", Quantity::density, false, true},
    {"rho", Quantity::density, false, false},
};

struct Column {
    std::size_t index;
    double factor;
};

using Columns = std::array<std::optional<Column>, static_cast<std::size_t>(Quantity::count)>;

std::optional<Column>& columnOf(Columns& columns, Quantity quantity) {
    return columns[static_cast<std::size_t>(quantity)];
}

// CSV fields, each trimmed and without its quotes.
std::vector<std::string_view> csvFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            std::string_view field = trimmed(text.substr(start, i - start));
            if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
                field = field.substr(1, field.size() - 2);
            }
            fields.push_back(field);
            start = i + 1;
        }
    }
    return fields;
}

// A column's name in lower-case letters and digits only: "Density (g/cm3)" is "densitygcm3".
std::string letters(std::string_view name) {
    std::string kept;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            kept += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return kept;
}

// The factor to SI of the unit that follows `base` in a column's letters ("radiuskm",
// "densitygcm3"), or nothing when the name is not the base's or its unit is unknown.
std::optional<double> unitOfColumn(std::string_view name, std::string_view base, bool length) {
    if (!name.starts_with(base)) {
        return std::nullopt;
    }
    const std::string_view unit = name.substr(base.size());
    if (unit.empty() || unit == (length ? "m" : "kgm3")) {
        return 1.0;
    }
    if (unit == (length ? "km" : "gcm3") || (!length && unit == "gcc")) {
        return kKilo;
    }
    return std::nullopt;
}

// The columns a header names, or why it names too few.
std::variant<Columns, TableError> columnsOf(const std::vector<std::string_view>& fields, std::size_t number) {
    Columns columns;
    std::string_view unknown;  // the first column of a known base whose unit is not known
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = letters(fields[i]);
        bool matched = false;
        for (const ColumnName& column : kColumnNames) {
            if (const std::optional<double> factor = unitOfColumn(name, column.base, column.length)) {
                std::optional<Column>& taken = columnOf(columns, column.quantity);
                if (!taken) {
                    taken = Column{i, *factor};
                }
                matched = true;
                break;
            }
        }
        if (!matched && unknown.empty() &&
            std::any_of(std::begin(kColumnNames), std::end(kColumnNames), [&](const ColumnName& column) {
                return column.unknownUnitNamed && name.starts_with(column.base);
            })) {
            unknown = fields[i];
        }
    }
    if (!columnOf(columns, Quantity::density) ||
        !(columnOf(columns, Quantity::radius) || columnOf(columns, Quantity::depth))) {
        if (!unknown.empty()) {
            return TableError{number, fmt::format("unknown unit in column '{}'", quoted(unknown))};
        }
        return TableError{number, "the header names no radius or depth column and density column"};
    }
    return columns;
}

}  // namespace

std::variant<Model, TableError> readCsvModel(LineReader& in) {
    std::optional<Columns> columns;
    std::vector<TableEntry> rows;
    std::vector<std::size_t> lines;
    auto error = forEachTextLine(in, true, [&](std::string_view line, std::size_t number) -> std::optional<TableError> {
        const std::vector<std::string_view> fields = csvFields(line);
        if (!columns) {
            auto named = columnsOf(fields, number);
            if (auto* problem = std::get_if<TableError>(&named)) {
                return std::move(*problem);
            }
            columns = std::get<Columns>(named);
            return std::nullopt;
        }
        const std::optional<Column>& radius = columnOf(*columns, Quantity::radius);
        const Column where = radius ? *radius : *columnOf(*columns, Quantity::depth);
        const Column density = *columnOf(*columns, Quantity::density);
        if (fields.size() <= std::max(where.index, density.index)) {
            return TableError{number, "fewer fields than the header"};
        }
        const auto r = numberAt(fields[where.index], number, false);
        const auto d = numberAt(fields[density.index], number, false);
        for (const auto* value : {&r, &d}) {
            if (const auto* problem = std::get_if<TableError>(value)) {
                return *problem;
            }
        }
        const TableEntry row{std::get<double>(r) * where.factor, std::get<double>(d) * density.factor};
        if (!std::isfinite(row.radius) || !std::isfinite(row.density)) {
            return TableError{number, std::string(kBeyondRange)};
        }
        rows.push_back(row);
        lines.push_back(number);
        return std::nullopt;
    });
    if (error) {
        return *error;
    }
    if (!columns) {
        return TableError{0, "empty file: no header row"};
    }
    std::optional<double> surface;
    if (!columnOf(*columns, Quantity::radius)) {  // depths: the surface is the deepest row
        surface = 0.0;
        for (const TableEntry& row : rows) {
            surface = std::max(*surface, row.radius);
        }
    }
    auto made = modelOfRows(std::move(rows), lines, surface);
    if (auto* problem = std::get_if<TableError>(&made)) {
        return *problem;
    }
    Model model = std::get<Model>(std::move(made));
    if (!(model.radius > 0.0) || !std::isfinite(model.radius)) {
        return TableError{0, "every radius is 0: the model has no radius"};
    }
    return model;
}

}  // namespace pondera::layered
