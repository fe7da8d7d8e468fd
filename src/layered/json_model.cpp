#include "layered/json_model.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "layered/model_lines.hpp"

namespace pondera::layered {
namespace {

constexpr std::size_t kJsonLimit = 1 << 20;  // far beyond any model of layers
constexpr int kJsonDepthLimit = 16;          // a model nests four deep
constexpr int kPositivityChecks = 64;        // points of a polynomial layer checked for a negative density

// Deeper nesting than a model has is refused before parsing.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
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
            --depth;
        }
    }
    return false;
}

using Json = nlohmann::json;

TableError jsonError(std::string message) { return TableError{0, std::move(message)}; }

std::variant<double, TableError> finiteNumber(const Json& value, std::string_view what) {
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        return jsonError(fmt::format("{} is not a finite number", what));
    }
    return value.get<double>() + 0.0;
}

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

std::optional<TableError> unknownKey(const Json& object, std::initializer_list<std::string_view> known,
                                     std::string_view where) {
    for (const auto& item : object.items()) {
        if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
            return jsonError(fmt::format("unknown key in {}: '{}'", where, layered::quoted(item.key())));
        }
    }
    return std::nullopt;
}

// Every layer's density 0 or more at its ends and at points between.
std::optional<TableError> negativeDensity(const Model& model) {
    double below = 0.0;
    for (std::size_t k = 0; k < model.layers.size(); ++k) {
        const PolynomialLayer& layer = model.layers[k];
        for (int i = 0; i <= kPositivityChecks; ++i) {
            const double r = i == kPositivityChecks ? layer.top : below + (layer.top - below) * i / kPositivityChecks;
            const double density = polynomialAt(layer.density, r / model.scale);
            if (!(density >= 0.0) || !std::isfinite(density)) {
                return jsonError(fmt::format("layer {}: the density is {} at r = {} m", k + 1, density, r));
            }
        }
        below = layer.top;
    }
    return std::nullopt;
}

std::variant<Model, TableError> modelOf(const Json& root) {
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
    const auto lengthOf = [&](const Json& object, const char* key, std::string_view what) -> std::variant<double, TableError> {
        auto value = finiteNumber(object.at(key), what);
        if (const double* number = std::get_if<double>(&value)) {
            if (!(*number > 0.0)) {
                return jsonError(fmt::format("{} must be above 0", what));
            }
            if (!std::isfinite(*number * toMetres)) {
                return jsonError(fmt::format("{}: {}", what, kBeyondRange));
            }
            return *number * toMetres;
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
            made.top = std::get<double>(top);
        } else if (k + 1 == layers.size() && radius) {
            made.top = *radius;
        } else {
            return jsonError(where + " has no top");
        }
        if (!(made.top > below)) {
            return jsonError(where + ": its top must lie above the one below");
        }
        const Json coefficients = layer.value("density", Json());
        if (!coefficients.is_array() || coefficients.empty() || coefficients.size() > kMaxDegree + 1) {
            return jsonError(fmt::format("{}: density must be an array of 1 to {} coefficients", where, kMaxDegree + 1));
        }
        for (const Json& c : coefficients) {
            auto value = finiteNumber(c, where + ": a density coefficient");
            if (const auto* error = std::get_if<TableError>(&value)) {
                return *error;
            }
            if (!std::isfinite(std::get<double>(value) * toSi)) {
                return jsonError(fmt::format("{}: {}", where, kBeyondRange));
            }
            made.density.push_back(std::get<double>(value) * toSi);
        }
        below = made.top;
        model.layers.push_back(std::move(made));
    }
    model.radius = model.layers.back().top;
    if (radius && *radius != model.radius) {
        return jsonError(fmt::format("radius {} m is not the last layer's top, {} m", *radius, model.radius));
    }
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

}  // namespace

std::variant<Model, TableError> readJsonModel(LineReader& in) {
    std::string text;
    auto error = forEachTextLine(in, false, [&](std::string_view line, std::size_t) -> std::optional<TableError> {
        if (text.size() + line.size() >= kJsonLimit) {
            return TableError{0, fmt::format("a JSON model larger than {} bytes", kJsonLimit)};
        }
        text.append(line);
        text += '\n';
        return std::nullopt;
    });
    if (error) {
        return *error;
    }
    return parseJsonModel(text);
}

std::variant<Model, TableError> parseJsonModel(std::string_view text) {
    if (nestsTooDeep(text)) {
        return jsonError("not a model: nested deeper than any model");
    }
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        return jsonError("not valid JSON");
    }
    return modelOf(root);
}

}  // namespace pondera::layered
