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

// count is not a quantity: it sizes the Columns array, so it has to stay last.
enum class Quantity { radius, depth, density, vp, vs, count };
enum class Dimension { length, density, velocity };

// The column names understood: each a base followed by its unit, if any. A base that is the
// start of another ("r" of "rho", "radius") comes after it.
struct ColumnName {
    // Bases are compared with the output of letters, so they must be lower-case letters and
    // digits.
    std::string_view base;
    Quantity quantity;
    Dimension dimension;
    // For "r" this is false, as otherwise an unrelated heading such as "region" would be reported
    // as a radius in an unknown unit.
    bool unknownUnitNamed;  // a name of this base with another unit is reported as such
};

constexpr ColumnName kColumnNames[] = {
    {"radius", Quantity::radius, Dimension::length, true},
    {"depth", Quantity::depth, Dimension::length, true},
    {"density", Quantity::density, Dimension::density, true},
    {"rho", Quantity::density, Dimension::density, false},
    {"r", Quantity::radius, Dimension::length, false},
    {"vp", Quantity::vp, Dimension::velocity, true},
    {"vs", Quantity::vs, Dimension::velocity, true},
};

// A unit's letters in SI, and the one a thousand times it (and another name for that one).
struct UnitNames {
    std::string_view si;
    std::string_view kilo;
    std::string_view kiloAlias;
};

// The names are spelt as letters leaves them, without slashes or brackets: "kg/m3" becomes "kgm3"
// and "m/s" becomes "ms". Where there is no second name the kilo one is repeated, so comparing
// with it changes nothing.
constexpr UnitNames unitNames(Dimension dimension) {
    switch (dimension) {
        case Dimension::length:
            return {"m", "km", "km"};
        case Dimension::density:
            return {"kgm3", "gcm3", "gcc"};
        case Dimension::velocity:
            break;
    }
    return {"ms", "kms", "kms"};
}

constexpr std::string_view kUnderstood =
    "a radius (r, radius) or depth column and a density (rho, density) column, each with its unit, if any, in "
    "parentheses, in brackets or after '_': m, km; kg/m3, g/cm3";

// Where a quantity stands in each row, counted from 0, and what brings its numbers to SI.
struct Column {
    std::size_t index;
    double factor;
};

using Columns = std::array<std::optional<Column>, static_cast<std::size_t>(Quantity::count)>;

std::optional<Column>& columnOf(Columns& columns, Quantity quantity) {
    return columns[static_cast<std::size_t>(quantity)];
}

// The order settles ties: max_element returns the first of equal counts, so the comma wins over
// the tab and the tab over the semicolon.
constexpr char kSeparators[] = {',', '\t', ';'};

// The separator of a file, told from its header: the one written most often outside quotes,
// a comma where none is.
char separatorOf(std::string_view header) {
    std::size_t counts[std::size(kSeparators)] = {};
    bool inQuotes = false;
    for (const char c : header) {
        // A doubled quote flips the state twice and so leaves it as it was. In "radius, m";density
        // the comma is inside quotes, and the semicolon wins by 1 to 0.
        inQuotes = c == '"' ? !inQuotes : inQuotes;
        for (std::size_t k = 0; k < std::size(kSeparators) && !inQuotes; ++k) {
            counts[k] += c == kSeparators[k] ? 1 : 0;
        }
    }
    return kSeparators[std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts)];
}

// A line's fields as RFC 4180 writes them: a field in double quotes may hold the separator, and
// "" in it stands for one quote. Blanks around a field are not part of it. '#' or '//' outside
// quotes starts a comment. A quoted field must end on its line.
std::variant<std::vector<std::string>, std::string> csvFields(std::string_view line, char separator) {
    // In a tab-separated file the tab must not count as blank, or empty fields would vanish and
    // the later ones would shift to the left.
    const auto isBlank = [separator](char c) { return (c == ' ' || c == '\t' || c == '\r') && c != separator; };
    // A single slash is ordinary text, which lets a unit such as g/cm3 stand unquoted in a header.
    const auto isCommentAt = [&](std::size_t i) {
        return line[i] == '#' || (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/');
    };
    std::vector<std::string> fields;
    std::size_t i = 0;
    // Each pass reads one field and stops at its end. A separator at the end of the line leads to
    // one more pass and an empty field, so "1,2," has three fields.
    for (;;) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        std::string field;
        if (i < line.size() && line[i] == '"') {
            for (++i;; ++i) {
                if (i == line.size()) {
                    return std::string("a quoted field does not end on its line");
                }
                if (line[i] == '"') {
                    // Steps over the first quote of a pair so that the second is added below; a
                    // lone quote closes the field.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        ++i;
                    } else {
                        break;
                    }
                }
                field += line[i];
            }
            for (++i; i < line.size() && isBlank(line[i]); ++i) {
            }
            // Only a separator, a comment or the end of the line may follow the closing quote.
            if (i < line.size() && line[i] != separator && !isCommentAt(i)) {
                return fmt::format("text after a quoted field: '{}'", quoted(line.substr(i)));
            }
        } else {
            const std::size_t start = i;
            while (i < line.size() && line[i] != separator && !isCommentAt(i)) {
                ++i;
            }
            std::string_view text = line.substr(start, i - start);
            while (!text.empty() && isBlank(text.back())) {
                text.remove_suffix(1);
            }
            field = text;
        }
        fields.push_back(std::move(field));
        if (i == line.size() || isCommentAt(i)) {
            return fields;
        }
        ++i;  // the separator
    }
}

