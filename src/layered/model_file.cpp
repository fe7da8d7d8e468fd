#include "layered/model_file.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "decimal/conversion.hpp"

namespace pondera::layered {
namespace {

// detectFormat drops the mark so that a leading '{' or number is the first thing it sees.
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr std::size_t kJsonLimit = 1 << 20;  // far beyond any model of layers
// The four are the root object, the layers array, a layer and its density array.
constexpr int kJsonDepthLimit = 16;          // a model nests four deep
// inSi compares a factor with this exact value, so a factor must be this or 1; any other would
// leave the value unscaled.
constexpr double kKilo = 1000.0;             // km in m, g/cm^3 in kg/m^3

// A value in km or g/cm^3 (factor kKilo) or already in SI (factor 1) in SI, as exact as its decimal.
double inSi(double value, double factor) { return factor == kKilo ? thousandTimes(value) : value; }

// '\r' counts as a blank so that lines ending in "\r\n" lose it when trimmed.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The result is a view into the same text, empty when the text is all blanks.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The line without its comment: '#' or '//' to the end.
std::string_view withoutComment(std::string_view line) {
    // With no mark found, find gives npos, and a substr of that length keeps the whole line.
    line = line.substr(0, line.find('#'));
    return trimmed(line.substr(0, line.find("//")));
}

// Empty fields are kept, so n separators give n + 1 fields: "a,,b" gives three, and an empty text
// gives one empty field. The fields are views and last only as long as the text behind them.
std::vector<std::string_view> splitAt(std::string_view text, const std::function<bool(char)>& separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // The loop runs one step past the last character, because the last field has no separator to
    // close it.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separator(text[i])) {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

// Fields separated by blanks, none empty.
std::vector<std::string_view> words(std::string_view text) {
    // A run of blanks leaves empty fields between its separators; dropping them makes columns
    // aligned with several blanks count as one gap.
    std::vector<std::string_view> fields = splitAt(text, isBlank);
    std::erase_if(fields, [](std::string_view field) { return field.empty(); });
    return fields;
}

// CSV fields, each trimmed and without its quotes.
std::vector<std::string_view> csvFields(std::string_view text) {
    // Empty fields stay in the list, since a column is found by its position.
    std::vector<std::string_view> fields = splitAt(text, [](char c) { return c == ','; });
    for (std::string_view& field : fields) {
        field = trimmed(field);
        // The size test keeps a lone quote from serving as both the opening and the closing one.
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
            field = field.substr(1, field.size() - 2);
        }
    }
    return fields;
}

constexpr std::string_view kBeyondRange = "a value beyond the range of a double in m or kg/m^3";

bool isNumber(std::string_view text) { return std::holds_alternative<double>(readNumber(text)); }

// Each line of the input with its number, the byte-order mark and (with `comments`) comments
// taken off, blank lines skipped, until `take` gives an error or the input ends.
std::optional<TableError> forEachLine(LineReader& in, bool comments,
                                      const std::function<std::optional<TableError>(std::string_view, std::size_t)>& take) {
    // The readers copy out the numbers or text they keep, so nothing they store depends on this
    // view after `take` returns.
    std::string_view line;
    // Skipped lines are counted too, so a reported number is the line's place in the input.
    // Counting from 1 leaves 0 free for errors about the whole input.
    for (std::size_t number = 1;; ++number) {
        const std::variant<bool, TableError> next = nextLine(in, number, line);
        if (const auto* error = std::get_if<TableError>(&next)) {
            return *error;
        }
        if (!std::get<bool>(next)) {
            return std::nullopt;
        }
        line = comments ? withoutComment(line) : trimmed(line);
        if (!line.empty()) {
            if (auto error = take(line, number)) {
                return error;
            }
        }
    }
}

// Rows in the order written, radii running one way; turned to run outwards, so that the first
// row of a jump is its inner side.
std::variant<std::vector<TableEntry>, TableError> outwards(std::vector<TableEntry> rows,
                                                           const std::vector<std::size_t>& lines) {
    // modelOfRows takes the last row after this call and relies on there being one.
    if (rows.empty()) {
        return TableError{0, "empty model: no line holds a radius and a density"};
    }
    // 0 until two neighbouring radii differ. Equal radii, the two sides of a jump, leave it as it
    // is: 6371, 3480, 3480, 0 gives steps -1, 0, -1 and passes, while 6371, 3480, 5000 fails at
    // the third row.
    int direction = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const int step = rows[i].radius > rows[i - 1].radius ? 1 : rows[i].radius < rows[i - 1].radius ? -1 : 0;
        if (step != 0 && direction != 0 && step != direction) {
            // `lines` runs parallel to the rows as written, so this check has to come before the
            // rows are reversed.
            return TableError{lines[i], "the radii turn back: a model runs from the centre out or from the surface in"};
        }
        direction = step != 0 ? step : direction;
    }
    // Reversing also swaps the two rows of a jump: written from the surface in, the outer side
    // comes first, and afterwards the inner side does. Rows that all share one radius stay as
    // written.
    if (direction < 0) {
        std::reverse(rows.begin(), rows.end());
    }
    return rows;
}

// The rows as a model, from the centre outward; rows that hold depths below a surface at radius
// `surface` are turned into radii first. The radius is the surface's, or else the largest row's.
std::variant<Model, TableError> modelOfRows(std::vector<TableEntry> rows, const std::vector<std::size_t>& lines,
                                            std::optional<double> surface) {
    // Both callers pass the greatest depth as the surface, so no radius comes out negative. With a
    // surface of 6371 km, a depth of 2891 km becomes a radius of 3480 km. Growing depths become
    // shrinking radii, which outwards then turns round.
    if (surface) {
        for (TableEntry& row : rows) {
            row.radius = *surface - row.radius;
        }
    }
    auto ordered = outwards(std::move(rows), lines);
    if (auto* problem = std::get_if<TableError>(&ordered)) {
        return *problem;
    }
    Model model;
    model.rows = std::get<std::vector<TableEntry>>(std::move(ordered));
    // The surface counts even if no row lies on it: depths from 24 to 6371 km put the outermost
    // row at 6347 km, but the radius is 6371 km. Without a surface, the 0.0 has no effect, as the
    // readers refuse negative radii.
    model.radius = std::max(surface.value_or(0.0), model.rows.back().radius);
    return model;
}

// `signedOk` admits negative numbers, for fields that need only be numbers; a radius, depth or
// density is read without it.
std::variant<double, TableError> numberAt(std::string_view field, std::size_t line, bool signedOk) {
    const auto value = readNumber(field);
    if (const auto* message = std::get_if<std::string>(&value)) {
        return TableError{line, *message};
    }
    // Adding 0.0 turns -0.0 into 0.0, so no negative zero reaches the callers.
    const double number = std::get<double>(value) + 0.0;
    if (!signedOk && number < 0.0) {
        return TableError{line, fmt::format("negative value: '{}'", quoted(field))};
    }
    return number;
}

// Named-discontinuity files

std::variant<Model, TableError> readDiscontinuities(LineReader& in) {
    // Until modelOfRows converts them, the `radius` of these entries holds a depth in metres.
    std::vector<TableEntry> rows;  // (depth, density) until the radius is known
    std::vector<std::size_t> lines;
    auto error = forEachLine(in, true, [&](std::string_view line, std::size_t number) -> std::optional<TableError> {
        const std::vector<std::string_view> fields = words(line);
        // A lone number is not a name; it goes on to the field count and is refused there.
        if (fields.size() == 1 && !isNumber(fields[0])) {
            return std::nullopt;  // the name of the boundary that follows
        }
        if (fields.size() < 4 || fields.size() > 6) {
            return TableError{number, "expected depth vp vs rho [qp qs], or a boundary's name"};
        }
        // The velocities and the optional qp and qs are not kept, but a field that is no number
        // still fails the line. The density passes here with either sign and is held to 0 or more
        // below.
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (auto value = numberAt(fields[i], number, true); std::holds_alternative<TableError>(value)) {
                return std::get<TableError>(value);
            }
        }
        const auto depth = numberAt(fields[0], number, false);
        const auto density = numberAt(fields[3], number, false);
        // Both results must be known to hold numbers before the std::get<double> calls that
        // follow.
        for (const auto* value : {&depth, &density}) {
            if (const auto* problem = std::get_if<TableError>(value)) {
                return *problem;
            }
        }
        const double d = thousandTimes(std::get<double>(depth));
        const double rho = thousandTimes(std::get<double>(density));
        // A number that fits a double in the file's unit may not fit in SI: 1e306 km would be
        // 1e309 m, past the largest double of about 1.8e308.
        if (!std::isfinite(d) || !std::isfinite(rho)) {
            return TableError{number, std::string(kBeyondRange)};
        }
        // This order makes the last row the deepest one, which is then taken as the radius. Equal
        // depths pass, since a jump needs them.
        if (!rows.empty() && d < rows.back().radius) {
            return TableError{number, "the depths must not decrease"};
        }
        // Two rows at one depth are the two sides of a jump; a third would belong to neither side.
        if (rows.size() >= 2 && d == rows.back().radius && d == rows[rows.size() - 2].radius) {
            return TableError{number, "a depth written more than twice"};
        }
        rows.push_back({d, rho});
        lines.push_back(number);
        return std::nullopt;
    });
    if (error) {
        return *error;
    }
    // Covers an input with no rows and one whose rows all lie at depth 0. The test for no rows
    // must come first, as back() needs a row.
    if (rows.empty() || !(rows.back().radius > 0.0) || !std::isfinite(rows.back().radius)) {
        return TableError{0, "no depth below 0: the model has no radius"};
    }
    // The deepest row is the centre, so its depth is the body's radius. It is copied out before
    // the rows are moved away.
    const double surface = rows.back().radius;
    return modelOfRows(std::move(rows), lines, surface);
}

