/*
 * Runs edition 1.2 or 2.0 on a table given from Python and hands back its report values, its
 * failure and its answers to queries. A call checks the table, converts it to SI and makes an
 * EditionValues, whose constructor runs the edition once without queries; gravity() runs it again
 * on the kept table with the query radii. A failure in the first run is stored in the result,
 * while one met in gravity() is raised as EditionError. registerEditions makes that exception
 * type, so it has to run before gravity() can raise it.
 */
#include "python_edition.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/edition.hpp"
#include "layered/output.hpp"
#include "numpy_arrays.hpp"
#include "python_types.hpp"

namespace pondera::python {
namespace {

// A run that stops leaves a shorter list, so an index past its end is a quantity the edition did
// not reach: with three values, index 2 gives a float and index 3 gives None. Both branches are
// made a py::object because the conditional needs one type.
py::object optionalValue(const std::vector<double>& values, std::size_t index) {
    return index < values.size() ? py::object(py::float_(values[index])) : py::object(py::none());
}

Failure toFailure(const EditionFailure& f) {
    // The texts are copied into strings, so the Failure can outlive the run it came from. The
    // query radius is passed on only for a failure at a query and is None in Python otherwise.
    return {std::string(f.name()),
            f.code(),
            std::string(layered::stageName(f.stage)),
            f.stage == Stage::query ? std::optional<double>(f.queryRadius) : std::nullopt,
            std::string(f.message()),
            f.report()};
}

// The edition's run on the rows in the order given. Thread-safe: the core serialises the runs.
EditionRun runOn(int edition, const CheckedTable& table, std::span<const double> queries) {
    // Any number but 12 selects version 2.0; the two functions registered below pass only 12 and
    // 20.
    return runEdition(edition == 12 ? Edition::v12 : Edition::v20, table.radius, table.rows, queries);
}

py::handle editionErrorType;  // pondera.EditionError, made at import and held by the module

EditionValues edition(int number, py::handle r, py::handle density, py::handle radius, py::handle lengthUnit,
                      py::handle densityUnit, py::handle gravConstant) {
    const Doubles radii = toColumn(r, "r");
    const Doubles densities = toColumn(density, "density");
    const double bodyRadius = toNumber(radius, "radius");
    // An empty g is kept apart from a number, so that the edition's own constant is used when the
    // caller gives none.
    std::optional<double> g;
    if (!gravConstant.is_none()) {
        g = toNumber(gravConstant, "G");
        if (auto message = checkPositive("G", *g)) {
            raiseValue(*message);
        }
    }
    const Units units = unitsOf(lengthUnit, densityUnit);
    // The rows are checked in the caller's units and converted afterwards. They are not sorted,
    // since the edition does that itself from the order typed. Their number is not limited here; a
    // table the edition does not take is refused in the constructor of EditionValues.
    CheckedTable table = valueOr(checkTable(spanOf(radii), spanOf(densities), bodyRadius));
    if (!toSi(table.rows, table.radius, units)) {
        raiseValue(kBeyondDoubles);
    }
    return {number, std::move(table), g};
}

}  // namespace

EditionValues::EditionValues(int edition, CheckedTable table, std::optional<double> gravConstant)
    : edition_(edition), table_(std::move(table)), gravConstant_(gravConstant) {
    // The run reads the member table_, as the parameter has been moved from. With no queries it
    // gives the report alone.
    const EditionRun run = runOn(edition_, table_, {});
    // A refused table raises, so no object is made. A failure during the computation is different:
    // the object is made and keeps the values reached before it.
    if (run.refusal != Refusal::none) {
        raiseValue(fmt::format("edition {}: {}", editionName(), refusalReason(run)));
    }
    // The class name is needed in this call: the constructor's parameter gravConstant, an
    // optional, hides the member function of the same name.
    report_ = reportedValues(run, EditionValues::gravConstant());
    if (run.failure) {
        failure_ = toFailure(*run.failure);
    }
}

int EditionValues::edition() const { return edition_; }
// G is not passed to the run. It is applied to the results afterwards, so twice the edition's G
// doubles the surface gravity and leaves the mass as it is.
double EditionValues::gravConstant() const { return gravConstant_.value_or(pondera::kEditionGravConstant); }
py::object EditionValues::value(std::size_t index) const { return optionalValue(report_, index); }
py::object EditionValues::meanDensity() const {
    // Volume is at index 1 and mass at index 2, so three values are needed; a run that stopped at
    // the mass has two and gives None.
    return report_.size() > 2 ? py::object(py::float_(report_[2] / report_[1])) : py::object(py::none());
}
const std::optional<Failure>& EditionValues::failure() const { return failure_; }

py::object EditionValues::gravity(py::object queries) const {
    // A numpy array is not taken as a scalar even when it has no dimensions, so an array is
    // answered with an array. For a scalar, q is only a placeholder whose contents are not read.
    const bool scalar = isPlainNumber(queries) && !py::isinstance<py::array>(queries);
    const Doubles q = scalar ? Doubles(std::vector<py::ssize_t>{}) : toDoubles(queries, "q");
    std::vector<double> radii;
    if (scalar) {
        radii.push_back(toNumber(queries, "q"));
    } else {
        // The values go into one flat list, six for an array of shape (2, 3); the shape is taken
        // from q again for the answer.
        radii.assign(q.data(), q.data() + q.size());
    }
    std::vector<double> asked;  // the radii that are numbers: NaN answers NaN without the edition
    for (std::size_t i = 0; i < radii.size(); ++i) {
        if (std::isnan(radii[i])) {
            continue;
        }
        // The whole input is checked before the edition runs, so one bad radius refuses the call
        // and the message gives its index.
        if (!isRadius(radii[i])) {
            raiseValue(badRadius(scalar ? "q" : ("q" + indexText(i, q)).c_str(), radii[i]));
        }
        asked.push_back(radii[i]);
    }
    // Many queries run without the interpreter lock, so that other threads go on meanwhile.
    const EditionRun run = unlocked(asked.size(), [&] { return runOn(edition_, table_, asked); });
    // One failure ends the whole call, even if other radii could be answered. It may also come
    // from the report part of the run; the stage in the Failure tells which.
    if (run.failure) {
        const Failure failure = toFailure(*run.failure);
        // The exception object is made by hand so that the Failure can be attached before it is
        // raised. PyErr_SetObject takes its own reference to it, and error_already_set carries the
        // pending exception through the C++ frames.
        py::object error = editionErrorType(
            fmt::format("edition {} stops with the report \"? Error: {}\" (Error Code {})", editionName(),
                        failure.message, failure.code));
        error.attr("failure") = failure;
        PyErr_SetObject(editionErrorType.ptr(), error.ptr());
        throw py::error_already_set();
    }
    const std::vector<double> found = accelerations(run, gravConstant());
    std::vector<double> answers = std::move(radii);
    // next moves on only for radii that are numbers. For 1, NaN, 2 the edition was asked 1 and 2,
    // and the answers are found[0], NaN, found[1].
    for (std::size_t i = 0, next = 0; i < answers.size(); ++i) {
        answers[i] = std::isnan(answers[i]) ? answers[i] : found[next++];
    }
    if (scalar) {
        return py::float_(answers.front());
    }
    Doubles out(std::vector<py::ssize_t>(q.shape(), q.shape() + q.ndim()));
    std::copy(answers.begin(), answers.end(), out.mutable_data());
    return out;
}

std::string EditionValues::repr() const {
    // The sizes are tested as in meanDensity(): the mass is at index 2 and the surface gravity at
    // index 3, and a value the run did not reach is shown as None.
    return fmt::format("pondera.EditionResult(edition={}, mass={}, surface_gravity={}{})", editionName(),
                       report_.size() > 2 ? shown(report_[2]) : "None",
                       report_.size() > 3 ? shown(report_[3]) : "None", failure_ ? ", failed" : "");
}

std::string EditionValues::editionName() const { return edition_ == 12 ? "1.2" : "2.0"; }

void registerEditions(py::module_& m) {
    // Failure is registered before the result class because pybind11 writes a type's Python name
    // into a signature only if it knows the type by then.
    py::class_<Failure> failure(m, "Failure", R"(Why an edition stopped: the failure report the program prints.

kind    "invalid_operation", "divide_by_zero" or "overflow"
code    the report's error code: 2136, 2100 or 2101
stage   what it was computing: "volume", "mass", "surface_gravity", "potential_energy",
        "central_pressure", or "query" for the answer at a query radius
r       the query radius for a failure at a query, else None
message the report's message, "REAL math overflow " and the like
report  the exact text the program prints, CR LF line ends included (where it interrupts a line
        of the report, the program ends that line after it with one more CR LF))");
    refuseDirectConstruction(failure, "an edition gives it, in EditionResult.failure and EditionError.failure");
    failure.def_readonly("kind", &Failure::kind, "\"invalid_operation\", \"divide_by_zero\" or \"overflow\"")
        .def_readonly("code", &Failure::code, "The report's error code: 2136, 2100 or 2101")
        .def_readonly("stage", &Failure::stage, "What the edition was computing when it stopped")
        .def_readonly("r", &Failure::queryRadius, "The query radius, for a failure at a query; else None")
        .def_readonly("message", &Failure::message, "The report's message, trailing blanks kept")
        .def_readonly("report", &Failure::report, "The exact text the program prints")
        .def("__repr__", [](const Failure& f) {
            return fmt::format("pondera.Failure(kind='{}', code={}, stage='{}')", f.kind, f.code, f.stage);
        });

    // Calling type(name, bases, dict) makes an ordinary Python class, so its instances take the
    // failure attribute that gravity() sets, and code that catches ArithmeticError catches it too.
    m.attr("EditionError") = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type))(
        "EditionError", py::make_tuple(py::handle(PyExc_ArithmeticError)),
        py::dict(py::arg("__module__") = "pondera",
                 py::arg("__doc__") = "An edition stopped with its failure report; the Failure is in .failure."));
    editionErrorType = m.attr("EditionError");

    py::class_<EditionValues> result(m, "EditionResult", R"(What an edition computes for a table: its report's values at
full precision, as far as it got, and its failure report if it stopped. gravity(q) answers a query.

    >>> result = pondera.edition12([0, 6.371e6], [5519, 5519], 6.371e6)
    >>> (result.edition, result.failure)
    (12, None)
    >>> round(result.gravity(6.371e6), 3)
    9.7...)");
    refuseDirectConstruction(result, "use pondera.edition12 or pondera.edition20");
    // The number passed to value() is the place in the report, from 0 for the radius to 5 for the
    // central pressure, so the indexes must follow the order of reportedValues. The mean density
    // has no place there and is computed from two of the values.
    result.def_property_readonly("edition", &EditionValues::edition, "12 or 20")
        .def_property_readonly("radius", [](const EditionValues& e) { return e.value(0); }, "R, m")
        .def_property_readonly("volume", [](const EditionValues& e) { return e.value(1); }, "V, m^3; None if not computed")
        .def_property_readonly("mass", [](const EditionValues& e) { return e.value(2); }, "M, kg; None if not computed")
        .def_property_readonly("mean_density", &EditionValues::meanDensity,
                               "M / V, kg/m^3, as pondera gives it beside the edition; None if not computed")
        .def_property_readonly("surface_gravity", [](const EditionValues& e) { return e.value(3); },
                               "A at the surface, m/s^2; None if not computed")
        .def_property_readonly("potential_energy", [](const EditionValues& e) { return e.value(4); },
                               "E, J; None if not computed")
        .def_property_readonly("central_pressure", [](const EditionValues& e) { return e.value(5); },
                               "P at the centre, Pa; None if not computed")
        .def_property_readonly("failure", &EditionValues::failure,
                               "None, or the Failure whose report stopped the edition's report")
        .def_property_readonly("G", &EditionValues::gravConstant, "The gravitational constant of the values")
        .def("gravity", &EditionValues::gravity, py::arg("q"),
             R"(gravity(self, q)
--

The edition's answer A(q) for a query radius q (m), as it answers after its report: a float,
or an array of any shape, NaN giving NaN. EditionError (with .failure) where the edition stops with a failure
report instead.)")
        .def("__repr__", &EditionValues::repr);

    const char* editionDoc = R"(What edition %s computes for the table: density[i] at radius r[i], at most 20 rows in the
