#include "python_body.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "layered/stream.hpp"
#include "layered/table_text.hpp"
#include "model/body_model.hpp"
#include "numpy_arrays.hpp"
#include "table_input.hpp"

namespace pondera::python {
namespace {

// A descriptor, closed at the end.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    const int fd;
};

// What a file holds: a model, or a two-column table, or why it is neither.
struct FileInput {
    std::optional<layered::Model> model;
    std::optional<layered::Table> table;
    std::optional<layered::TableError> error;
    int readError = 0;  // the error number of a failed read
};

FileInput readInput(int fd, std::optional<double> bodyRadius) {
    layered::LineReader reader(fd);
    FileInput input;
    const layered::InputFormat format = layered::detectFormat(reader.peek(layered::kLineLimit));
    if (format != layered::InputFormat::table) {
        auto model = layered::readModel(reader, format);
        input.readError = reader.error();
        if (auto* error = std::get_if<layered::TableError>(&model)) {
            input.error = std::move(*error);
        } else {
            input.model = std::get<layered::Model>(std::move(model));
        }
        return input;
    }
    auto table = layered::readTable(reader, bodyRadius);
    input.readError = reader.error();
    if (auto* error = std::get_if<layered::TableError>(&table)) {
        input.error = std::move(*error);
    } else {
        input.table = std::get<layered::Table>(std::move(table));
    }
    return input;
}


EditionTable editionRowsOf(std::vector<layered::TableEntry> typed) {
    if (typed.size() > static_cast<std::size_t>(kTableSize)) {
        return fmt::format("the table has {} rows; it takes at most {}", typed.size(), kTableSize);
    }
    return typed;
}

std::string fileMessage(const std::string& name, std::size_t line, const std::string& message) {
    return line == 0 ? fmt::format("{}: {}", name, message) : fmt::format("{}:{}: {}", name, line, message);
}

// pondera's JSON keys in its order, made at import and kept for the life of the process.
std::array<py::handle, 9> summaryKeys;

void makeSummaryKeys() {
    const char* keys[] = {"radius",           "volume",           "mass",
                          "surface_gravity",  "potential_energy", "central_pressure",
                          "moment_of_inertia_factor", "mean_density", "gravitational_constant"};
    for (std::size_t i = 0; i < summaryKeys.size(); ++i) {
        summaryKeys[i] = py::str(keys[i]).release();
    }
}

template <double layered::RadialPoint::*field>
py::object pointAt(const Body& body, py::object r) {
    constexpr unsigned wanted = layered::LayeredBody::wantedFor(field);
    return pointwise(r, "r", [&body](double radius) { return body.exact().at(radius, wanted).*field; });
}

}  // namespace

Body::Body(layered::LayeredBody body, double gravConstant, EditionTable editionTable)
    : body_(std::move(body)), summary_(body_.summary()), gravConstant_(gravConstant),
      editionTable_(std::move(editionTable)) {}

Body Body::ofModel(const layered::Model& model, double gravConstant) {
    if (auto message = checkPositive("G", gravConstant)) {
        raiseValue(*message);
    }
    return {valueOr(unlocked(model.rows.size() + 16 * model.layers.size(),
                             [&]() -> std::variant<layered::LayeredBody, std::string> {
                                 return checkedBody(layered::bodyOf(model, gravConstant));
                             })),
            gravConstant, layered::editionTable(model, static_cast<std::size_t>(kTableSize))};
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
    OrderedTable table = orderTable(std::move(given));
    if (table.warning) {
        warn(table.warning->text());
    }
    layered::LayeredBody body = valueOr(unlocked(table.entries.size(), [&] { return makeBody(table, g); }));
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
    const std::optional<double> bodyRadius = optionalNumber(radius, "radius");
    const double g = toNumber(gravConstant, "G");
    if (bodyRadius) {
        if (auto message = checkPositive("radius", *bodyRadius)) {
            raiseValue(*message);
        }
    }
    const OpenFile file{layered::openToRead(encoded)};
    if (file.fd < 0) {
        PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, py::str(name).ptr());
        throw py::error_already_set();
    }
    // Read as pondera reads it, a line at a time; a pipe may keep the reader waiting.
    FileInput input = unlocked(kUnlockedRows, [&] { return readInput(file.fd, bodyRadius); });
    if (input.readError != 0) {
        errno = input.readError;
        PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, py::str(name).ptr());
        throw py::error_already_set();
    }
    if (input.error) {
        raiseValue(fileMessage(name, input.error->line, input.error->message));
    }
    if (input.model) {
        if (bodyRadius) {
            raiseValue(fileMessage(name, 0, "radius= is for a two-column table; a model gives its own"));
        }
        return ofModel(*input.model, g);
    }
    layered::Table& table = *input.table;
    double outer = bodyRadius.value_or(0.0);
    for (const layered::TableEntry& row : table.rows) {
        outer = bodyRadius ? outer : std::max(outer, row.radius);
    }
    if (!(outer > 0.0)) {
        raiseValue(fileMessage(name, 0, "every radius is 0: give the body's radius with radius="));
    }
    EditionTable typed = editionRowsOf(table.rows);
    layered::OrderedTable ordered = layered::orderTable(std::move(table));
    if (ordered.warning) {
        warn(fileMessage(name, ordered.warning->line, ordered.warning->message));
    }
    const OrderedTable checked{std::move(ordered.rows), outer, std::nullopt};
    return {valueOr(unlocked(checked.entries.size(), [&] { return makeBody(checked, g); })), g, std::move(typed)};
}