// CSV with a header row

// A column's name in lower-case letters and digits only: "Density (g/cm3)" is "densitygcm3".
std::string letters(std::string_view name) {
    std::string kept;
    for (char c : name) {
        // The casts are needed because the <cctype> functions are undefined for negative values,
        // which a plain char can hold for bytes beyond ASCII.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            kept += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return kept;
}

// The factor to SI of the unit that follows `base` in a column's letters ("radiuskm",
// "densitygcm3"), or nothing when the name is not the base's or its unit is unknown.
std::optional<double> unitOfColumn(std::string_view name, std::string_view base, bool length) {
    // `length` chooses between units of length and of density. "radiuskm" leaves "km" and gives
    // 1000, "densitykgm3" gives 1, and "radiusmiles" gives nothing.
    if (!name.starts_with(base)) {
        return std::nullopt;
    }
    const std::string_view unit = name.substr(base.size());
    // A bare name such as "radius" is taken to be in SI.
    if (unit.empty() || unit == (length ? "m" : "kgm3")) {
        return 1.0;
    }
    if (unit == (length ? "km" : "gcm3") || (!length && unit == "gcc")) {
        return kKilo;
    }
    return std::nullopt;
}

// A column's position among the fields of the header, and the factor inSi applies to its values.
struct Column {
    std::size_t index;
    double factor;
};

std::variant<Model, TableError> readCsv(LineReader& in) {
    std::optional<Column> radius, depth, density;
    // True until the first line that is neither blank nor a comment, which is taken as the header.
    // If it is still true at the end, there was no such line.
    bool header = true;
    std::vector<TableEntry> rows;
    std::vector<std::size_t> lines;
    auto error = forEachLine(in, true, [&](std::string_view line, std::size_t number) -> std::optional<TableError> {
        const std::vector<std::string_view> fields = csvFields(line);
        if (header) {
            header = false;
            std::string_view unknown;  // the first column of such a name whose unit is not known
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const std::string name = letters(fields[i]);
                // Returns true for any column whose name and unit fit, even when the place is
                // already taken. The first such column is used, and a later one is passed over
                // without counting as unknown.
                const auto named = [&](std::optional<Column>& column, std::string_view base, bool length) -> bool {
                    const std::optional<double> factor = unitOfColumn(name, base, length);
                    if (factor && !column) {
                        column = Column{i, *factor};
                    }
                    return factor.has_value();
                };
                // The chain stops at the first base that fits, so a column fills one place at
                // most. Columns such as "vp" match nothing and are ignored.
                if (!named(radius, "radius", true) && !named(depth, "depth", true) &&
                    !named(density, "density", false) && !named(density, "rho", false) && unknown.empty() &&
                    (name.starts_with("radius") || name.starts_with("depth") || name.starts_with("density"))) {
                    unknown = fields[i];
                }
            }
            // An unknown unit is an error only when a needed column is missing: "Radius (mi)" does
            // no harm beside "Radius (km)".
            if (!density || !(radius || depth)) {
                if (!unknown.empty()) {
                    return TableError{number, fmt::format("unknown unit in column '{}'", quoted(unknown))};
                }
                return TableError{number, "the header names no radius or depth column and density column"};
            }
            return std::nullopt;
        }
        // The radius is preferred when the header has both. The choice of a surface after the loop
        // tests `radius` in the same way, and the two must agree, or radii would be taken for
        // depths.
        const Column where = radius ? *radius : *depth;
        // Only the two columns in use must be present, so a row may lack later ones.
        if (fields.size() <= std::max(where.index, density->index)) {
            return TableError{number, "fewer fields than the header"};
        }
        const auto r = numberAt(fields[where.index], number, false);
        const auto d = numberAt(fields[density->index], number, false);
        for (const auto* value : {&r, &d}) {
            if (const auto* problem = std::get_if<TableError>(value)) {
                return *problem;
            }
        }
        const TableEntry row{inSi(std::get<double>(r), where.factor), inSi(std::get<double>(d), density->factor)};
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
    if (header) {
        return TableError{0, "empty file: no header row"};
    }
    std::optional<double> surface;
    if (!radius) {  // depths: the surface is the deepest row
        // The depths may run either way, so every row is looked at. With no rows the surface stays
        // 0, and modelOfRows reports the empty model.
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
    // Reached, for example, by a file whose only row is at radius 0.
    if (!(model.radius > 0.0) || !std::isfinite(model.radius)) {
        return TableError{0, "every radius is 0: the model has no radius"};
    }
    return model;
}

// JSON models

// Deeper nesting than a model has is refused before parsing.
bool nestsTooDeep(std::string_view text) {
    // Counts the brackets open at each point, leaving out those inside strings, and gives up at
    // the 17th level.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kJsonDepthLimit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take the depth below 0; such text is not valid JSON, and
            // the parser refuses it.
            --depth;
        }
    }
    return false;
}

using Json = nlohmann::json;

TableError jsonError(std::string message) { return TableError{0, std::move(message)}; }

// Integers are accepted and read as doubles. `what` names the value in the message.
std::variant<double, TableError> finiteNumber(const Json& value, std::string_view what) {
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        return jsonError(fmt::format("{} is not a finite number", what));
    }
    return value.get<double>() + 0.0;
}

