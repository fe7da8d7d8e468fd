// The Python module pondera: the exact layered body and both editions, values in and out, numpy
// arrays of any shape for the point functions.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "edition_run.hpp"
#include "layered/layered_body.hpp"
#include "layered/model_file.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"
#include "model/body_model.hpp"
#include "table_input.hpp"

namespace py = pybind11;

namespace pondera::python {
namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

[[noreturn]] void raiseValue(const std::string& message) { throw py::value_error(message); }
[[noreturn]] void raiseType(const std::string& message) { throw py::type_error(message); }

template <class T, class Problem>
T valueOr(std::variant<T, Problem> result) {
    if (auto* problem = std::get_if<Problem>(&result)) {
        if constexpr (std::is_same_v<Problem, std::string>) {
            raiseValue(*problem);
        } else {
            raiseValue(problem->text());
        }
    }
    return std::get<T>(std::move(result));
}

// What the calls need of numpy and the summary's keys, made once at import: a function-local static
// made on first use would hold its guard across Python code that lets another thread run, and
// deadlock with it. Kept for the life of the process, as released at exit they would outlive the
// interpreter.
struct Handles {
    py::handle integer;
    py::handle floating;
    py::handle asarray;
    std::array<py::handle, 9> summaryKeys;
};
Handles handles;

py::handle numpyAttr(const char* name) { return py::object(py::module_::import("numpy").attr(name)).release(); }

void makeHandles() {
    handles.integer = numpyAttr("integer");
    handles.floating = numpyAttr("floating");
    handles.asarray = numpyAttr("asarray");
    const char* keys[] = {"radius",           "volume",           "mass",
                          "surface_gravity",  "potential_energy", "central_pressure",
                          "moment_of_inertia_factor", "mean_density", "gravitational_constant"};
    for (std::size_t i = 0; i < handles.summaryKeys.size(); ++i) {
        handles.summaryKeys[i] = py::str(keys[i]).release();
    }
}

// What an array of a dtype kind that is not real numbers holds, for the message.
std::string holding(const py::array& array) {
    switch (array.dtype().kind()) {
        case 'b': return "an array of bool";
        case 'c': return "an array of complex numbers";
        case 'U':
        case 'S': return "an array of strings";
        default: return fmt::format("an array of {}", std::string(py::str(array.dtype())));
    }
}

std::string typeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

bool isPlainNumber(py::handle value) {
    if (PyBool_Check(value.ptr())) {
        return false;
    }
    if (PyFloat_Check(value.ptr()) || PyLong_Check(value.ptr())) {
        return true;
    }
    return py::isinstance(value, handles.integer) || py::isinstance(value, handles.floating);
}

// An array of aligned, contiguous doubles in the machine's byte order, told from its header alone
// (the check through numpy's type equivalence costs a tenth of building a small body).
bool isContiguousDoubles(py::handle value) {
    namespace detail = py::detail;
    const auto& api = detail::npy_api::get();
    if (!api.PyArray_Check_(value.ptr())) {
        return false;
    }
    const auto* array = detail::array_proxy(value.ptr());
    const auto* descr = detail::array_descriptor_proxy(array->descr);
    constexpr int wanted = detail::npy_api::NPY_ARRAY_C_CONTIGUOUS_ | detail::npy_api::NPY_ARRAY_ALIGNED_;
    constexpr char native = std::endian::native == std::endian::little ? '<' : '>';
    return descr->type_num == detail::npy_api::NPY_DOUBLE_ && (descr->byteorder == '=' || descr->byteorder == native) &&
           (array->flags & wanted) == wanted;
}

// Any array-like of real numbers as contiguous doubles of the same shape; TypeError for strings,
// booleans, complex numbers, None and the like, ValueError for an integer beyond the doubles.
Doubles toDoubles(py::handle value, const char* name) {
    const auto wrongType = [&](const std::string& what) -> Doubles {
        raiseType(fmt::format("{}: must be a number or an array of numbers, not {}", name, what));
    };
    if (isContiguousDoubles(value)) {  // no conversion at all
        return py::reinterpret_borrow<Doubles>(value);
    }
    if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) || PyByteArray_Check(value.ptr()) ||
        value.is_none()) {
        return wrongType(typeName(value));
    }
    py::array array;
    try {
        array = handles.asarray(value);
    } catch (py::error_already_set&) {
        return wrongType(typeName(value));  // ragged nesting and objects numpy cannot hold
    }
    const char kind = array.dtype().kind();
    if (kind == 'O') {
        for (py::handle item : py::reinterpret_borrow<py::iterable>(array.attr("flat"))) {
            if (!isPlainNumber(item)) {
                return wrongType(array.ndim() == 0 ? typeName(item) : "a sequence holding " + typeName(item));
            }
        }
        try {
            array = array.attr("astype")("float64");
        } catch (py::error_already_set& error) {
            if (!error.matches(PyExc_OverflowError)) {
                throw;
            }
            raiseValue(fmt::format("{}: number out of range", name));
        }
    } else if (kind != 'f' && kind != 'i' && kind != 'u') {
        return wrongType(holding(array));
    }
    return Doubles(array);  // a copy where the array is not contiguous doubles; MemoryError if it cannot be made
}

