#include "python_body.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "layered/plausibility.hpp"
#include "layered/preparation.hpp"
#include "layered/quantities.hpp"
#include "layered/table_text.hpp"
#include "numpy_arrays.hpp"
#include "table_input.hpp"

namespace pondera::python {
namespace {

// The table the editions are given, as the preparation gives it.
EditionTable editionTableOf(layered::EditionInput input) {
    if (input.unavailable) {
        return std::move(*input.unavailable);
    }
    return std::move(input.typed);
}

// A body the library prepared, its warnings as UserWarnings; OSError for a file that cannot be
// opened or read, ValueError for any other message.
Body preparedBody(const layered::Source& source, const layered::PreparationOptions& options) {
    layered::Preparation preparation = unlocked(kUnlockedRows, [&] { return layered::prepareBody(source, options); });
    for (const layered::Message& warning : preparation.warnings) {
        warn(warning.full());
    }
    if (const auto& error = preparation.error) {
        if (error->systemError != 0) {
            errno = error->systemError;
            PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, py::str(error->source).ptr());
            throw py::error_already_set();
        }
        raiseValue(error->full());
    }
    layered::PreparedBody& prepared = *preparation.prepared;
    Body body{std::move(prepared.body), prepared.gravConstant, editionTableOf(std::move(prepared.editions))};
    if (prepared.model) {
        body.keepSourceModel(std::move(*prepared.model));
    }
    return body;
}

EditionTable editionRowsOf(std::vector<layered::TableEntry> typed) {
    if (typed.size() > static_cast<std::size_t>(kTableSize)) {
        return tooManyEntries(typed.size());
    }
    return typed;
}

// pondera's JSON keys in its order, from the schema, made at import and kept for the life of the
// process; then "gravitational_constant".
std::vector<py::handle> summaryKeys;

void makeSummaryKeys() {
    for (const layered::SummaryQuantity& quantity : layered::summaryQuantities()) {
        if (quantity.forms & layered::kJson) {
            summaryKeys.push_back(py::str(std::string(quantity.key)).release());
        }
    }
    summaryKeys.push_back(py::str("gravitational_constant").release());
}

}  // namespace

Body::Body(layered::LayeredBody body, double gravConstant, EditionTable editionTable)
    : body_(std::move(body)), summary_(body_.summary()), gravConstant_(gravConstant),
      editionTable_(std::move(editionTable)) {}

Body Body::ofModel(const layered::Model& model, double gravConstant) {
    if (auto message = checkPositive("G", gravConstant)) {
        raiseValue(*message);
    }
    Body body{valueOr(unlocked(model.rows.size() + 16 * model.layers.size(),
                               [&]() -> std::variant<layered::LayeredBody, std::string> {
                                   return checkedBody(layered::bodyOf(model, gravConstant));
                               })),
              gravConstant, layered::editionTable(model, static_cast<std::size_t>(kTableSize))};
    body.keepSourceModel(model);
    return body;
}

// The (r, density) table pondera gives the editions for this body, as numpy arrays.
py::tuple Body::editionTable() const {
    if (const auto* why = std::get_if<std::string>(&editionTable_)) {
        raiseValue(fmt::format("no table for the editions: {}", *why));
    }
    const auto& rows = std::get<std::vector<layered::TableEntry>>(editionTable_);
    Doubles r(static_cast<py::ssize_t>(rows.size()));
    Doubles d(static_cast<py::ssize_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        r.mutable_data()[i] = rows[i].radius;
        d.mutable_data()[i] = rows[i].density;
    }
    return py::make_tuple(r, d);
}

Body Body::fromTable(py::object r, py::object density, py::object radius, py::object gravConstant) {
    const Doubles radii = toColumn(r, "r");
    const Doubles densities = toColumn(density, "density");
    const double g = toNumber(gravConstant, "G");
    CheckedTable given = valueOr(checkTable(spanOf(radii), spanOf(densities), optionalNumber(radius, "radius")));
    // Rows in pondera's order already are the rows as given: the editions take them afterwards.
    std::optional<EditionTable> typed;
    if (!inOrder(given.rows)) {
        typed = editionRowsOf(given.rows);
    }
    OrderedRows table = orderRows(std::move(given));
    if (table.warning) {
        warn(table.warning->text());
    }
    layered::LayeredBody body = valueOr(unlocked(table.entries.size(), [&] { return makeBody(table, g); }));
    constexpr layered::UnitWords kArrayUnits{"density in kg/m^3: g/cm^3 times 1000", "r in m: km times 1000"};
    if (const auto warning = layered::unitsWarning(body.summary(), kArrayUnits, false)) {
        warn(*warning);
    }
    return {std::move(body), g, typed ? std::move(*typed) : editionRowsOf(std::move(table.entries))};
}