std::variant<double, TableError> unitFactor(const Json& units, std::string_view key, std::string_view si,
                                            std::string_view other) {
    // A unit left out means SI.
    if (!units.contains(key)) {
        return 1.0;
    }
    const Json& unit = units.at(key);
    // The type is tested first because get<std::string>() throws on any other type. A unit that is
    // no string ends in the same message as an unknown one.
    if (unit.is_string() && unit.get<std::string>() == si) {
        return 1.0;
    }
    if (unit.is_string() && unit.get<std::string>() == other) {
        return kKilo;
    }
    return jsonError(fmt::format("units.{} must be \"{}\" or \"{}\"", key, si, other));
}

// Refusing unknown keys means that a misspelt optional key, such as "scal", is reported instead of
// silently giving the default.
std::optional<TableError> unknownKey(const Json& object, std::initializer_list<std::string_view> known,
                                     std::string_view where) {
    for (const auto& item : object.items()) {
        if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
            return jsonError(fmt::format("unknown key in {}: '{}'", where, layered::quoted(item.key())));
        }
    }
    return std::nullopt;
}

// Every layer's density 0 or more on the whole layer.
std::optional<TableError> negativeDensity(const Model& model) {
    // Each layer runs from the top of the one before, the first from the centre. The model's scale
    // must be set by now, since the polynomials are in r / scale.
    double below = 0.0;
    for (std::size_t k = 0; k < model.layers.size(); ++k) {
        const PolynomialLayer& layer = model.layers[k];
        if (const auto r = negativeDensityAt(layer.density, model.scale, below, layer.top)) {
            // A NaN radius is reported as a value out of range, not as a negative density.
            if (std::isnan(*r)) {
                return jsonError(fmt::format("layer {}: {}", k + 1, kBeyondRange));
            }
            return jsonError(fmt::format("layer {}: the density is {} at r = {} m", k + 1,
                                         polynomialAt(layer.density, *r / model.scale), *r));
        }
        below = layer.top;
    }
    return std::nullopt;
}