order typed at the edition's prompt (it orders them itself), and the outside radius `radius`, in
length_unit ('m' or 'km') and density_unit ('kg/m3' or 'g/cm3'), the values checked as `pondera`
checks them.

The editions compute with their own G, pondera.EDITION_G; another G= scales the quantities proportional
to it (surface gravity, potential energy, central pressure and A(q)).

ValueError for a table the edition cannot take (more than 20 rows, an entry it answers "bad
parameter" to) or a value the command line refuses; TypeError for what is not numbers. A failure
during the computation is not an exception: see .failure.

    >>> pondera.edition%s([0], [5519], 6.371e6).mass
    5.97...e+24)";
    for (int number : {20, 12}) {
        const char* name = number == 12 ? "edition12" : "edition20";
        // The shared text goes in as an argument and not as part of the format string, so fmt
        // leaves its %s marks alone for the replacements below.
        std::string doc = fmt::format(
            "{}(r, density, radius, *, length_unit='m', density_unit='kg/m3', G=None)\n--\n\n{}", name, editionDoc);
        // Each replacement removes the first mark left, so the order matters: the version name
        // goes into the opening sentence, the number into the example's function name. With fewer
        // than two marks find() would give npos and replace() would throw at import.
        doc.replace(doc.find("%s"), 2, number == 12 ? "1.2" : "2.0");
        doc.replace(doc.find("%s"), 2, number == 12 ? "12" : "20");
        // The lambda holds the number by value, since the loop variable is gone when Python calls
        // it. pybind11 copies the docstring, so doc may end with this pass.
        m.def(
            name,
            [number](py::object r, py::object density, py::object radius, py::object lengthUnit,
                     py::object densityUnit, py::object g) {
                return edition(number, r, density, radius, lengthUnit, densityUnit, g);
            },
            py::arg("r"), py::arg("density"), py::arg("radius"), py::kw_only(), py::arg("length_unit") = "m",
            py::arg("density_unit") = "kg/m3", py::arg("G") = py::none(), doc.c_str());
    }
}

}  // namespace pondera::python
