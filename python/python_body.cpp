/*
 * Turns tables, files, built-in models, polynomial layers and pickled descriptions into a computed
 * layered body, and gives its quantities to Python as properties, functions of r and dicts. The
 * ways in check their arguments and end in ofRows, ofModel or preparedBody, which compute the body
 * and keep beside it the editions' table and the model it is made of. Pickling writes that kept
 * model out as a dict and builds the body again from it. registerBody makes the key strings that
 * summaryDict reads, so it has to run before a summary is asked for.
 */
#include "python_body.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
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
#include "python_types.hpp"
#include "table_input.hpp"

namespace pondera::python {
namespace {

// The table the editions are given, as the preparation gives it.
EditionTable editionTableOf(layered::EditionInput input) {
    // A reason for having no table wins over the typed rows, and the variant then holds the
    // string. The input comes by value, so either part can be moved out.
    if (input.unavailable) {
        return std::move(*input.unavailable);
    }
    return std::move(input.typed);
}

// A body the library prepared, its warnings as UserWarnings; OSError for a file that cannot be
// opened or read (`path` names it), ValueError for any other message. The preparation runs without
// the interpreter lock, since opening a FIFO waits for its writer (which another thread may be
// about to open); a signal stops a wait as it stops Python's own open() and read().
Body preparedBody(const layered::Source& source, layered::PreparationOptions options, py::handle path) {
    // The options are this function's own copy, so setting the hook leaves the caller's untouched.
    options.interrupted = &interrupted;
    layered::Preparation preparation;
    for (;;) {
        // Each pass prepares the body from the start and replaces the whole result, so nothing of
        // an interrupted pass is left in it.
        preparation = unlocked(kUnlockedRows, [&] { return layered::prepareBody(source, options); });
        const bool stopped = preparation.error && preparation.error->systemError == EINTR;
        if (!stopped) {
            break;
        }
        // The interpreter lock is held again here, as both calls need. An exception may be pending
        // already, so that is asked first; PyErr_CheckSignals then runs the waiting handlers and
        // returns nonzero if one raised, as Ctrl-C does with KeyboardInterrupt. When the handlers
        // return normally the loop tries again.
        if (PyErr_Occurred() != nullptr || PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
    }
    // Warnings go out before the error is looked at, so a preparation that fails still reports
    // what it warned of.
    for (const layered::Message& warning : preparation.warnings) {
        warn(warning.full());
    }
    if (const auto& error = preparation.error) {
        // A nonzero systemError is an errno value. It is put back into errno because
        // PyErr_SetFromErrnoWithFilenameObject reads it there, and calls made since may have
        // changed it. Python picks the subclass by it: ENOENT becomes FileNotFoundError. The
        // filename attribute is the object the caller passed, not a copy of its text.
        if (error->systemError != 0) {
            errno = error->systemError;
            PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path.ptr());
            throw py::error_already_set();
        }
        raiseValue(error->full());
    }
    // Both kinds of error have left by an exception above, so from here on the code relies on a
    // prepared body being there.
    layered::PreparedBody& prepared = *preparation.prepared;
    return {std::move(prepared.body), prepared.gravConstant, editionTableOf(std::move(prepared.editions)),
            std::move(prepared.model)};
}

// Too many rows is no error at this point: the message takes the table's place in the variant, the
// body is made all the same, and only a request for the table raises it. With the limit of 20 rows
// that the docstrings give, 20 rows are kept and 21 become a message.
EditionTable editionRowsOf(std::vector<layered::TableEntry> typed) {
    if (typed.size() > static_cast<std::size_t>(kTableSize)) {
        return tooManyEntries(typed.size());
    }
    return typed;
}

// One field of each row, as a numpy array.
Doubles column(const std::vector<layered::TableEntry>& rows, double layered::TableEntry::*field) {
    // The array is new at each call, so Python code may write to it without changing the body. No
    // rows give an array of length 0.
    Doubles values(static_cast<py::ssize_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        values.mutable_data()[i] = rows[i].*field;
    }
    return values;
}

// pondera's JSON keys in its order, from the schema, made at import and kept for the life of the
// process; then "gravitational_constant".
std::vector<py::handle> summaryKeys;

// release() gives up ownership without dropping the reference, so the bare handles stay valid and
// the vector's destructor touches no Python object after the interpreter has ended. The function
// appends, so it is to run once. Its filter and order must stay those of summaryDict, which pairs
// keys with values by counting.
void makeSummaryKeys() {
    for (const layered::SummaryQuantity& quantity : layered::summaryQuantities()) {
        if (quantity.forms & layered::kJson) {
            summaryKeys.push_back(py::str(std::string(quantity.key)).release());
        }
    }
    summaryKeys.push_back(py::str("gravitational_constant").release());
}

// Python takes the text before the "--" line of a built-in function's docstring as its signature,
// for help() and inspect, and the rest as the documentation. The line breaks around the dashes are
// part of that form.
std::string signature(const std::string& text, const char* doc) { return text + "\n--\n\n" + doc; }

}  // namespace

// The summary is computed once, from the member body_ and not from the parameter, which has been
// moved from by then. Members are initialised in the order of their declaration, so body_ has to
// stay declared before summary_.
Body::Body(layered::LayeredBody body, double gravConstant, EditionTable editionTable, layered::Model description)
    : body_(std::move(body)), summary_(body_.summary()), gravConstant_(gravConstant),
      editionTable_(std::move(editionTable)), description_(std::move(description)) {}

Body Body::ofModel(layered::Model model, double gravConstant) {
    // G is checked before the layers are integrated with it, so a value that is not positive is
    // named as such.
    if (auto message = checkPositive("G", gravConstant)) {
        raiseValue(*message);
    }
    // The size given to unlocked counts a layer as 16 rows: a model of 10 layers and no rows
    // counts 160. valueOr stands outside the unlocked call, so a message is handled only when the
    // interpreter lock is held again.
    layered::LayeredBody body = valueOr(unlocked(model.rows.size() + 16 * model.layers.size(),
                                                 [&]() -> std::variant<layered::LayeredBody, std::string> {
                                                     return checkedBody(layered::bodyOf(model, gravConstant));
                                                 }));
    // This reads the model, so it has to come before the return statement moves the model into the
    // body.
    EditionTable editions = layered::editionTable(model, static_cast<std::size_t>(kTableSize));
    return {std::move(body), gravConstant, std::move(editions), std::move(model)};
}

Body Body::ofRows(OrderedRows table, double gravConstant, EditionTable editions) {
    // makeBody reads the table by reference while the lock may be released; the rows are moved
    // into the model only afterwards. That model has no layers and a scale of 0.0, and
    // description() knows it for a table by its rows.
    layered::LayeredBody body = valueOr(unlocked(table.entries.size(), [&] { return makeBody(table, gravConstant); }));
    return {std::move(body), gravConstant, std::move(editions), layered::Model{"", table.radius, std::move(table.entries), {}, 0.0}};
}

// The (r, density) table pondera gives the editions for this body, as numpy arrays.
py::tuple Body::editionTable() const {
    // The reason was stored when the body was made and becomes a ValueError only here, so a body
    // with a long table stays usable for everything else.
    if (const auto* why = std::get_if<std::string>(&editionTable_)) {
        raiseValue(fmt::format("no table for the editions: {}", *why));
    }
    const auto& rows = std::get<std::vector<layered::TableEntry>>(editionTable_);
    return py::make_tuple(column(rows, &layered::TableEntry::radius), column(rows, &layered::TableEntry::density));
}

Body Body::fromTable(py::object r, py::object density, py::object radius, py::object lengthUnit,
                     py::object densityUnit, py::object gravConstant) {
    const Doubles radii = toColumn(r, "r");
    const Doubles densities = toColumn(density, "density");
    const Units units = unitsOf(lengthUnit, densityUnit);
    const double g = toNumber(gravConstant, "G");
    // The check sees the numbers in the caller's units, and the conversion to SI comes after it.
    // An empty radius is allowed, and the outside radius is then read from given.radius.
    CheckedTable given = valueOr(checkTable(spanOf(radii), spanOf(densities), optionalNumber(radius, "radius")));
    // A finite value can leave the range of a double when it is converted: 1e306 km would be 1e309
    // m, above the largest double of about 1.8e308.
    if (!toSi(given.rows, given.radius, units)) {
        raiseValue(kBeyondDoubles);
    }
    // Rows in pondera's order already are the rows as given: the editions take them afterwards.
    std::optional<EditionTable> typed;
    // The copy has to be taken before orderRows consumes the rows. Radii typed as 5, 0, 3 stay 5,
    // 0, 3 for the editions, while the body takes them as 0, 3, 5.
    if (!inOrder(given.rows)) {
        typed = editionRowsOf(given.rows);
    }
    OrderedRows table = orderRows(std::move(given));
    if (table.warning) {
        warn(table.warning->text());
    }
    // Without a copy the ordered rows are the typed ones. They are passed by value, and so copied,
    // because the next line still needs the table.
    EditionTable editions = typed ? std::move(*typed) : editionRowsOf(table.entries);
    Body made = ofRows(std::move(table), g, std::move(editions));
    constexpr layered::UnitWords kArrayUnits{"density in kg/m^3: g/cm^3 times 1000", "r in m: km times 1000"};
    // The warning is judged from the finished body's summary, so it comes last, and the body is
    // returned whether or not there is one. Densities typed as 5.5 for g/cm^3 with the default
    // unit make a body a thousand times too light.
    if (const auto warning = layered::unitsWarning(made.summary(), kArrayUnits, false)) {
        warn(*warning);
    }
    return made;
}

// A file as pondera reads it, of any format it reads, its messages naming the file and line.
Body Body::fromFile(py::object path, py::object radius, py::object lengthUnit, py::object densityUnit,
                    py::object gravConstant) {
    // fsencode takes a str, bytes or os.PathLike and gives the bytes by which the system knows the
    // file.
    const py::object os = py::module_::import("os");
    const std::string encoded = py::bytes(os.attr("fsencode")(path));  // TypeError for what is no path
    // The name in messages: any bytes the system allows, those that are not UTF-8 escaped.
    const std::string name = py::bytes(os.attr("fsdecode")(path).attr("encode")("utf-8", "backslashreplace"));
    // A C call that opens a file ends the name at the first null byte, so a name made of "a", a
    // null and "b" would open the file "a". Python's own open() refuses such a name with a
    // ValueError too.
    if (encoded.find('\0') != std::string::npos) {
        raiseValue("path: embedded null byte");
    }
    layered::PreparationOptions options;
    options.names = kPythonNames;
    options.radius = optionalNumber(radius, "radius");
    const Units units = unitsOf(lengthUnit, densityUnit);
    options.lengthFactor = units.length;
    options.densityFactor = units.density;
    options.gravConstant = toNumber(gravConstant, "G");
    // G and the radius are refused before the file is opened, so a bad argument is reported at
    // once even when the path is a pipe with no writer yet.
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
    // Three forms of the path go on from here: filePath is what is opened, name is what messages
    // show, and the caller's own object is what an OSError carries.
    return preparedBody({layered::Source::Kind::file, filePath, name}, options, path);
}

// A model built in, by name.
Body Body::model(py::object name, py::object lengthUnit, py::object densityUnit, py::object gravConstant) {
    // py::str() further down turns any object into its text, so without this test the number 5
    // would be looked up as a model named "5".
    if (!PyUnicode_Check(name.ptr())) {
        raiseType(fmt::format("name: must be a str, not {}", typeName(name)));
    }
    // A call that names no units still arrives with 'm' and 'kg/m3', the defaults, and these have
    // to pass; other units are refused because they could not apply to the model.
    if (unitsOf(lengthUnit, densityUnit).given) {
        raiseValue("length_unit= and density_unit= are for a table; a model gives its own");
    }
    layered::PreparationOptions options;
    options.names = kPythonNames;
    options.gravConstant = toNumber(gravConstant, "G");
    if (auto message = checkPositive("G", options.gravConstant)) {
        raiseValue(*message);
    }
    // A built-in model takes the same path as a file, warnings and errors included, with the name
    // in the place of the path.
    return preparedBody({layered::Source::Kind::builtin, py::str(name), ""}, options, name);
}

Body Body::fromLayers(py::object tops, py::object coefficients, py::object scale, py::object lengthUnit,
                      py::object densityUnit, py::object gravConstant) {
    const Doubles topValues = toColumn(tops, "tops");
    // A str is iterable as well, so it is refused by name: "12" would otherwise be read as two
    // layers, "1" and "2".
    if (PyUnicode_Check(coefficients.ptr()) || !py::isinstance<py::iterable>(coefficients)) {
        raiseType(fmt::format("coefficients: must be a sequence of sequences of numbers, not {}",
                              typeName(coefficients)));
    }
    std::vector<std::vector<double>> polynomials;
    // The layers are walked once, so a generator serves as well as a list. The number of
    // polynomials read so far is the index of the current one: trouble in the third layer is
    // reported under coefficients[2].
    for (py::handle layer : py::reinterpret_borrow<py::iterable>(coefficients)) {
        const std::string name = fmt::format("coefficients[{}]", polynomials.size());
        const Doubles values = toColumn(layer, name.c_str());
        // The values are copied because the array lives only until the end of this pass.
        polynomials.emplace_back(values.data(), values.data() + values.size());
    }
    std::optional<double> scaleValue = optionalNumber(scale, "scale");
    const Units units = unitsOf(lengthUnit, densityUnit);
    const double g = toNumber(gravConstant, "G");
    // scaleValue may be empty going in. It is dereferenced right after this call, so checkLayers
    // has to leave the default, the outer radius, in it.
    std::vector<layered::PolynomialLayer> layers =
        valueOr(checkLayers(spanOf(topValues), std::move(polynomials), scaleValue));
    // The tops and the scale are converted together, so x = r / scale keeps its value: 3000 km /
    // 6000 km and 3e6 m / 6e6 m are both 0.5. The coefficients therefore need the density factor
    // alone, whatever their power of x.
    if (!toSi(layers, *scaleValue, units)) {
        raiseValue(kBeyondDoubles);
    }
    // The outer radius is read before the layers are moved into the model. back() needs at least
    // one layer, which is left to checkLayers to ensure.
    const double outer = layers.back().top;
    return ofModel(layered::Model{"", outer, {}, std::move(layers), *scaleValue}, g);
}

// pondera's JSON keys and values in its order; the key strings made once.
py::dict Body::summaryDict() const {
    py::dict d;
    std::size_t k = 0;
    for (const layered::SummaryQuantity& quantity : layered::summaryQuantities()) {
        // k moves on only for quantities that have a JSON form, the same test makeSummaryKeys
        // used. If the second of three quantities had none, the third would take key 1, its own.
        if (quantity.forms & layered::kJson) {
            d[summaryKeys[k++]] = jsonValue(quantity.of(summary_));
        }
    }
    // The last key was added after the schema's own, since G belongs to the body and not to its
    // summary.
    d[summaryKeys.back()] = py::float_(gravConstant_);
    return d;
}

std::string Body::repr() const {
    return fmt::format("pondera.Body(radius={}, mass={}, G={})", shown(summary_.radius), shown(summary_.mass),
                       shown(gravConstant_));
}

// The body as what it is made of, in SI: a table (radius, r, density) in pondera's order or
// polynomial layers (tops, coefficients, scale); its G, and the editions' table or why there is none.
py::dict Body::description() const {
    py::dict d;
    d["radius"] = description_.radius;
    // Rows mean a table; a body of layers has none. The key "r" is written for tables alone, and
    // fromDescription tells the two kinds apart by it.
    if (!description_.rows.empty()) {
        d["r"] = column(description_.rows, &layered::TableEntry::radius);
        d["density"] = column(description_.rows, &layered::TableEntry::density);
    } else {
        std::vector<double> tops;
        py::list coefficients;
        for (const layered::PolynomialLayer& layer : description_.layers) {
            tops.push_back(layer.top);
            coefficients.append(py::cast(std::vector<double>(layer.density.begin(), layer.density.end())));
        }
        d["tops"] = py::cast(tops);
        d["coefficients"] = coefficients;
        d["scale"] = description_.scale;
    }
    d["G"] = gravConstant_;
    // The reason is looked at first because editionTable() would raise it, and a body without a
    // table for the editions must still pickle. The type of the entry carries the difference: a
    // str is a reason, a tuple holds two arrays.
    if (const auto* why = std::get_if<std::string>(&editionTable_)) {
        d["edition_table"] = *why;
    } else {
        d["edition_table"] = editionTable();
    }
    return d;
}

// A body from its description, every value checked as the constructors check it.
Body Body::fromDescription(py::dict d) {
    // A missing key becomes a ValueError that names it, in place of a bare KeyError.
    const auto item = [&](const char* key) -> py::object {
        if (!d.contains(key)) {
            raiseValue(fmt::format("a body's description without '{}'", key));
        }
        return d[key];
    };
    const double g = toNumber(item("G"), "G");
    // Layers go through the public constructor with SI units, as the description is in SI already.
    // The edition_table entry is not read on this path, since ofModel works it out again from the
    // layers.
    if (!d.contains("r")) {
        const py::object metres = py::str("m");
        const py::object si = py::str("kg/m3");
        return fromLayers(item("tops"), item("coefficients"), item("scale"), metres, si, py::float_(g));
    }
    const Doubles radii = toColumn(item("r"), "r");
    const Doubles densities = toColumn(item("density"), "density");
    CheckedTable given = valueOr(checkTable(spanOf(radii), spanOf(densities), toNumber(item("radius"), "radius")));
    // Equal radii pass, because a density jump is two rows at one radius: 0, 3, 3, 6 is accepted
    // and 0, 3, 2 is refused at r[2]. The rows are not sorted again, since the order of a jump's
    // two rows says which density lies below it and must come back as it was stored.
    for (std::size_t i = 1; i < given.rows.size(); ++i) {
        if (given.rows[i].radius < given.rows[i - 1].radius) {
            raiseValue(fmt::format("r[{}]: a body's description holds its rows in ascending order", i));
        }
    }
    const py::object editions = item("edition_table");
    EditionTable editionRows;
    // The editions' rows are checked against the same outside radius but not for ascending order,
    // because they are kept as they were typed.
    if (PyUnicode_Check(editions.ptr())) {
        editionRows = std::string(py::str(editions));
    } else {
        const auto pair = editions.cast<std::pair<py::object, py::object>>();
        const Doubles er = toColumn(pair.first, "edition_table r");
        const Doubles ed = toColumn(pair.second, "edition_table density");
        CheckedTable typed = valueOr(checkTable(spanOf(er), spanOf(ed), given.radius));
        editionRows = editionRowsOf(std::move(typed.rows));
    }
    // No order warning is passed on, since the rows are already in pondera's order.
    return ofRows(OrderedRows{std::move(given.rows), given.radius, std::nullopt}, g, std::move(editionRows));
}

// This is pickle's protocol: a callable and the tuple of its arguments. Pickle stores the callable
// by module and name, so _restore_body has to stay importable from pondera for stored pickles to
// load.
py::tuple Body::reduce() const {
    return py::make_tuple(py::module_::import("pondera").attr("_restore_body"), py::make_tuple(description()));
}

void registerBody(py::module_& m) {
    makeSummaryKeys();
    const py::object defaultG = py::float_(layered::kDefaultGravConstant);
    const py::object metres = py::str("m");
    const py::object si = py::str("kg/m3");
    // The signature text is built from the same constant as the default argument, so the G that
    // help() shows is the one used.
    const std::string units =
        fmt::format("length_unit='m', density_unit='kg/m3', G={}", shown(layered::kDefaultGravConstant));
    py::class_<Body> body(m, "Body", R"(A spherical body whose density is linear in r between table radii, and its exact
gravity: every quantity is the exact integral over that density, to within 1e-12.

Made by Body.from_table, Body.from_file, Body.model or Body.from_layers, not by Body(...). The point
functions (density, enclosed_mass, gravity, pressure) take a radius in m as a float and return a
float, or take an array of any shape and return an array of that shape, NaN giving NaN; they run
without the interpreter lock, so threads compute in parallel. A body pickles as what it is made of.

    >>> body = pondera.Body.from_table([0, 3.48e6, 3.48e6, 6.371e6], [13000, 9900, 5500, 3300])
    >>> body.density([0, 3e6, 5e6, float("nan")]).round(1)
    array([13000. , 10327.6,  4343.3,     nan])
    >>> import pickle
    >>> pickle.loads(pickle.dumps(body)).summary() == body.summary()
    True)");
    refuseDirectConstruction(body, "use Body.from_table, Body.from_file, Body.model or Body.from_layers");
    // Arguments after py::kw_only() can be given by name only, so a unit cannot be taken for the
    // radius. The docstring is a temporary, which is enough because pybind11 copies it while it
    // makes the function.
    body.def_static("from_table", &Body::fromTable, py::arg("r"), py::arg("density"), py::arg("radius") = py::none(),
                    py::kw_only(), py::arg("length_unit") = metres, py::arg("density_unit") = si,
                    py::arg("G") = defaultG,
                    signature("from_table(r, density, radius=None, *, " + units + ")",
                              R"(The body of a density table: density[i] at radius r[i], linear between.

A radius given twice is a density jump. The rows may come in any order: pondera's order is the
editions' own sort for 20 rows or fewer, ascending radius with the rows of one radius in the order
given beyond that, and where a jump's rows are taken otherwise than they are written a UserWarning
says so, as pondera does. Below the first radius the density is the first row's, above the last
the last row's. `radius` is the body's outside radius (default: the largest r). The table and
`radius` are in length_unit ('m' or 'km') and density_unit ('kg/m3' or 'g/cm3'), as pondera's
--length-unit and --density-unit; the body is in SI. G is the gravitational constant (default
pondera.G, today's (CODATA 2018); pondera.EDITION_G for the editions' own).

ValueError for a value the command line refuses (not finite, a negative density, a radius
outside 0..radius, an empty table), TypeError for what is not numbers.

    >>> pondera.Body.from_table([0, 6371], [5.519, 5.519], length_unit="km", density_unit="g/cm3").mass
    5.97...e+24)")
                        .c_str())
        .def_static("from_file", &Body::fromFile, py::arg("path"), py::arg("radius") = py::none(), py::kw_only(),
                    py::arg("length_unit") = metres, py::arg("density_unit") = si, py::arg("G") = defaultG,
                    signature("from_file(path, radius=None, *, " + units + ")",
                              R"(The body of a file as `pondera` reads it, of any format it reads, told apart by content: a
table of lines "r D" (blanks, tabs or one comma between; '#' starts a comment; `radius` as -R, and
length_unit, density_unit as --length-unit, --density-unit), a CSV with a header row, a
named-discontinuity file (depth vp vs rho), a JSON model of polynomial layers. `path` is a str,
bytes or os.PathLike. ValueError naming the file and line as `pondera` does; OSError when it
cannot be read; KeyboardInterrupt stops the wait for a pipe.

    >>> import pathlib, tempfile
    >>> path = pathlib.Path(tempfile.mkdtemp()) / "two_layers.txt"
    >>> path.write_text("0 13000\n3480 9900\n3480 5500\n6371 3300\n") and None
    >>> pondera.Body.from_file(path, length_unit="km").radius
    6371000.0)")
                        .c_str())
        .def_static("model", &Body::model, py::arg("name"), py::kw_only(), py::arg("length_unit") = metres,
                    py::arg("density_unit") = si, py::arg("G") = defaultG,
                    signature("model(name, *, " + units + ")",
                              R"(A model built in, by name: "prem" (the preliminary reference Earth model, its polynomial
layers) and the others pondera --model list names. pondera.MODELS maps each name to what it is.
A model gives its own units: length_unit and density_unit other than SI are a ValueError.

    >>> round(pondera.Body.model("prem").surface_gravity, 4)
    9.8219)")
                        .c_str())
        .def_static("from_layers", &Body::fromLayers, py::arg("tops"), py::arg("coefficients"),
                    py::arg("scale") = py::none(), py::kw_only(), py::arg("length_unit") = metres,
                    py::arg("density_unit") = si, py::arg("G") = defaultG,
                    signature("from_layers(tops, coefficients, scale=None, *, " + units + ")",
                              R"(A body of polynomial layers: layer i reaches from tops[i-1] (0 for the first) to tops[i], its
density sum(coefficients[i][k] * x**k) with x = r / scale (scale default: the outer radius,
tops[-1]); degree 16 at most. Every integral is exact for the polynomials. tops and scale are in
length_unit ('m' or 'km'), the coefficients in density_unit ('kg/m3' or 'g/cm3').

ValueError for tops that do not rise, a coefficient not finite, or a density below 0 on its layer
(checked at its ends and 63 points between); TypeError for what is not numbers.

    >>> pondera.Body.from_layers([6371], [[5.519]], length_unit="km", density_unit="g/cm3").radius
    6371000.0)")
                        .c_str())
        .def_static("_from_description", &Body::fromDescription, py::arg("description"),
                    "_from_description(description)\n--\n\nA body from what Body.__reduce__ gives.")
        .def_property_readonly("G", &Body::gravConstant, "The gravitational constant the body was made with")
        .def("edition_table", &Body::editionTable,
             R"(edition_table(self)
--

The (r, density) table pondera gives the editions for this body: a table as given, or a
model's layers sampled at 20 rows at most; numpy arrays, for edition12 and edition20. ValueError
when there is none (a table of more than 20 rows).)")
        .def("summary", &Body::summaryDict,
             R"(summary(self)
--

The body's quantities as `pondera --format json` gives them: a dict with the same keys
and values, None for a value that does not exist.)")
        .def("__reduce__", &Body::reduce)
        .def("__repr__", &Body::repr);
    // Each quantity of the schema: a summary one as a property, a point one (but r) as a function
    // of r, NaN giving NaN.
    for (const layered::SummaryQuantity& quantity : layered::summaryQuantities()) {
        // The getter holds a reference to the schema's entry, so the schema has to live as long as
        // the module. doc.data() is read as a C string, so each doc text must end in a null, as a
        // literal does.
        body.def_property_readonly(
            std::string(quantity.key).c_str(),
            py::cpp_function([&quantity](const Body& b) { return quantity.of(b.summary()); }),
            quantity.doc.data());
    }
    for (const layered::PointQuantity& quantity : layered::pointQuantities()) {
        if (quantity.key == "r") {
            continue;
        }
        const std::string key(quantity.key);
        body.def(
            key.c_str(),
            [&quantity](const Body& b, py::object r) {
                // Which parts of the body's state the quantity needs is the same for every radius,
                // so it is worked out once for each call.
                const unsigned parts = layered::pointParts(quantity);
                // The position is local to the call, so threads that share one body do not disturb
                // each other's walk.
                std::size_t layer = 0;  // sorted radii walk the layers once
                return pointwise(r, "r", [&b, &quantity, parts, &layer](double radius) {
                    return quantity.of({b.exact(), b.exact().at(radius, parts, layer)});
                });
            },
            py::arg("r"),
            fmt::format("{}(self, r)\n--\n\n{}. A float or an array of any shape, NaN giving NaN.", key, quantity.doc)
                .c_str());
    }
}

}  // namespace pondera::python