// A file as pondera reads it, of any format it reads, its messages naming the file and line.
Body Body::fromFile(py::object path, py::object radius, py::object gravConstant) {
    const py::object os = py::module_::import("os");
    const std::string encoded = py::bytes(os.attr("fsencode")(path));  // TypeError for what is no path
    const std::string name = py::str(os.attr("fsdecode")(path));
    if (encoded.find('\0') != std::string::npos) {
        raiseValue("path: embedded null byte");
    }
    layered::PreparationOptions options;
    options.names = kPythonNames;
    options.radius = optionalNumber(radius, "radius");
    options.gravConstant = toNumber(gravConstant, "G");
    if (auto message = checkPositive("G", options.gravConstant)) {
        raiseValue(*message);
    }
    if (options.radius) {
        if (auto message = checkPositive("radius", *options.radius)) {
            raiseValue(*message);
        }
    }
    // "-" is a file of that name here, not standard input.
    const std::string filePath = encoded == "-" ? "./-" : encoded;
    return preparedBody({layered::Source::Kind::file, filePath, name}, options);
}

// A model built in, by name.
Body Body::model(py::object name, py::object gravConstant) {
    if (!PyUnicode_Check(name.ptr())) {
        raiseType(fmt::format("name: must be a str, not {}", typeName(name)));
    }
    layered::PreparationOptions options;
    options.names = kPythonNames;
    options.gravConstant = toNumber(gravConstant, "G");
    if (auto message = checkPositive("G", options.gravConstant)) {
        raiseValue(*message);
    }
    return preparedBody({layered::Source::Kind::builtin, py::str(name), ""}, options);
}

Body Body::fromLayers(py::object tops, py::object coefficients, py::object scale, py::object gravConstant) {
    const Doubles topValues = toColumn(tops, "tops");
    if (PyUnicode_Check(coefficients.ptr()) || !py::isinstance<py::iterable>(coefficients)) {
        raiseType(fmt::format("coefficients: must be a sequence of sequences of numbers, not {}",
                              typeName(coefficients)));
    }
    std::vector<std::vector<double>> polynomials;
    for (py::handle layer : py::reinterpret_borrow<py::iterable>(coefficients)) {
        const std::string name = fmt::format("coefficients[{}]", polynomials.size());
        const Doubles values = toColumn(layer, name.c_str());
        polynomials.emplace_back(values.data(), values.data() + values.size());
    }
    std::optional<double> scaleValue = optionalNumber(scale, "scale");
    const double g = toNumber(gravConstant, "G");
    const auto layers = valueOr(checkLayers(spanOf(topValues), std::move(polynomials), scaleValue));
    const layered::Model model{"", layers.back().top, {}, layers, *scaleValue};
    return {valueOr(unlocked(16 * layers.size(), [&] { return makeBody(layers, *scaleValue, g); })), g,
            layered::editionTable(model, static_cast<std::size_t>(kTableSize))};
}

// pondera's JSON keys and values in its order; the key strings made once.
py::dict Body::summaryDict() const {
    py::dict d;
    std::size_t k = 0;
    for (const layered::SummaryQuantity& quantity : layered::summaryQuantities()) {
        if (quantity.forms & layered::kJson) {
            d[summaryKeys[k++]] = jsonValue(quantity.of(summary_));
        }
    }
    d[summaryKeys.back()] = py::float_(gravConstant_);
    return d;
}

std::string Body::repr() const {
    return fmt::format("pondera.Body(radius={}, mass={}, G={})", shown(summary_.radius), shown(summary_.mass),
                       shown(gravConstant_));
}