// A column's name in lower-case letters and digits only, a superscript 3 as a 3:
// "Density (g/cm³)" is "densitygcm3".
std::string letters(std::string_view name) {
    constexpr std::string_view kSuperscriptThree = "\xc2\xb3";
    std::string kept;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // std::isalnum and std::tolower are undefined for negative values other than EOF, which a
        // plain char can hold for bytes outside ASCII.
        const auto c = static_cast<unsigned char>(name[i]);
        if (name.substr(i).starts_with(kSuperscriptThree)) {
            kept += '3';
            // The superscript takes two bytes in UTF-8; this passes over the second.
            ++i;
        } else if (c < 0x80 && std::isalnum(c)) {
            kept += static_cast<char>(std::tolower(c));
        }
    }
    return kept;
}

// The factor to SI of the unit that follows `base` in a column's letters ("radiuskm",
// "densitygcm3"), or nothing when the name is not the base's or its unit is unknown.
std::optional<double> unitOfColumn(std::string_view name, std::string_view base, Dimension dimension) {
    if (!name.starts_with(base)) {
        return std::nullopt;
    }
    const std::string_view unit = name.substr(base.size());
    const UnitNames names = unitNames(dimension);
    // A name without a unit counts as SI, so "radius" is in metres and "rho" in kg/m3.
    if (unit.empty() || unit == names.si) {
        return 1.0;
    }
    if (unit == names.kilo || unit == names.kiloAlias) {
        return kKilo;
    }
    return std::nullopt;
}

std::string quotedList(const std::vector<std::string_view>& names) {
    std::string list;
    for (const std::string_view name : names) {
        list += fmt::format("{}'{}'", list.empty() ? "" : ", ", quoted(name));
    }
    return list;
}

// The columns a header names, or why it names too few.
std::variant<Columns, TableError> columnsOf(const std::vector<std::string>& fields, std::size_t number) {
    Columns columns;
    // These views point into fields, not into the shortened name, which lives for one pass only;
    // the messages are built before fields can go away.
    std::string_view unknownUnit;              // the first column of a known base whose unit is not known
    std::vector<std::string_view> unknown;  // the columns of no known base
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = letters(fields[i]);
        const ColumnName* base = nullptr;
        for (const ColumnName& column : kColumnNames) {
            if (const std::optional<double> factor = unitOfColumn(name, column.base, column.dimension)) {
                std::optional<Column>& taken = columnOf(columns, column.quantity);
                // When two columns name the same quantity the first is used and the later one is
                // ignored, without being listed as unknown.
                if (!taken) {
                    taken = Column{i, *factor};
                }
                base = &column;
                break;
            }
        }
        if (base != nullptr) {
            continue;
        }
        // Reached only when no base matched with a unit it knows. "Density (lb/ft3)" becomes
        // "densitylbft3", which starts with "density", so its unit is at fault and not its name.
        const auto named = std::find_if(std::begin(kColumnNames), std::end(kColumnNames), [&](const ColumnName& column) {
            return column.unknownUnitNamed && name.starts_with(column.base);
        });
        if (named != std::end(kColumnNames)) {
            unknownUnit = unknownUnit.empty() ? std::string_view(fields[i]) : unknownUnit;
        } else if (!fields[i].empty()) {
            unknown.push_back(fields[i]);
        }
    }
    // Unrecognised columns matter only when a required one is absent; otherwise they are passed
    // over. An unknown unit is reported ahead of unknown names.
    if (!columnOf(columns, Quantity::density) ||
        !(columnOf(columns, Quantity::radius) || columnOf(columns, Quantity::depth))) {
        if (!unknownUnit.empty()) {
            return TableError{number, fmt::format("unknown unit in column '{}': lengths are in m or km, densities "
                                                  "in kg/m3 or g/cm3",
                                                  quoted(unknownUnit))};
        }
        if (!unknown.empty()) {
            return TableError{number, fmt::format("unknown column{} {}: the header needs {}", unknown.size() > 1 ? "s" : "",
                                                  quotedList(unknown), kUnderstood)};
        }
        return TableError{number, fmt::format("the header needs {}", kUnderstood)};
    }
    return columns;
}

