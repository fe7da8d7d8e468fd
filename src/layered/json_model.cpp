#include "layered/json_model.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "layered/model_lines.hpp"

namespace pondera::layered {
namespace {

constexpr std::size_t kJsonLimit = 1 << 20;  // far beyond any model of layers
constexpr int kJsonDepthLimit = 16;          // a model nests four deep
// A top so high that a layer's own arithmetic (its width, its midpoints) would overflow is refused
// by name, rather than reported later as a non-finite density.
constexpr double kTopLimit = std::numeric_limits<double>::max() / 64;

// Deeper nesting than a model has is refused before parsing.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets inside a string are text, not nesting, so strings are skipped. An escaped
        // character is stepped over whole, or the quote in \" would seem to end the string.
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Sixteen open brackets pass; the seventeenth is refused.
            if (++depth > kJsonDepthLimit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

using Json = nlohmann::json;

// An error at byte `offset` of a JSON text, with its line and, in the message, its column.
TableError errorAt(std::string_view text, std::size_t offset, std::string_view message) {
    // keyPosition returns the text's size when it finds no key, and an offset past the end is
    // brought back to it.
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    return TableError{line, fmt::format("column {}: {}", offset - lineStart + 1, message)};
}

// The parser's reason without its own prefix and position: "syntax error while parsing ...".
std::string reasonOf(std::string_view what) {
    // The library puts its exception id and the position before the first colon and blank, so the
    // reason starts right after them.
    if (const std::size_t colon = what.find(": "); colon != std::string_view::npos) {
        what.remove_prefix(colon + 2);
    }
    return std::string(what);
}

// The byte where the key of ordinal `ordinal` (counted from 0, in the order written) starts: a
// key is a string followed by a colon.
std::size_t keyPosition(std::string_view text, std::size_t ordinal) {
    std::size_t start = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                const std::size_t next = text.find_first_not_of(" \t\r\n", i + 1);
                // The ordinal goes down only at a string followed by a colon, because the tests
                // before it fail for string values. In {"a":"b","c":1}, ordinal 1 passes over "a",
                // does not count "b", and returns 9, where "c" opens.
                if (next != std::string_view::npos && text[next] == ':' && ordinal-- == 0) {
                    return start;
                }
            }
        } else if (c == '"') {
            inString = true;
            start = i;
        }
    }
    return text.size();
}

// The key as written at `at`, without its quotes.
std::string_view keyAt(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && text[end] != '"') {
        // A backslash takes the next character with it, so an escaped quote does not end the key.
        // That step can go past the end of the text, which is why both bounds are clamped below.
        end += text[end] == '\\' ? 2 : 1;
    }
    return text.substr(std::min(at + 1, text.size()), std::min(end, text.size()) - std::min(at + 1, text.size()));
}


// The first failure the parser reports. byte counts from 1, so the offset of the offending
// character is one less.
struct ParseFailure {
    std::size_t byte = 0;  // characters read when the parser failed
    std::string what;
    bool numberOutOfRange = false;
};

// The document parser, told the ordinal of the first key written twice in one object and keeping
// the parser's failure instead of throwing it.
class ModelParser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    // The false tells the base class not to throw on errors. Its handlers are not virtual: the
    // ones here hide them and are called because sax_parse is given a ModelParser pointer, so each
    // must pass its event on to the base for the tree to be built.
    explicit ModelParser(Json& root) : json_sax_dom_parser(root, false) {}

    bool start_object(std::size_t elements) {
        // Each open object has its own list of keys, so {"a":{"a":1}} holds no duplicate.
        objects_.emplace_back();
        return json_sax_dom_parser::start_object(elements);
    }
    bool end_object() {
        if (!objects_.empty()) {
            objects_.pop_back();
        }
        return json_sax_dom_parser::end_object();
    }
    bool key(std::string& name) {
        if (!objects_.empty()) {
            std::vector<std::string>& seen = objects_.back();
            // Names arrive with their escapes decoded, so two spellings of one key still match.
            // For {"top":1,"top":2} the second key finds keys_ at 1, and that is the ordinal
            // recorded; keys_ must therefore be raised only after this test.
            if (!duplicate_ && std::find(seen.begin(), seen.end(), name) != seen.end()) {
                duplicate_ = keys_;
            }
            seen.push_back(name);
        }
        ++keys_;
        return json_sax_dom_parser::key(name);
    }
    // The exception's type is the only sign that a number was out of range, so it is noted here
    // before the type is lost. Returning false stops the parse.
    template <class Exception>
    bool parse_error(std::size_t byte, const std::string&, const Exception& error) {
        if (!failure_) {
            failure_ = ParseFailure{byte, error.what(), std::is_same_v<Exception, Json::out_of_range>};
        }
        return false;
    }

    const std::optional<ParseFailure>& failure() const { return failure_; }
    std::optional<std::size_t> duplicate() const { return duplicate_; }