// The order of the steps matters: the units come first because every length and density is
// converted with them, the radius before the layers because the last layer may take its top from
// it, and the scale before the density check, which uses it.
std::variant<Model, TableError> modelOf(const Json& root) {
    // Must come before the lookups below, as value() throws on anything but an object.
    if (!root.is_object()) {
        return jsonError("a model is a JSON object");
    }
    if (auto error = unknownKey(root, {"name", "radius", "scale", "units", "layers"}, "the model")) {
        return *error;
    }
    // Without the key this is an empty object, so both units fall back to SI.
    const Json units = root.value("units", Json::object());
    if (!units.is_object()) {
        return jsonError("units must be an object");
    }
    if (auto error = unknownKey(units, {"length", "density"}, "units")) {
        return *error;
    }
    const auto length = unitFactor(units, "length", "m", "km");
    const auto density = unitFactor(units, "density", "kg/m3", "g/cm3");
    for (const auto* factor : {&length, &density}) {
        if (const auto* error = std::get_if<TableError>(factor)) {
            return *error;
        }
    }
    const double toMetres = std::get<double>(length);
    const double toSi = std::get<double>(density);
    Model model;
    if (root.contains("name")) {
        if (!root["name"].is_string()) {
            return jsonError("name must be a string");
        }
        model.name = root["name"].get<std::string>();
    }
    // Reads a length that must be above 0 and finite in metres. The key must exist, since at()
    // throws on a missing one; each call is made after contains().
    const auto lengthOf = [&](const Json& object, const char* key, std::string_view what) -> std::variant<double, TableError> {
        auto value = finiteNumber(object.at(key), what);
        if (const double* number = std::get_if<double>(&value)) {
            if (!(*number > 0.0)) {
                return jsonError(fmt::format("{} must be above 0", what));
            }
            if (!std::isfinite(inSi(*number, toMetres))) {
                return jsonError(fmt::format("{}: {}", what, kBeyondRange));
            }
            return inSi(*number, toMetres);
        }
        return value;
    };
    std::optional<double> radius;
    if (root.contains("radius")) {
        auto value = lengthOf(root, "radius", "radius");
        if (const auto* error = std::get_if<TableError>(&value)) {
            return *error;
        }
        radius = std::get<double>(value);
    }
    // A missing key gives a null, which is no array and so gets the message below.
    const Json layers = root.value("layers", Json());
    if (!layers.is_array() || layers.empty()) {
        return jsonError("layers must be an array of one layer or more");
    }
    double below = 0.0;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const Json& layer = layers[k];
        const std::string where = fmt::format("layer {}", k + 1);
        if (!layer.is_object()) {
            return jsonError(where + " is not an object");
        }
        if (auto error = unknownKey(layer, {"top", "density"}, where)) {
            return *error;
        }
        PolynomialLayer made{0.0, {}};
        if (layer.contains("top")) {
            auto top = lengthOf(layer, "top", where + ": top");
            if (const auto* error = std::get_if<TableError>(&top)) {
                return *error;
            }
            // A top that is written wins over the radius; the two are compared after the loop.
            made.top = std::get<double>(top);
        } else if (k + 1 == layers.size() && radius) {
            made.top = *radius;
        } else {
            return jsonError(where + " has no top");
        }
        // Tops must rise strictly from the centre, so no layer has zero thickness.
        if (!(made.top > below)) {
            return jsonError(where + ": its top must lie above the one below");
        }
        const Json coefficients = layer.value("density", Json());
        if (!coefficients.is_array() || coefficients.empty() || coefficients.size() > kMaxDegree + 1) {
            return jsonError(fmt::format("{}: density must be an array of 1 to {} coefficients", where, kMaxDegree + 1));
        }
        // The coefficients run from the constant term upwards. Any one of them may be negative;
        // negativeDensity later judges the density they give together.
        for (const Json& c : coefficients) {
            auto value = finiteNumber(c, where + ": a density coefficient");
            if (const auto* error = std::get_if<TableError>(&value)) {
                return *error;
            }
            if (!std::isfinite(inSi(std::get<double>(value), toSi))) {
                return jsonError(fmt::format("{}: {}", where, kBeyondRange));
            }
            made.density.push_back(inSi(std::get<double>(value), toSi));
        }
        below = made.top;
        model.layers.push_back(std::move(made));
    }
    model.radius = model.layers.back().top;
    // Exact comparison works here because both went through the same conversion: 6371 written in
    // both places gives the same double.
    if (radius && *radius != model.radius) {
        return jsonError(fmt::format("radius {} m is not the last layer's top, {} m", *radius, model.radius));
    }
    // By default x = r / scale runs from 0 at the centre to 1 at the surface. A "scale" in the
    // file is a length in the file's unit.
    model.scale = model.radius;
    if (root.contains("scale")) {
        auto value = lengthOf(root, "scale", "scale");
        if (const auto* error = std::get_if<TableError>(&value)) {
            return *error;
        }
        model.scale = std::get<double>(value);
    }
    if (auto error = negativeDensity(model)) {
        return *error;
    }
    return model;
}