void registerBody(py::module_& m) {
    makeSummaryKeys();
    const py::object defaultG = py::float_(layered::kDefaultGravConstant);
    py::class_<Body> body(m, "Body", R"(A spherical body whose density is linear in r between table radii, and its exact
gravity: every quantity is the exact integral over that density, to within 1e-12.

Made by Body.from_table, Body.from_file, Body.model or Body.from_layers. The point functions
(density, enclosed_mass, gravity, pressure) take a radius in m as a float and return a float, or
take an array of any shape and return an array of that shape; they run without the interpreter
lock, so threads compute in parallel.)");
    body.def_static("from_table", &Body::fromTable, py::arg("r"), py::arg("density"), py::arg("radius") = py::none(),
                    py::kw_only(), py::arg("G") = defaultG,
                    R"(The body of a density table: density[i] kg/m^3 at radius r[i] m, linear between.

A radius given twice is a density jump. The rows may come in any order: pondera's order is the
editions' own sort for 20 rows or fewer, ascending radius with the rows of one radius in the order
given beyond that, and where a jump's rows are taken otherwise than they are written a UserWarning
says so, as pondera does. Below the first radius the density is the first row's, above the last
the last row's. `radius` is the
body's outside radius (default: the largest r); G the gravitational constant (default pondera.G,
today's (CODATA 2018); pondera.EDITION_G for the editions' own).

ValueError for a value the command line refuses (not finite, a negative density, a radius
outside 0..radius, an empty table), TypeError for what is not numbers.)")
        .def_static("from_file", &Body::fromFile, py::arg("path"), py::arg("radius") = py::none(), py::kw_only(),
                    py::arg("G") = defaultG,
                    R"(The body of a file as `pondera` reads it, of any format it reads, told apart by content: a
table of lines "r D" (blanks, tabs or one comma between; '#' starts a comment; `radius` as -R), a
CSV with a header row, a named-discontinuity file (depth vp vs rho), a JSON model of polynomial
layers. ValueError naming the file and line as `pondera` does; OSError when it cannot be read.)")
        .def_static("model", &Body::model, py::arg("name"), py::kw_only(), py::arg("G") = defaultG,
                    R"(A model built in, by name: "prem" (the preliminary reference Earth model, its polynomial
layers) and the others pondera --model list names. pondera.MODELS maps each name to what it is.)")
        .def_static("from_layers", &Body::fromLayers,
            py::arg("tops"), py::arg("coefficients"), py::arg("scale") = py::none(), py::kw_only(),
            py::arg("G") = defaultG,
            R"(A body of polynomial layers: layer i reaches from tops[i-1] (0 for the first) to tops[i] m, its
density sum(coefficients[i][k] * x**k) kg/m^3 with x = r / scale (scale default: the outer radius,
tops[-1]); degree 16 at most. Every integral is exact for the polynomials.

ValueError for tops that do not rise, a coefficient not finite, or a density below 0 on its layer
(checked at its ends and 63 points between); TypeError for what is not numbers.)")
        .def_property_readonly("G", &Body::gravConstant, "The gravitational constant the body was made with")
        .def("edition_table", &Body::editionTable,
             R"(The (r, density) table pondera gives the editions for this body: a table as given, or a
model's layers sampled at 20 rows at most; numpy arrays, for edition12 and edition20. ValueError
when there is none (a table of more than 20 rows).)")
        .def("summary", &Body::summaryDict,
             R"(The body's quantities as `pondera --format json` gives them: a dict with the same keys
and values, None for a value that does not exist.)")
        .def("__repr__", &Body::repr);
    // Each quantity of the schema: a summary one as a property, a point one (but r) as a function
    // of r.
    for (const layered::SummaryQuantity& quantity : layered::summaryQuantities()) {
        body.def_property_readonly(
            std::string(quantity.key).c_str(),
            py::cpp_function([&quantity](const Body& b) { return quantity.of(b.summary()); }),
            quantity.doc.data());
    }
    static std::vector<std::string> pointDocs;  // pybind11 keeps the pointers
    pointDocs.reserve(layered::pointQuantities().size());
    for (const layered::PointQuantity& quantity : layered::pointQuantities()) {
        if (quantity.key == "r") {
            continue;
        }
        const std::string& doc = pointDocs.emplace_back(fmt::format("{}. A float or an array of any shape.", quantity.doc));
        body.def(
            std::string(quantity.key).c_str(),
            [&quantity](const Body& b, py::object r) {
                const unsigned parts = layered::pointParts(quantity);
                return pointwise(r, "r", [&b, &quantity, parts](double radius) {
                    return quantity.of({b.exact(), b.exact().at(radius, parts)});
                });
            },
            py::arg("r"), doc.c_str());
    }
}

}  // namespace pondera::python