private:
    // Counts keys over the whole document, not for one object, to agree with the count in
    // keyPosition.
    std::size_t keys_ = 0;
    std::vector<std::vector<std::string>> objects_;  // the keys of each object open
    std::optional<std::size_t> duplicate_;
    std::optional<ParseFailure> failure_;
};

TableError jsonError(std::string message) { return TableError{0, std::move(message)}; }

std::variant<double, TableError> finiteNumber(const Json& value, std::string_view what) {
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        return jsonError(fmt::format("{} is not a finite number", what));
    }
    // Adding 0.0 turns a negative zero into a plain zero and leaves other values as they are.
    return value.get<double>() + 0.0;
}

// A unit left out means SI. One factor serves the three other units, since km, g/cm3 and km/s are
// each a thousand of their SI unit.
std::variant<double, TableError> unitFactor(const Json& units, std::string_view key, std::string_view si,
                                            std::string_view other) {
    if (!units.contains(key)) {
        return 1.0;
    }
    const Json& unit = units.at(key);
    if (unit.is_string() && unit.get<std::string>() == si) {
        return 1.0;
    }
    if (unit.is_string() && unit.get<std::string>() == other) {
        return kKilo;
    }
    return jsonError(fmt::format("units.{} must be \"{}\" or \"{}\"", key, si, other));
}

// Refusing unknown keys makes a misspelling visible: "Vp" is an error, not a layer that silently
// has no velocity.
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
    double below = 0.0;
    for (std::size_t k = 0; k < model.layers.size(); ++k) {
        const PolynomialLayer& layer = model.layers[k];
        if (const auto r = negativeDensityAt(layer.density, model.scale, below, layer.top)) {
            // A NaN radius stands for a density that could not be evaluated within range, so there
            // is no place or value to report.
            if (std::isnan(*r)) {
                return jsonError(fmt::format("layer {}: {}", k + 1, kBeyondRange));
            }
            return jsonError(fmt::format("layer {}: the density is {} at r = {} m", k + 1,
                                         polynomialAt(layer.density, *r / model.scale), *r));
        }
        // This layer's top is the next one's bottom; the first starts at the centre, r = 0.
        below = layer.top;
    }
    return std::nullopt;
}

// A polynomial's coefficients, each in SI by `factor`.
std::optional<TableError> coefficientsOf(const Json& coefficients, std::string_view key, double factor,
                                         const std::string& where, std::vector<double>& into) {
    // A missing density arrives here as a null value and is refused by the array test.
    if (!coefficients.is_array() || coefficients.empty() || coefficients.size() > kMaxDegree + 1) {
        return jsonError(fmt::format("{}: {} must be an array of 1 to {} coefficients", where, key, kMaxDegree + 1));
    }
    for (const Json& c : coefficients) {
        auto value = finiteNumber(c, fmt::format("{}: a {} coefficient", where, key));
        if (const auto* error = std::get_if<TableError>(&value)) {
            return *error;
        }
        // The converted value is tested as well, since a finite number can overflow on the way:
        // 1e306 g/cm3 would be 1e309 kg/m3, beyond a double.
        if (!std::isfinite(inSi(std::get<double>(value), factor))) {
            return jsonError(fmt::format("{}: {}", where,
                                         key == "density" ? kBeyondRange : "a velocity beyond the range of a double in m/s"));
        }
        into.push_back(inSi(std::get<double>(value), factor));
    }
    return std::nullopt;
}

