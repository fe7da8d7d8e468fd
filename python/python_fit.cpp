/*
 * Offers two Python functions that fit density profiles to a body's radius, mass and moment of
 * inertia. Both gather their arguments in a dict of options, which textsOf turns into decimal
 * texts, so the fit parser sees digits and not binary doubles. answerOf parses the texts, runs the
 * fit and reads its JSON back as Python objects. The general function returns one bound with the
 * shared data merged in; the two-layer one returns a single model and raises ValueError if there
 * is none.
 */
#include "python_fit.hpp"

#include <optional>
#include <string>
#include <vector>

#include "fit/fit_report.hpp"
#include "layered/preparation.hpp"

namespace pondera::python {

namespace py = pybind11;

namespace {

// A number as the decimal it is written as: a str as it stands, an int in full, a float as the
// shortest decimal that reads back as it (Python's repr).
std::string decimalText(const py::handle& value, const char* name) {
    // A str goes on unchecked; whether it is a number is left to parseFitRequest.
    if (py::isinstance<py::str>(value)) {
        return value.cast<std::string>();
    }
    if (py::isinstance<py::bool_>(value) || !(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value))) {
        throw py::type_error(std::string(name) + " must be a number or its decimal text");
    }
    return py::repr(value).cast<std::string>();
}

// A missing key and a key holding None both mean not given. twoLayer relies on this when it stores
// arguments that were left out.
std::optional<std::string> optionalText(const py::dict& options, const char* key) {
    if (!options.contains(key) || options[key].is_none()) {
        return std::nullopt;
    }
    return decimalText(options[key], key);
}

// k, "k:sigma" or (k, sigma).
std::string moiText(const py::handle& moi) {
    // The pair (0.3307, 0.0002) becomes "0.3307:0.0002", the same form a caller may pass as one
    // str.
    if (py::isinstance<py::tuple>(moi) || py::isinstance<py::list>(moi)) {
        const py::sequence pair = py::reinterpret_borrow<py::sequence>(moi);
        if (pair.size() != 2) {
            throw py::value_error("moi as a pair is (k, sigma)");
        }
        return decimalText(pair[0], "moi") + ":" + decimalText(pair[1], "moi's sigma");
    }
    // None is refused here with a TypeError, so moi has to be given although its Python default is
    // None.
    return decimalText(moi, "moi");
}

// "r1-r2:rho" or (r1, r2, rho), r2 "R" for the surface.
std::string fixText(const py::handle& layer) {
    if (py::isinstance<py::str>(layer)) {
        return layer.cast<std::string>();
    }
    // The triple (0, 1221500, 13000) becomes "0-1221500:13000". An "R" in second place passes
    // through decimalText as it stands.
    const py::sequence triple = py::reinterpret_borrow<py::sequence>(layer);
    if (triple.size() != 3) {
        throw py::value_error("a fixed layer is (r1, r2, rho) or 'r1-r2:rho'");
    }
    return decimalText(triple[0], "fix") + "-" + decimalText(triple[1], "fix") + ":" + decimalText(triple[2], "fix");
}

fit::FitTexts textsOf(const py::object& radius, const py::object& mass, const py::object& moi, const py::dict& options) {
    fit::FitTexts texts;
    texts.defaultGravConstant = layered::kDefaultGravConstant;
    texts.gravConstant = optionalText(options, "G");
    texts.radius = decimalText(radius, "radius");
    // A mass of None leaves the text unset without an error at this point; radius has no such case
    // and raises TypeError for None.
    if (!mass.is_none()) {
        texts.mass = decimalText(mass, "mass");
    }
    texts.meanDensity = optionalText(options, "mean_density");
    texts.moi = moiText(moi);
    texts.shells = optionalText(options, "shells");
    texts.layers = optionalText(options, "layers");
    texts.monotone = options.contains("monotone") && options["monotone"].cast<bool>();
    texts.rhoMin = optionalText(options, "rho_min");
    texts.rhoMax = optionalText(options, "rho_max");
    texts.rhoMantle = optionalText(options, "rho_mantle");
    texts.coreRadius = optionalText(options, "core_radius");
    if (options.contains("fix")) {
        for (const py::handle layer : options["fix"]) {
            texts.fixed.push_back(fixText(layer));
        }
    }
    return texts;
}

// A request that does not parse gives its reason as a ValueError. Otherwise the result passes
// through JSON text, so the dict has exactly the keys that fitJson writes.
py::dict answerOf(const fit::FitTexts& texts) {
    const auto request = fit::parseFitRequest(texts);
    if (const auto* why = std::get_if<std::string>(&request)) {
        throw py::value_error(*why);
    }
    return py::module_::import("json").attr("loads")(fit::fitJson(std::get<fit::FitRequest>(request)));
}

// Keep this list in step with textsOf: a key read there but absent here is refused by fitBound,
// and a key listed here but not read there would be accepted and have no effect.
const char* const kKnownOptions[] = {"shells", "layers", "monotone", "rho_min", "rho_max", "fix",
                                     "rho_mantle", "core_radius", "mean_density", "G"};

py::dict fitBound(const py::object& radius, const py::object& mass, const py::object& moi, const py::object& constraints,
                  const std::string& bound, const py::object& meanDensity) {
    py::dict options = constraints.is_none() ? py::dict() : py::dict(constraints);
    for (const auto& item : options) {
        const std::string key = py::str(item.first);
        // Without this test a misspelt constraint would be dropped silently, and the bounds would
        // answer a looser question than the one asked.
        if (std::find(std::begin(kKnownOptions), std::end(kKnownOptions), key) == std::end(kKnownOptions)) {
            throw py::value_error("constraints: no constraint named '" + key + "'");
        }
    }
    // The keyword argument takes precedence over a "mean_density" among the constraints.
    if (!meanDensity.is_none()) {
        options["mean_density"] = meanDensity;
    }
    // The default applies only if neither way of dividing the body is named, so a request with
    // "layers" is not given shells as well.
    if (!options.contains("shells") && !options.contains("layers")) {
        options["shells"] = 160;
    }
    fit::FitTexts texts = textsOf(radius, mass, moi, options);
    texts.bounds = {bound};
    py::dict answer = answerOf(texts);
    // One bound was requested, so it is the first entry of "bounds". The data and closed forms
    // stand beside that list in the answer and are copied in to give one flat dict.
    py::dict result = answer["bounds"].cast<py::list>()[0].cast<py::dict>();
    result["data"] = answer["data"];
    result["closed_forms"] = answer["closed_forms"];
    return result;
}

py::dict twoLayer(const py::object& radius, const py::object& mass, const py::object& moi, const py::object& rhoMantle,
                  const py::object& coreRadius, const py::object& crust, const py::object& meanDensity) {
    py::dict options;
    // A crust counts as a third layer, whose extent and density are then fixed by the "fix"
    // option.
    options["layers"] = crust.is_none() ? 2 : 3;
    if (!crust.is_none()) {
        const py::sequence pair = py::reinterpret_borrow<py::sequence>(crust);
        if (pair.size() != 2) {
            throw py::value_error("crust is (radius of its base, density)");
        }
        // The outer tuple is needed because textsOf iterates over "fix" as a list of layers. A
        // crust of (1700000, 2900) ends up as the text "1700000-R:2900".
        options["fix"] = py::make_tuple(py::make_tuple(pair[0], "R", pair[1]));
    }
    // The two tests are equal when both arguments are given and also when neither is, so this one
    // comparison refuses both cases.
    if (rhoMantle.is_none() == coreRadius.is_none()) {
        throw py::value_error("give one of rho_mantle and core_radius");
    }
    options["rho_mantle"] = rhoMantle;
    options["core_radius"] = coreRadius;
    options["mean_density"] = meanDensity;
    fit::FitTexts texts = textsOf(radius, mass, moi, options);
    texts.bounds = {"core_radius"};
    py::dict bound = answerOf(texts)["bounds"].cast<py::list>()[0].cast<py::dict>();
    // This has to come before "lower" is read, since that key is promised only for a feasible fit.
    // fitBound instead hands the status to its caller.
    if (bound["status"].cast<std::string>() != "feasible") {
        throw py::value_error(bound["reason"].cast<std::string>());
    }
    // The model returned is the one at the lower end of the core radius bound; "upper" is not
    // read. The two keys that describe the bound itself are then removed, leaving the model's own.
    py::dict model = bound["lower"].cast<py::dict>();
    model.attr("pop")("value");
    model.attr("pop")("attained");
    return model;
}

}  // namespace