// A table column: one dimension.
Doubles toColumn(py::handle value, const char* name) {
    Doubles column = toDoubles(value, name);
    if (column.ndim() != 1) {
        raiseValue(fmt::format("{}: must be one-dimensional, not of {} dimensions", name, column.ndim()));
    }
    return column;
}

std::span<const double> spanOf(const Doubles& array) {
    return {array.data(), static_cast<std::size_t>(array.size())};
}

double toNumber(py::handle value, const char* name) {
    if (!isPlainNumber(value)) {
        raiseType(fmt::format("{}: must be a number, not {}", name, typeName(value)));
    }
    try {
        return value.cast<double>();
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_OverflowError)) {
            throw;
        }
        raiseValue(fmt::format("{}: number out of range", name));
    }
}

std::optional<double> optionalNumber(py::handle value, const char* name) {
    return value.is_none() ? std::nullopt : std::optional<double>(toNumber(value, name));
}

// What pondera says on standard error and goes on: a UserWarning.
void warn(const std::string& message) {
    if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 2) != 0) {
        throw py::error_already_set();  // warnings turned into errors
    }
}

bool isRadius(double r) { return std::isfinite(r) && r >= 0.0; }

std::string badRadius(const char* name, double r) {
    return fmt::format("{}: must be numbers, 0 or more, not {}", name, shown(r));
}

// The index of flat element `flat` in an array of `shape`: "[3]" or "[1, 2]".
std::string indexText(std::size_t flat, const Doubles& array) {
    std::vector<std::size_t> index(static_cast<std::size_t>(array.ndim()));
    for (std::size_t d = index.size(); d-- > 0;) {
        const auto extent = static_cast<std::size_t>(array.shape(static_cast<py::ssize_t>(d)));
        index[d] = flat % extent;
        flat /= extent;
    }
    return fmt::format("[{}]", fmt::join(index, ", "));
}

// Work in C++ shorter than a few tens of microseconds keeps the interpreter lock: releasing it
// hands it to a waiting thread and costs more than the work (many threads then run slower than
// one). Longer work runs without it, so that threads compute at once.
constexpr std::size_t kUnlockedRows = 200;    // a body's table or layers
constexpr std::size_t kUnlockedPoints = 200;  // an array's radii

template <class F>
auto unlocked(std::size_t size, F build) {
    if (size < kUnlockedRows) {
        return build();
    }
    py::gil_scoped_release released;
    return build();
}

// f(r) for a float or an array of radii, each finite and 0 or more; a large array computed
// without the interpreter lock. A float in gives a float out, an array one of the same shape.
template <class F>
py::object pointwise(py::handle radii, const char* name, F f) {
    if (isPlainNumber(radii) && !py::isinstance<py::array>(radii)) {
        const double r = toNumber(radii, name);
        if (!isRadius(r)) {
            raiseValue(badRadius(name, r));
        }
        return py::float_(f(r));
    }
    const Doubles in = toDoubles(radii, name);
    Doubles out(std::vector<py::ssize_t>(in.shape(), in.shape() + in.ndim()));
    const auto n = static_cast<std::size_t>(in.size());
    const double* from = in.data();
    double* to = out.mutable_data();
    std::size_t bad = n;
    const auto compute = [&] {
        for (std::size_t i = 0; i < n; ++i) {
            if (!isRadius(from[i])) {
                bad = i;
                break;
            }
            to[i] = f(from[i]);
        }
    };
    if (n < kUnlockedPoints) {
        compute();
    } else {
        py::gil_scoped_release unlocked;
        compute();
    }
    if (bad < n) {
        raiseValue(badRadius((name + indexText(bad, in)).c_str(), from[bad]));
    }
    return out;
}

// A value as `pondera --format json` writes it: nothing for one that does not exist, no -0.
py::object jsonValue(double x) {
    if (!std::isfinite(x)) {
        return py::none();
    }
    return py::float_(x == 0.0 ? 0.0 : x);
}