std::variant<Model, TableError> modelOf(const Json& root) {
    // This must come first: the lookups by key below need an object, and value() throws on
    // anything else.
    if (!root.is_object()) {
        return jsonError("a model is a JSON object");
    }
    if (auto error = unknownKey(root, {"name", "radius", "scale", "units", "layers"}, "the model")) {
        return *error;
    }
    const Json units = root.value("units", Json::object());
    if (!units.is_object()) {
        return jsonError("units must be an object");
    }
    if (auto error = unknownKey(units, {"length", "density", "velocity"}, "units")) {
        return *error;
    }
    const auto length = unitFactor(units, "length", "m", "km");
    const auto density = unitFactor(units, "density", "kg/m3", "g/cm3");
    const auto velocity = unitFactor(units, "velocity", "m/s", "km/s");
    for (const auto* factor : {&length, &density, &velocity}) {
        if (const auto* error = std::get_if<TableError>(factor)) {
            return *error;
        }
    }
    const double toMetres = std::get<double>(length);
    const double toSi = std::get<double>(density);
    const double toMetresPerSecond = std::get<double>(velocity);
    Model model;
    if (root.contains("name")) {
        if (!root["name"].is_string()) {
            return jsonError("name must be a string");
        }
        model.name = root["name"].get<std::string>();
    }
    // Reads a length that must be above 0 and returns it in metres. The key must be present,
    // because at() throws otherwise; callers test contains() first.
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
    // Serves twice: as the top of a last layer that gives none, and as a check on the last top
    // once the layers are read.
    std::optional<double> radius;
    if (root.contains("radius")) {
        auto value = lengthOf(root, "radius", "radius");
        if (const auto* error = std::get_if<TableError>(&value)) {
            return *error;
        }
        radius = std::get<double>(value);
    }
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
        if (auto error = unknownKey(layer, {"top", "density", "vp", "vs"}, where)) {
            return *error;
        }
        PolynomialLayer made{0.0, {}};
        if (layer.contains("top")) {
            auto top = lengthOf(layer, "top", where + ": top");
            if (const auto* error = std::get_if<TableError>(&top)) {
                return *error;
            }
            made.top = std::get<double>(top);
        } else if (k + 1 == layers.size() && radius) {
            made.top = *radius;
        } else {
            return jsonError(where + " has no top");
        }
        if (made.top > kTopLimit) {
            return jsonError(fmt::format("{}: its top, {} m, is out of range: at most {} m", where, made.top, kTopLimit));
        }
        // Tops must rise strictly, so no layer has zero width; negativeDensity relies on this
        // order when it takes one top as the next bottom.
        if (!(made.top > below)) {
            return jsonError(where + ": its top must lie above the one below");
        }
        const struct {
            const char* key;
            double factor;
            std::vector<double>* into;
        } polynomials[] = {{"density", toSi, &made.density},
                           {"vp", toMetresPerSecond, &made.vp},
                           {"vs", toMetresPerSecond, &made.vs}};
        for (const auto& polynomial : polynomials) {
            if (polynomial.into != &made.density && !layer.contains(polynomial.key)) {
                continue;  // the velocities are optional
            }
            if (auto error = coefficientsOf(layer.value(polynomial.key, Json()), polynomial.key, polynomial.factor, where,
                                            *polynomial.into)) {
                return *error;
            }
        }
        // Taken before made is moved into the model.
        below = made.top;
        model.layers.push_back(std::move(made));
    }
    model.radius = model.layers.back().top;
    // An exact comparison works for a length written alike in both places, because both went
    // through the same conversion in lengthOf.
    if (radius && *radius != model.radius) {
        return jsonError(fmt::format("radius {} m is not the last layer's top, {} m", *radius, model.radius));
    }
    // Without a scale the polynomials are in r / radius, running from 0 at the centre to 1 at the
    // surface.
    model.scale = model.radius;
    if (root.contains("scale")) {
        auto value = lengthOf(root, "scale", "scale");
        if (const auto* error = std::get_if<TableError>(&value)) {
            return *error;
        }
        model.scale = std::get<double>(value);
    }
    // Has to wait until the scale is final, because the densities are evaluated at r / scale.
    if (auto error = negativeDensity(model)) {
        return *error;
    }
    return model;
}

}  // namespace

std::variant<Model, TableError> readJsonModel(LineReader& in) {
    std::string text;
    // readAll fails both on a read error and on a text over the limit; in.error() tells the two
    // apart.
    if (!in.readAll(text, kJsonLimit)) {
        if (in.error() != 0) {
            return TableError{0, fmt::format("read error: {}", systemReason(in.error()))};
        }
        return TableError{0, fmt::format("a JSON model larger than {} bytes", kJsonLimit)};
    }
    return parseJsonModel(text);
}

std::variant<Model, TableError> parseJsonModel(std::string_view text) {
    if (nestsTooDeep(text)) {
        return jsonError("not a model: nested deeper than any model");
    }
    // The parser stops at a NUL as at the end of its input: what follows is trailing text.
    const std::size_t nul = text.find('\0');
    Json root;
    ModelParser parser(root);
    // A failure is reported to the parser, not thrown: code built without exception catching (the
    // WebAssembly programs) reads a bad model as any other does.
    Json::sax_parse(text.substr(0, nul), &parser);
    if (const std::optional<ParseFailure>& failure = parser.failure()) {
        if (failure->numberOutOfRange) {
            // A number beyond a double's range ("1e400"); the parser names no place for it.
            return jsonError("not valid JSON: a number beyond the range of a double");
        }
        // A failure at the first character has byte 1, hence offset 0 and column 1; a byte of 0 is
        // kept from wrapping round.
        return errorAt(text, failure->byte == 0 ? 0 : failure->byte - 1,
                       fmt::format("not valid JSON: {}", reasonOf(failure->what)));
    }
    const std::optional<std::size_t> duplicate = parser.duplicate();
    // Looked at only after a parse without failure, so a syntax error is reported ahead of a
    // duplicate key.
    if (duplicate) {
        const std::size_t at = keyPosition(text, *duplicate);
        return errorAt(text, at, fmt::format("duplicate key \"{}\"", quoted(keyAt(text, at))));
    }
    // Reached when the text before the NUL was valid JSON by itself, so the error points at the
    // NUL.
    if (nul != std::string_view::npos) {
        return errorAt(text, nul, "not valid JSON: text after the model");
    }
    return modelOf(root);
}

}  // namespace pondera::layered