void registerFit(py::module_& m) {
    m.def("fit", &fitBound, py::arg("radius"), py::arg("mass") = py::none(), py::arg("moi") = py::none(),
          py::arg("constraints") = py::none(), py::arg("bound") = "rho(0)", py::kw_only(),
          py::arg("mean_density") = py::none(),
          R"doc(fit(radius, mass=None, moi=None, constraints=None, bound='rho(0)', *, mean_density=None)
--

The least and greatest value of `bound` over every density profile that meets the radius (m),
the mass (kg; or mean_density, kg/m^3) and the moment of inertia factor moi (k, or (k, sigma)),
proven in exact arithmetic. Numbers are taken as the decimals they are written as.

constraints: {"shells": N (default 160) or "layers": 2|3, "monotone": bool, "rho_min", "rho_max",
"fix": [(r1, r2, rho), ...] or ["r1-r2:rho", ...], "rho_mantle", "core_radius"}.
bound: "rho(r)", "mass_fraction(r)", "core_radius", "core_density", "P(0)" (with "G" among the
constraints for another gravitational constant).

Returns the keys of pondera fit's JSON: "status", and when feasible "lower" and "upper", each with
"value", "exact" (p/q), "model" (a JSON model pondera reads), "table" and "certificate".)doc");
    m.def("two_layer", &twoLayer, py::arg("radius"), py::arg("mass") = py::none(), py::arg("moi") = py::none(),
          py::kw_only(), py::arg("rho_mantle") = py::none(), py::arg("core_radius") = py::none(),
          py::arg("crust") = py::none(), py::arg("mean_density") = py::none(),
          R"doc(two_layer(radius, mass=None, moi=None, *, rho_mantle=None, core_radius=None, crust=None, mean_density=None)
--

The uniform core and mantle (under a crust (base radius, density), if given) that meet the
radius, mass (or mean_density) and moi, from the mantle's density or the core's radius: "core_radius"
(m), "core_density", "mantle_density", "model" and "table".)doc");
}

}  // namespace pondera::python
