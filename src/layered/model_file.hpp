#pragma once
// The models pondera reads besides its two-column table: a JSON model of polynomial layers, the
// named-discontinuity files of seismology (depth vp vs rho [qp qs]), CSV with a header row, and
// the models built in. Each is told apart by its content.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "layered/layered_body.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"

namespace pondera::layered {

enum class InputFormat { table, csv, discontinuity, json };

// "table", "csv", "nd", "json"; nothing for another name.
std::optional<InputFormat> inputFormatNamed(std::string_view name);

// The format of an input from its first bytes: the first line that is not blank or a comment.
InputFormat detectFormat(std::string_view head);

// A body as a model gives it: piecewise linear in r (rows, in ascending order of radius, the two
// rows of a jump inner side first) or polynomial layers (layers, in x = r / scale). SI units.
struct Model {
    std::string name;
    double radius = 0.0;
    std::vector<TableEntry> rows;
    std::vector<PolynomialLayer> layers;
    double scale = 0.0;
};

// The model in `in`, which holds a file of the format given (not a two-column table).
std::variant<Model, TableError> readModel(LineReader& in, InputFormat format);

// A JSON model: {"name", "radius", "scale", "units": {"length", "density"},
// "layers": [{"top", "density": [c0, c1, ...]}, ...]}.
std::variant<Model, TableError> parseJsonModel(std::string_view text);

LayeredBody bodyOf(const Model& model, double gravConstant);

// The model as a table for the editions (at most `limit` rows), or why it cannot be one.
std::variant<std::vector<TableEntry>, std::string> editionTable(const Model& model, std::size_t limit);

// A sampling of the model for the editions when it is no table they can take exactly: each layer's
// density at its bottom and at its top (a jump a repeated radius), linear between; at most `limit`
// rows, or why not. Of a model of linear layers, its edition table.
std::variant<std::vector<TableEntry>, std::string> sampledTable(const Model& model, std::size_t limit);

// The built-in models, by name, with a line saying what each is.
struct BuiltinModel {
    std::string_view name;
    std::string_view description;
    std::string_view json;
};
std::span<const BuiltinModel> builtinModels();

}  // namespace pondera::layered