std::variant<Model, TableError> readJson(LineReader& in) {
    std::string text;
    // Comments are left in, because '#' and "//" may stand inside a JSON string.
    auto error = forEachLine(in, false, [&](std::string_view line, std::size_t) -> std::optional<TableError> {
        // The sum leaves out the newline added below; with >= the text never grows past
        // kJsonLimit, newlines included.
        if (text.size() + line.size() >= kJsonLimit) {
            return TableError{0, fmt::format("a JSON model larger than {} bytes", kJsonLimit)};
        }
        text.append(line);
        // Keeps the end of one line apart from the start of the next, so two numbers on separate
        // lines do not run together.
        text += '\n';
        return std::nullopt;
    });
    if (error) {
        return *error;
    }
    return parseJsonModel(text);
}

}  // namespace

// The match is exact, in lower case; any other name gives nothing.
std::optional<InputFormat> inputFormatNamed(std::string_view name) {
    if (name == "table") {
        return InputFormat::table;
    }
    if (name == "csv") {
        return InputFormat::csv;
    }
    if (name == "nd") {
        return InputFormat::discontinuity;
    }
    if (name == "json") {
        return InputFormat::json;
    }
    return std::nullopt;
}

// Goes through the lines of `head` until one settles the format, skipping blank lines and
// comments. A text that settles nothing counts as a table.
InputFormat detectFormat(std::string_view head) {
    if (head.starts_with(kByteOrderMark)) {
        head.remove_prefix(kByteOrderMark.size());
    }
    bool named = false;  // a line of one word, as a boundary's name in a named-discontinuity file
    while (!head.empty()) {
        const std::size_t end = head.find('\n');
        const std::string_view raw = trimmed(head.substr(0, end));
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
        // Once a one-word line has been seen, a '{' no longer means JSON.
        if (raw.starts_with('{') && !named) {
            return InputFormat::json;
        }
        const std::string_view line = withoutComment(raw);
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = words(line);
        // The line is not blank here, so there is at least one field and the test is not true of
        // nothing. "0 5.8 3.2 2.6" is a named-discontinuity row, "0 13000" a table row.
        if (std::all_of(fields.begin(), fields.end(), isNumber)) {
            return fields.size() >= 4 ? InputFormat::discontinuity : InputFormat::table;
        }
        // After a name, only a row of numbers can still settle on named discontinuities; a second
        // line of text means a table.
        if (named) {
            return InputFormat::table;
        }
        // "radius,density" is one word too, but its comma marks a possible CSV header, so it goes
        // on to the test below.
        if (fields.size() == 1 && line.find(',') == std::string_view::npos) {
            named = true;
            continue;
        }
        std::string lower(line);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Looks for the words anywhere in the line, in any case; with a comma as well, the line is
        // a CSV header.
        const bool header = lower.find("density") != std::string::npos || lower.find("rho") != std::string::npos;
        return header && line.find(',') != std::string_view::npos ? InputFormat::csv : InputFormat::table;
    }
    return InputFormat::table;
}