// A row's vp and vs when the header names both columns.
std::optional<std::variant<RowVelocities, TableError>> velocitiesOf(Columns& columns,
                                                                    const std::vector<std::string>& fields,
                                                                    std::size_t number) {
    // There are three outcomes: nothing when either column is absent, so that a lone vp or vs is
    // ignored, an error for a bad row, or both velocities in SI.
    const std::optional<Column>& vp = columnOf(columns, Quantity::vp);
    const std::optional<Column>& vs = columnOf(columns, Quantity::vs);
    if (!vp || !vs) {
        return std::nullopt;
    }
    if (fields.size() <= std::max(vp->index, vs->index)) {
        return TableError{number, "fewer fields than the header"};
    }
    const auto p = numberAt(fields[vp->index], number, false);
    const auto s = numberAt(fields[vs->index], number, false);
    for (const auto* value : {&p, &s}) {
        if (const auto* problem = std::get_if<TableError>(value)) {
            return *problem;
        }
    }
    const RowVelocities velocity{inSi(std::get<double>(p), vp->factor), inSi(std::get<double>(s), vs->factor)};
    // Tested after conversion, because a finite number can overflow there: 1e306 km/s times 1000
    // passes the largest double, about 1.8e308.
    if (!std::isfinite(velocity.vp) || !std::isfinite(velocity.vs)) {
        return TableError{number, "a velocity beyond the range of a double in m/s"};
    }
    return velocity;
}

}  // namespace

std::variant<Model, TableError> readCsvModel(LineReader& in) {
    std::optional<Columns> columns;
    char separator = ',';
    std::vector<TableEntry> rows;
    // Either stays empty or matches rows entry for entry, as the header alone decides whether
    // velocities are read.
    std::vector<RowVelocities> velocities;
    std::vector<std::size_t> lines;
    auto error = forEachLine(in, [&](std::string_view line, std::size_t number) -> std::optional<TableError> {
        line = trimmed(line);
        // Blank and comment lines are dropped before the header test, so notes may stand above the
        // header without being taken for it.
        if (withoutComment(line).empty()) {
            return std::nullopt;
        }
        if (!columns) {
            separator = separatorOf(line);
        }
        auto split = csvFields(line, separator);
        if (auto* problem = std::get_if<std::string>(&split)) {
            return TableError{number, std::move(*problem)};
        }
        const std::vector<std::string>& fields = std::get<std::vector<std::string>>(split);
        if (!columns) {
            auto named = columnsOf(fields, number);
            if (auto* problem = std::get_if<TableError>(&named)) {
                return std::move(*problem);
            }
            columns = std::get<Columns>(named);
            return std::nullopt;
        }
        const std::optional<Column>& radius = columnOf(*columns, Quantity::radius);
        // A radius column takes precedence over a depth column. Dereferencing the latter is valid
        // because columnsOf accepts no header that lacks both.
        const Column where = radius ? *radius : *columnOf(*columns, Quantity::depth);
        const Column density = *columnOf(*columns, Quantity::density);
        // Only the columns in use have to be present, so a row may leave out trailing fields that
        // are not read.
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
        // Without a radius column, the radius member holds a depth from here until the rows are
        // handed on.
        const TableEntry row{inSi(std::get<double>(r), where.factor), inSi(std::get<double>(d), density.factor)};
        if (!std::isfinite(row.radius) || !std::isfinite(row.density)) {
            return TableError{number, std::string(kBeyondRange)};
        }
        // Velocities are read before the row is stored, so a bad one ends the reading with neither
        // list extended.
        if (const auto velocity = velocitiesOf(*columns, fields, number)) {
            if (const auto* problem = std::get_if<TableError>(&*velocity)) {
                return *problem;
            }
            velocities.push_back(std::get<RowVelocities>(*velocity));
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
    // Left empty for radii, which tells modelOfRows apart from the case of depths. For rows at
    // depths 0, 1000 and 3000 m the surface is 3000.
    std::optional<double> surface;
    if (!columnOf(*columns, Quantity::radius)) {  // depths: the surface is the deepest row
        surface = 0.0;
        for (const TableEntry& row : rows) {
            surface = std::max(*surface, row.radius);
        }
    }
    auto made = modelOfRows(std::move(rows), lines, surface, std::move(velocities));
    if (auto* problem = std::get_if<TableError>(&made)) {
        return *problem;
    }
    Model model = std::get<Model>(std::move(made));
    // Written as a negation so that a NaN radius is refused too. A file with a depth column whose
    // rows are all at 0 has a surface of 0.
    if (!(model.radius > 0.0) || !std::isfinite(model.radius)) {
        return TableError{0, "every radius is 0: the model has no radius"};
    }
    return model;
}

}  // namespace pondera::layered