py::object optionalValue(const std::vector<double>& values, std::size_t index) {
    return index < values.size() ? py::object(py::float_(values[index])) : py::object(py::none());
}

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

// The table the editions are given for a body, or why they are given none.
using EditionTable = std::variant<std::vector<layered::TableEntry>, std::string>;

EditionTable editionRowsOf(std::vector<layered::TableEntry> typed) {
    if (typed.size() > static_cast<std::size_t>(kTableSize)) {
        return fmt::format("the table has {} rows; it takes at most {}", typed.size(), kTableSize);
    }
    return typed;
}

class Body {
public:
    Body(layered::LayeredBody body, double gravConstant, EditionTable editionTable)
        : body_(std::move(body)), summary_(body_.summary()), gravConstant_(gravConstant),
          editionTable_(std::move(editionTable)) {}

    static Body ofModel(const layered::Model& model, double gravConstant) {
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
    py::tuple editionTable() const {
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

    static Body fromTable(py::object r, py::object density, py::object radius, py::object gravConstant) {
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
    static Body fromFile(py::object path, py::object radius, py::object gravConstant) {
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
    static Body model(py::object name, py::object gravConstant) {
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

    static Body fromLayers(py::object tops, py::object coefficients, py::object scale, py::object gravConstant) {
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

    const layered::Summary& summary() const { return summary_; }
    double gravConstant() const { return gravConstant_; }
    double meanDensity() const { return summary_.meanDensity; }

    // pondera's JSON keys in its order; the key strings made once.
    py::dict summaryDict() const {
        const auto& keys = handles.summaryKeys;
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

    template <double layered::RadialPoint::*field>
    py::object at(py::object r) const {
        return pointwise(r, "r", [this](double radius) { return body_.at(radius).*field; });
    }

    std::string repr() const {
        return fmt::format("pondera.Body(radius={}, mass={}, G={})", shown(summary_.radius), shown(summary_.mass),
                           shown(gravConstant_));
    }

private:
    static std::string fileMessage(const std::string& name, std::size_t line, const std::string& message) {
        return line == 0 ? fmt::format("{}: {}", name, message) : fmt::format("{}:{}: {}", name, line, message);
    }

    layered::LayeredBody body_;
    layered::Summary summary_;
    double gravConstant_;
    EditionTable editionTable_;
};

struct Failure {
    std::string kind;
    int code;
    std::string stage;
    std::optional<double> queryRadius;
    std::string message;
    std::string report;
};

Failure toFailure(const EditionFailure& f) {
    return {f.kind, f.code, f.stage, f.stage == "query" ? std::optional<double>(f.queryRadius) : std::nullopt,
            f.message, f.report};
}

py::handle editionErrorType;  // pondera.EditionError, made at import and held by the module

class EditionResult {
public:
    EditionResult(int edition, CheckedTable table, std::optional<double> gravConstant)
        : edition_(edition), table_(std::move(table)), gravConstant_(gravConstant) {
        EditionOutcome outcome = runEdition(edition_, table_, {});
        if (outcome.refusal) {
            raiseValue(fmt::format("edition {}: {}", editionName(), *outcome.refusal));
        }
        report_ = scaled(std::move(outcome.report), 3);
        if (outcome.failure) {
            failure_ = toFailure(*outcome.failure);
        }
    }

    int edition() const { return edition_; }
    double gravConstant() const { return gravConstant_.value_or(pondera::kEditionGravConstant); }
    py::object value(std::size_t index) const { return optionalValue(report_, index); }
    py::object meanDensity() const {
        return report_.size() > 2 ? py::object(py::float_(report_[2] / report_[1])) : py::object(py::none());
    }
    const std::optional<Failure>& failure() const { return failure_; }

    // The edition's A(q), as its query answers it after the report; EditionError where it stops.
    py::object gravity(py::object queries) const {
        const bool scalar = isPlainNumber(queries) && !py::isinstance<py::array>(queries);
        const Doubles q = scalar ? Doubles(std::vector<py::ssize_t>{}) : toDoubles(queries, "q");
        std::vector<double> radii;
        if (scalar) {
            radii.push_back(toNumber(queries, "q"));
        } else {
            radii.assign(q.data(), q.data() + q.size());
        }
        for (std::size_t i = 0; i < radii.size(); ++i) {
            if (!isRadius(radii[i])) {
                raiseValue(badRadius(scalar ? "q" : ("q" + indexText(i, q)).c_str(), radii[i]));
            }
        }
        EditionOutcome outcome = runEdition(edition_, table_, radii);
        if (outcome.failure) {
            const Failure failure = toFailure(*outcome.failure);
            py::object error = editionErrorType(
                fmt::format("edition {} stops with the report \"? Error: {}\" (Error Code {})", editionName(),
                            failure.message, failure.code));
            error.attr("failure") = failure;
            PyErr_SetObject(editionErrorType.ptr(), error.ptr());
            throw py::error_already_set();
        }
        std::vector<double> answers = scaled(std::move(outcome.accelerations), 0);
        if (scalar) {
            return py::float_(answers.front());
        }
        Doubles out(std::vector<py::ssize_t>(q.shape(), q.shape() + q.ndim()));
        std::copy(answers.begin(), answers.end(), out.mutable_data());
        return out;
    }

    std::string repr() const {
        return fmt::format("pondera.EditionResult(edition={}, mass={}, surface_gravity={}{})", editionName(),
                           report_.size() > 2 ? shown(report_[2]) : "None",
                           report_.size() > 3 ? shown(report_[3]) : "None", failure_ ? ", failed" : "");
    }

private:
    std::string editionName() const { return edition_ == 12 ? "1.2" : "2.0"; }

    // The quantities proportional to G, from `first` on, for a G other than the editions' own.
    std::vector<double> scaled(std::vector<double> values, std::size_t first) const {
        if (gravConstant_) {
            const double factor = *gravConstant_ / pondera::kEditionGravConstant;
            for (std::size_t i = first; i < values.size(); ++i) {
                values[i] *= factor;
            }
        }
        return values;
    }

    int edition_;
    CheckedTable table_;
    std::optional<double> gravConstant_;
    std::vector<double> report_;
    std::optional<Failure> failure_;
};

EditionResult edition(int number, py::handle r, py::handle density, py::handle radius, py::handle gravConstant) {
    const Doubles radii = toColumn(r, "r");
    const Doubles densities = toColumn(density, "density");
    const double bodyRadius = toNumber(radius, "radius");
    std::optional<double> g;
    if (!gravConstant.is_none()) {
        g = toNumber(gravConstant, "G");
        if (auto message = checkPositive("G", *g)) {
            raiseValue(*message);
        }
    }
    return {number, valueOr(checkTable(spanOf(radii), spanOf(densities), bodyRadius)), g};
}

}  // namespace
}  // namespace pondera::python

PYBIND11_MODULE(pondera, m) {
    using namespace pondera::python;
    using pondera::layered::RadialPoint;
    namespace layered = pondera::layered;
    m.doc() = R"(The exact gravity of a spherical body whose density varies with radius, and what the
two editions of the console calculators (1.2 and 2.0) compute for the same table.

    >>> import pondera
    >>> earth = pondera.Body.from_table([0, 6.371e6], [5519, 5519])
    >>> earth.surface_gravity
    >>> earth.gravity([1e6, 2e6, 1e7])
    >>> pondera.edition20([0], [5519], 6.371e6).mass

SI units throughout: metres, kg/m^3, kg, m/s^2, J, Pa.)";

    makeHandles();
    m.attr("G") = pondera::kEditionGravConstant;
    m.attr("CODATA_G") = layered::kCodataGravConstant;
    py::dict models;
    for (const layered::BuiltinModel& builtin : layered::builtinModels()) {
        models[py::str(std::string(builtin.name))] = std::string(builtin.description);
    }
    m.attr("MODELS") = models;
    const py::object defaultG = py::float_(pondera::kEditionGravConstant);

    py::class_<Failure>(m, "Failure", R"(Why an edition stopped: the failure report the program prints.

kind    "invalid_operation", "divide_by_zero" or "overflow"
code    the report's error code: 2136, 2100 or 2101
stage   what it was computing: "volume", "mass", "surface_gravity", "potential_energy",
        "central_pressure", or "query" for the answer at a query radius
r       the query radius for a failure at a query, else None
message the report's message, "REAL math overflow " and the like
report  the exact text the program prints, CR LF line ends included (where it interrupts a line
        of the report, the program ends that line after it with one more CR LF))")
        .def_readonly("kind", &Failure::kind, "\"invalid_operation\", \"divide_by_zero\" or \"overflow\"")
        .def_readonly("code", &Failure::code, "The report's error code: 2136, 2100 or 2101")
        .def_readonly("stage", &Failure::stage, "What the edition was computing when it stopped")
        .def_readonly("r", &Failure::queryRadius, "The query radius, for a failure at a query; else None")
        .def_readonly("message", &Failure::message, "The report's message, trailing blanks kept")
        .def_readonly("report", &Failure::report, "The exact text the program prints")
        .def("__repr__", [](const Failure& f) {
            return fmt::format("pondera.Failure(kind='{}', code={}, stage='{}')", f.kind, f.code, f.stage);
        });

    m.attr("EditionError") = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type))(
        "EditionError", py::make_tuple(py::handle(PyExc_ArithmeticError)),
        py::dict(py::arg("__module__") = "pondera",
                 py::arg("__doc__") = "An edition stopped with its failure report; the Failure is in .failure."));
    editionErrorType = m.attr("EditionError");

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
        .def("density", &Body::at<&RadialPoint::density>, py::arg("r"),
             "Density at radius r (m), kg/m^3; 0 outside the body. A float or an array of any shape.")
        .def("enclosed_mass", &Body::at<&RadialPoint::enclosedMass>, py::arg("r"),
             "Mass within radius r (m), kg. A float or an array of any shape.")
        .def("gravity", &Body::at<&RadialPoint::acceleration>, py::arg("r"),
             "Gravitational acceleration g(r) at radius r (m), m/s^2. A float or an array of any shape.")
        .def("pressure", &Body::at<&RadialPoint::pressure>, py::arg("r"),
             "Pressure P(r) at radius r (m), Pa; 0 outside the body. A float or an array of any shape.")
        .def("edition_table", &Body::editionTable,
             R"(The (r, density) table pondera gives the editions for this body: a table as given, or a
model's layers sampled at 20 rows at most; numpy arrays, for edition12 and edition20. ValueError
when there is none (a table of more than 20 rows).)")
        .def("summary", &Body::summaryDict,
             R"(The body's quantities as `pondera --format json` gives them: a dict with the same keys
and values, None for a value that does not exist.)")
        .def("__repr__", &Body::repr);

    py::class_<EditionResult>(m, "EditionResult", R"(What an edition computes for a table: its report's values at
full precision, as far as it got, and its failure report if it stopped. gravity(q) answers a query.)")
        .def_property_readonly("edition", &EditionResult::edition, "12 or 20")
        .def_property_readonly("radius", [](const EditionResult& e) { return e.value(0); }, "R, m")
        .def_property_readonly("volume", [](const EditionResult& e) { return e.value(1); }, "V, m^3; None if not computed")
        .def_property_readonly("mass", [](const EditionResult& e) { return e.value(2); }, "M, kg; None if not computed")
        .def_property_readonly("mean_density", &EditionResult::meanDensity,
                               "M / V, kg/m^3, as pondera gives it beside the edition; None if not computed")
        .def_property_readonly("surface_gravity", [](const EditionResult& e) { return e.value(3); },
                               "A at the surface, m/s^2; None if not computed")
        .def_property_readonly("potential_energy", [](const EditionResult& e) { return e.value(4); },
                               "E, J; None if not computed")
        .def_property_readonly("central_pressure", [](const EditionResult& e) { return e.value(5); },
                               "P at the centre, Pa; None if not computed")
        .def_property_readonly("failure", &EditionResult::failure,
                               "None, or the Failure whose report stopped the edition's report")
        .def_property_readonly("G", &EditionResult::gravConstant, "The gravitational constant of the values")
        .def("gravity", &EditionResult::gravity, py::arg("q"),
             R"(The edition's answer A(q) for a query radius q (m), as it answers after its report: a float,
or an array of any shape. EditionError (with .failure) where the edition stops with a failure
report instead.)")
        .def("__repr__", &EditionResult::repr);

    const char* editionDoc = R"(What edition %s computes for the table: density[i] kg/m^3 at radius r[i] m, at most 20
rows in the order typed at the edition's prompt (it orders them itself), and the outside radius
`radius` m, the values checked as `pondera` checks them.

The editions compute with their own G, pondera.G; another G= scales the quantities proportional
to it (surface gravity, potential energy, central pressure and A(q)).

ValueError for a table the edition cannot take (more than 20 rows, an entry it answers "bad
parameter" to) or a value the command line refuses; TypeError for what is not numbers. A failure
during the computation is not an exception: see .failure.)";
    static std::string docs[2] = {editionDoc, editionDoc};  // pybind11 keeps the pointers
    for (int number : {20, 12}) {
        std::string& doc = docs[number == 12];
        doc.replace(doc.find("%s"), 2, number == 12 ? "1.2" : "2.0");
        m.def(
            number == 12 ? "edition12" : "edition20",
            [number](py::object r, py::object density, py::object radius, py::object g) {
                return edition(number, r, density, radius, g);
            },
            py::arg("r"), py::arg("density"), py::arg("radius"), py::kw_only(), py::arg("G") = py::none(), doc.c_str());
    }
}