std::variant<Model, TableError> readModel(LineReader& in, InputFormat format) {
    switch (format) {
    case InputFormat::csv:
        return readCsv(in);
    case InputFormat::discontinuity:
        return readDiscontinuities(in);
    case InputFormat::json:
        return readJson(in);
    // A table has no reader here and ends in the error below, so a caller must handle that format
    // itself.
    case InputFormat::table:
        break;
    }
    return TableError{0, "a two-column table is read as a table"};
}

std::variant<Model, TableError> parseJsonModel(std::string_view text) {
    // Must run before the parse, so that the parser never gets deeply nested text.
    if (nestsTooDeep(text)) {
        return jsonError("not a model: nested deeper than any model");
    }
    // The false turns exceptions off: bad text comes back as a discarded value. The nullptr means
    // no callback.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        return jsonError("not valid JSON");
    }
    return modelOf(root);
}

// Rows carry radii in metres and need the body's radius; layers carry their own tops and need the
// scale for x = r / scale.
LayeredBody bodyOf(const Model& model, double gravConstant) {
    if (!model.rows.empty()) {
        return LayeredBody(model.rows, model.radius, gravConstant);
    }
    return LayeredBody(model.layers, model.scale, gravConstant);
}

std::variant<std::vector<TableEntry>, std::string> editionTable(const Model& model, std::size_t limit) {
    std::vector<TableEntry> rows = model.rows;
    if (rows.empty()) {
        double below = 0.0;
        for (const PolynomialLayer& layer : model.layers) {
            // The degree is judged by the coefficients from the third on, so trailing zeros pass:
            // {5000, -10, 0} is linear. The min keeps the start within the range when there are
            // fewer than two: for {5000} the range is empty.
            if (std::any_of(layer.density.begin() + std::min<std::ptrdiff_t>(2, std::ssize(layer.density)),
                            layer.density.end(), [](double c) { return c != 0.0; })) {
                return std::string("the model has layers of degree 2 or more; the editions take a table");
            }
            // Two ends fix a linear layer exactly. Layers of 11000 up to 3480 km and 4500 up to
            // 6371 km give four rows, with 3480 km twice for the jump; if the density were the
            // same on both sides there, the equal rows would merge and leave three.
            for (const double r : {below, layer.top}) {
                const TableEntry row{r, polynomialAt(layer.density, r / model.scale)};
                if (rows.empty() || rows.back().radius != row.radius || rows.back().density != row.density) {
                    rows.push_back(row);
                }
            }
            below = layer.top;
        }
    }
    // The limit also holds for rows taken over unchanged from the model.
    if (rows.size() > limit) {
        return fmt::format("the model gives {} rows; the editions take at most {}", rows.size(), limit);
    }
    return rows;
}

}  // namespace pondera::layered