// A model built in, by name.
Body Body::model(py::object name, py::object gravConstant) {
    if (!PyUnicode_Check(name.ptr())) {
        raiseType(fmt::format("name: must be a str, not {}", typeName(name)));
    }
    const std::string wanted = py::str(name);
    const double g = toNumber(gravConstant, "G");
    std::vector<std::string> names;
    for (const layered::BuiltinModel& builtin : layered::builtinModels()) {
        if (builtin.name == wanted) {
            return ofModel(std::get<layered::Model>(layered::parseJsonModel(builtin.json)), g);
        }
        names.emplace_back(builtin.name);
    }
    raiseValue(fmt::format("no model named '{}': the models are {}", layered::quoted(wanted), fmt::join(names, ", ")));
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

// pondera's JSON keys in its order; the key strings made once.
py::dict Body::summaryDict() const {
    const auto& keys = summaryKeys;
    const double values[] = {summary_.radius,       summary_.volume,          summary_.mass,
                             summary_.surfaceAccel, summary_.potentialEnergy, summary_.centralPressure,
                             summary_.momentOfInertiaFactor, summary_.meanDensity};
    py::dict d;
    for (std::size_t i = 0; i < std::size(values); ++i) {
        d[keys[i]] = jsonValue(values[i]);
    }
    d[keys.back()] = py::float_(gravConstant_);
    return d;
}

std::string Body::repr() const {
    return fmt::format("pondera.Body(radius={}, mass={}, G={})", shown(summary_.radius), shown(summary_.mass),
                       shown(gravConstant_));
}

void registerBody(py::module_& m) {
    using layered::RadialPoint;
    makeSummaryKeys();
    const py::object defaultG = py::float_(pondera::kEditionGravConstant);
    py::class_<Body>(m, "Body", R"(A spherical body whose density is linear in r between table radii, and its exact
gravity: every quantity is the exact integral over that density, to within 1e-12.

Made by Body.from_table, Body.from_file, Body.model or Body.from_layers. The point functions
(density, enclosed_mass, gravity, pressure) take a radius in m as a float and return a float, or
take an array of any shape and return an array of that shape; they run without the interpreter
lock, so threads compute in parallel.)")
        .def_static("from_table", &Body::fromTable, py::arg("r"), py::arg("density"), py::arg("radius") = py::none(),
                    py::kw_only(), py::arg("G") = defaultG,
                    R"(The body of a density table: density[i] kg/m^3 at radius r[i] m, linear between.

A radius given twice is a density jump. The rows may come in any order: pondera's order is the
editions' own sort for 20 rows or fewer, ascending radius with the rows of one radius in the order
given beyond that, and where a jump's rows are taken otherwise than they are written a UserWarning
says so, as pondera does. Below the first radius the density is the first row's, above the last
the last row's. `radius` is the
body's outside radius (default: the largest r); G the gravitational constant (default pondera.G,
the editions' value; pondera.CODATA_G for the CODATA value).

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
        .def_property_readonly("radius", [](const Body& b) { return b.summary().radius; }, "Outside radius R, m")
        .def_property_readonly("volume", [](const Body& b) { return b.summary().volume; }, "Volume, m^3")
        .def_property_readonly("mass", [](const Body& b) { return b.summary().mass; }, "Mass, kg")
        .def_property_readonly("mean_density", &Body::meanDensity, "Mass over volume, kg/m^3")
        .def_property_readonly("surface_gravity", [](const Body& b) { return b.summary().surfaceAccel; },
                               "g(R), m/s^2")
        .def_property_readonly("potential_energy", [](const Body& b) { return b.summary().potentialEnergy; },
                               "Gravitational potential energy, J (negative)")
        .def_property_readonly("central_pressure", [](const Body& b) { return b.summary().centralPressure; },
                               "P(0), Pa")
        .def_property_readonly("moment_of_inertia_factor",
                               [](const Body& b) { return b.summary().momentOfInertiaFactor; },
                               "I / (M R^2); NaN for a body without mass")
        .def_property_readonly("G", &Body::gravConstant, "The gravitational constant the body was made with")
        .def("density", &pointAt<&RadialPoint::density>, py::arg("r"),
             "Density at radius r (m), kg/m^3; 0 outside the body. A float or an array of any shape.")
        .def("enclosed_mass", &pointAt<&RadialPoint::enclosedMass>, py::arg("r"),
             "Mass within radius r (m), kg. A float or an array of any shape.")
        .def("gravity", &pointAt<&RadialPoint::acceleration>, py::arg("r"),
             "Gravitational acceleration g(r) at radius r (m), m/s^2. A float or an array of any shape.")
        .def("pressure", &pointAt<&RadialPoint::pressure>, py::arg("r"),
             "Pressure P(r) at radius r (m), Pa; 0 outside the body. A float or an array of any shape.")
        .def("edition_table", &Body::editionTable,
             R"(The (r, density) table pondera gives the editions for this body: a table as given, or a
model's layers sampled at 20 rows at most; numpy arrays, for edition12 and edition20. ValueError
when there is none (a table of more than 20 rows).)")
        .def("summary", &Body::summaryDict,
             R"(The body's quantities as `pondera --format json` gives them: a dict with the same keys
and values, None for a value that does not exist.)")
        .def("__repr__", &Body::repr);
}

}  // namespace pondera::python
