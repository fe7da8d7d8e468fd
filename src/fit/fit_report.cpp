/*
 * Turns the option texts of a fit into a checked FitRequest, and a FitRequest into its answer as
 * JSON or as plain text. Parsing runs in a fixed order, data, constraints, then bounds, because a
 * layer or bound may write R for the radius read first; a failure comes back as a message for the
 * user. answerOf computes the whole answer as one JSON tree, with one entry for each bound asked
 * for. fitJson prints that tree and fitText walks it, so the keys set by the builders are what the
 * text output relies on.
 */
#include "fit/fit_report.hpp"

#include <cstdio>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "fit/central_pressure.hpp"
#include "fit/exact_number.hpp"

namespace pondera::fit {

namespace {

using Json = nlohmann::ordered_json;

// A typed text as a message may show it: printable ASCII, the rest as \xNN, 40 characters at most.
std::string shown(std::string_view text) {
    std::string out;
    // The limit counts bytes of the input: an escaped byte takes four characters, so the result
    // can be longer than 40.
    for (const char c : text.substr(0, 40)) {
        const auto byte = static_cast<unsigned char>(c);
        // The comparison needs the unsigned byte: where char is signed, bytes from 0x80 up would
        // be negative.
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            out += fmt::format("\\x{:02x}", byte);
        }
    }
    return text.size() > 40 ? out + "..." : out;
}

// Gives the number, or a finished message naming the option; callers test for the string and pass
// it on as it is.
std::variant<Rational, std::string> numberOf(std::string_view option, std::string_view text) {
    if (auto value = exactDecimal(text)) {
        return *value;
    }
    return fmt::format("{}: '{}' is not a decimal number (digits, a point, an exponent e)", option, shown(text));
}

// pi to kPiDigits significant digits.
Rational piToDigits() {
    // The divisor's exponent puts the point after the leading 3, which holds only while the
    // literal has exactly kPiDigits digits: change the two together.
    return fraction(Integer("31415926535897932384626433832795028841971693993751"), powerOfTen(kPiDigits - 1));
}

// Returns a message on failure and nothing on success; layer is written only on success. For
// 3333e3-R:2900 the dash is at 6 and the colon at 8, so the inner radius is 3333e3, the outer text
// is R and the density is 2900.
std::optional<std::string> parseFix(const std::string& text, const Rational& radius, FixedLayer& layer) {
    const std::size_t colon = text.find(':');
    const std::size_t dash = text.find('-', 1);  // a sign may lead the first radius
    // A dash after the colon belongs to the density part, so there is no pair of radii to split.
    if (colon == std::string::npos || dash == std::string::npos || dash > colon) {
        return fmt::format("--fix: '{}' is not r1-r2:rho", shown(text));
    }
    const auto inner = exactDecimal(text.substr(0, dash));
    const std::string outerText = text.substr(dash + 1, colon - dash - 1);
    // R takes the exact radius already parsed, so a layer reaching the surface compares equal to
    // it with no rounding.
    const auto outer = outerText == "R" ? std::optional<Rational>(radius) : exactDecimal(outerText);
    const auto density = exactDecimal(text.substr(colon + 1));
    if (!inner || !outer || !density) {
        return fmt::format("--fix: '{}' is not r1-r2:rho (radii in m, R for the surface; density in kg/m^3)",
                           shown(text));
    }
    layer = {*inner, *outer, *density, text};
    return std::nullopt;
}

// Appends one entry to request.bounds, or returns a message and appends nothing.
// request.data.radius must be set before the call, since R inside the brackets stands for it.
std::optional<std::string> parseBound(const std::string& text, FitRequest& request) {
    const auto radiusIn = [&](std::string_view name) -> std::optional<std::string> {
        // Cuts the name, the opening bracket and the closing one: rho(R) has 6 characters and name
        // 3, so 6 - 3 - 2 = 1 character is taken from position 4.
        const std::string inside = text.substr(name.size() + 1, text.size() - name.size() - 2);
        const auto radius = inside == "R" ? std::optional<Rational>(request.data.radius) : exactDecimal(inside);
        if (!radius) {
            return fmt::format("--bound {}: '{}' is not a radius in m", shown(text), shown(inside));
        }
        const BoundKind kind = name == "rho" ? BoundKind::density : BoundKind::massFraction;
        request.bounds.push_back(
            {kind, {kind == BoundKind::density ? Quantity::density : Quantity::massFraction, *radius, text}});
        return std::nullopt;
    };
    for (const std::string_view name : {"rho", "mass_fraction"}) {
        // The length test asks for at least one character between the brackets: rho() has 5, not
        // more than 3 + 2, and falls through to the last message.
        if (text.size() > name.size() + 2 && text.compare(0, name.size(), name) == 0 && text[name.size()] == '(' &&
            text.back() == ')') {
            return radiusIn(name);
        }
    }
    if (text == "core_radius" || text == "core_density") {
        // Density at radius 0 only fills the target here: layerBoundJson works from the kind and
        // the text.
        request.bounds.push_back(
            {text == "core_radius" ? BoundKind::coreRadius : BoundKind::coreDensity, {Quantity::density, 0, text}});
        return std::nullopt;
    }
    if (text == "P(0)") {
        // For P(0) and band the target at the centre serves the check by fitProblem in
        // parseFitRequest; the answers themselves are built from the kind and the text.
        request.bounds.push_back({BoundKind::centralPressure, {Quantity::density, 0, text}});
        return std::nullopt;
    }
    if (text == "band") {
        request.bounds.push_back({BoundKind::band, {Quantity::density, 0, text}});
        return std::nullopt;
    }
    return fmt::format("--bound: '{}' is none of rho(r), mass_fraction(r), core_radius, core_density, P(0), band",
                       shown(text));
}

// Fills request.data, massGiven and gravConstant, stopping at the first text that fails. The
// radius comes first because a mean density derived from a mass needs it.
std::optional<std::string> parseData(const FitTexts& texts, FitRequest& request) {
    auto radius = numberOf("--radius", texts.radius);
    if (auto* why = std::get_if<std::string>(&radius)) {
        return *why;
    }
    request.data.radius = std::get<Rational>(radius);
    // Equal presence means both or neither was given; either way there isn't exactly one source
    // for the mean density.
    if (texts.mass.has_value() == texts.meanDensity.has_value()) {
        return std::string("give one of --mass and --mean-density");
    }
    auto given = texts.mass ? numberOf("--mass", *texts.mass) : numberOf("--mean-density", *texts.meanDensity);
    if (auto* why = std::get_if<std::string>(&given)) {
        return *why;
    }
    // Checked before the division below, where a radius of 0 would make the divisor 0.
    if (!(request.data.radius > 0) || !(std::get<Rational>(given) > 0)) {
        return std::string("--radius and --mass or --mean-density must be above 0");
    }
    request.massGiven = texts.mass.has_value();
    if (request.massGiven) {
        const Rational& r = request.data.radius;
        // This holds 4 pi R^3, three times the sphere's volume; the 3 in the next statement makes
        // up for it, giving M / ((4/3) pi R^3). Only this path brings in a rounded pi: a typed
        // mean density stays exact.
        const Rational volume = 4 * piToDigits() * r * r * r;
        request.data.meanDensity = 3 * std::get<Rational>(given) / volume;
    } else {
        request.data.meanDensity = std::get<Rational>(given);
    }
    const std::size_t colon = texts.moi.find(':');
    // The text is k or k:sigma. Without a colon the position is npos and substr takes the whole
    // text; 0.3644:0.0005 splits into the value 0.3644 and the sigma 0.0005.
    auto moi = numberOf("--moi", texts.moi.substr(0, colon));
    if (auto* why = std::get_if<std::string>(&moi)) {
        return *why;
    }
    request.data.moi = std::get<Rational>(moi);
    // No sigma typed means 0, and fitText then leaves out the +- part.
    request.data.moiSigma = 0;
    if (colon != std::string::npos) {
        auto sigma = numberOf("--moi", texts.moi.substr(colon + 1));
        if (auto* why = std::get_if<std::string>(&sigma)) {
            return *why;
        }
        request.data.moiSigma = std::get<Rational>(sigma);
    }
    request.gravConstant = texts.defaultGravConstant;
    if (texts.gravConstant) {
        auto g = numberOf("-G", *texts.gravConstant);
        if (auto* why = std::get_if<std::string>(&g)) {
            return *why;
        }
        if (!(std::get<Rational>(g) > 0)) {
            return std::string("-G must be above 0");
        }
        // A double is enough here: G only scales the central pressure into Pa, while the bounds
        // are proven on the integral without it.
        request.gravConstant = nearestDouble(std::get<Rational>(g));
    }
    return std::nullopt;
}

// Fills request.constraints and the layer options. It runs after parseData, since R in a fixed
// layer and the test that the crust reaches the surface both use the radius.
std::optional<std::string> parseConstraints(const FitTexts& texts, FitRequest& request) {
    Constraints& c = request.constraints;
    c.monotone = texts.monotone;
    std::optional<Rational> rhoMin;
    // One loop serves both options, each with its text and the place its value goes. rhoMin is a
    // local optional because the constraint's own field is a plain number, and both targets must
    // have one type.
    for (const auto& [option, text, target] : {std::tuple{"--rho-min", &texts.rhoMin, &rhoMin},
                                               std::tuple{"--rho-max", &texts.rhoMax, &c.rhoMax}}) {
        if (!text->has_value()) {
            continue;
        }
        auto value = numberOf(option, **text);
        if (auto* why = std::get_if<std::string>(&value)) {
            return *why;
        }
        *target = std::get<Rational>(value);
    }
    // Without --rho-min the floor is 0; without --rho-max the optional stays empty, which answerOf
    // shows as null.
    c.rhoMin = rhoMin.value_or(0);
    for (const std::string& text : texts.fixed) {
        FixedLayer layer;
        if (auto why = parseFix(text, request.data.radius, layer)) {
            return why;
        }
        c.fixed.push_back(layer);
    }
    if (texts.layers) {
        // Compared as text, so 2.0 or 02 is refused too.
        if (*texts.layers != "2" && *texts.layers != "3") {
            return fmt::format("--layers: '{}' is neither 2 nor 3", shown(*texts.layers));
        }
        request.layers = *texts.layers == "2" ? 2 : 3;
        if (texts.shells) {
            return std::string("--layers and --shells are two families: give one");
        }
        // layerDataOf later reads the crust from the first fixed layer alone, so there must be
        // exactly one and it must end at the surface. The radii are compared as exact rationals:
        // 6371e3 and 6371000 are equal.
        if (request.layers == 3 && (c.fixed.size() != 1 || c.fixed[0].outer != request.data.radius)) {
            return std::string("--layers 3 needs the crust as one --fix r-R:rho reaching the surface");
        }
        if (request.layers == 2 && !c.fixed.empty()) {
            return std::string("--layers 2 takes no --fix: a known crust makes it --layers 3");
        }
    } else {
        c.shells = 0;
        if (!texts.shells) {
            return std::string("give --shells N or --layers 2|3");
        }
        const std::string& n = *texts.shells;
        // Only digits, and six at most, get through, so stoul can neither throw nor overflow.
        if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos) {
            return fmt::format("--shells: '{}' is not a whole number from 1 to {}", shown(n), kShellLimit);
        }
        c.shells = std::stoul(n);
    }
    // Comes after --layers is read, because both options are refused when request.layers is empty.
    for (const auto& [option, text, target] : {std::tuple{"--rho-mantle", &texts.rhoMantle, &request.rhoMantle},
                                               std::tuple{"--core-radius", &texts.coreRadius, &request.coreRadius}}) {
        if (!text->has_value()) {
            continue;
        }
        if (!request.layers) {
            return fmt::format("{} is for --layers", option);
        }
        auto value = numberOf(option, **text);
        if (auto* why = std::get_if<std::string>(&value)) {
            return *why;
        }
        *target = std::get<Rational>(value);
    }
    // Either value alone pins the layered model. layerBoundJson would take the mantle density and
    // ignore the core radius if both were set.
    if (request.rhoMantle && request.coreRadius) {
        return std::string("give one of --rho-mantle and --core-radius");
    }
    return std::nullopt;
}

// Doubles as JSON numbers; a rational beside them as text "p/q".
Json numberJson(const Rational& value) { return nearestDouble(value); }

// Expects (top radius in m, density) pairs from the centre outwards; a layer's inner radius is
// implied by the top before it. The density is written as a list of one value.
Json modelJson(const std::string& name, const Rational& radius, const std::vector<std::pair<double, double>>& layers) {
    Json model = {{"name", name}, {"radius", nearestDouble(radius)}, {"layers", Json::array()}};
    for (const auto& [top, density] : layers) {
        model["layers"].push_back({{"top", top}, {"density", {density}}});
    }
    return model;
}

// The two-column table of a step model: each jump as two rows of one radius, inner side first.
std::string tableOf(const std::vector<std::pair<double, double>>& layers) {
    // Layers (100, 5) and (200, 3) give rows at radii 0, 100, 100, 200 with densities 5, 5, 3, 3:
    // the repeated radius is the jump.
    std::string table = "# r (m) density (kg/m^3)\n";
    double inner = 0.0;
    for (const auto& [top, density] : layers) {
        table += fmt::format("{} {}\n{} {}\n", inner, density, top, density);
        inner = top;
    }
    return table;
}

// One end of a shell bound: its value as a double and as p/q, the model that goes with it as JSON
// and as a table, and the certificate. Model and table are built from the same rounded layers, so
// they agree.
Json extremeJson(const Extreme& extreme, const BodyData& data, const std::string& name) {
    std::vector<std::pair<double, double>> layers;
    for (const StepLayer& layer : extreme.model) {
        layers.emplace_back(nearestDouble(layer.top), nearestDouble(layer.density));
    }
    Json multipliers = Json::object();
    for (const Multiplier& m : extreme.certificate.multipliers) {
        // Keyed by constraint name: a name occurring twice would keep only its last multiplier.
        multipliers[m.constraint] = rationalText(m.value);
    }
    return {{"value", numberJson(extreme.value)},
            {"exact", rationalText(extreme.value)},
            {"model", modelJson(name, data.radius, layers)},
            {"table", tableOf(layers)},
            {"certificate",
             {{"multipliers", multipliers},
              {"proven", rationalText(extreme.certificate.proven)},
              {"checked", extreme.certificate.checked}}}};
}

// Builds the entry for one density or mass fraction bound. The status is error, infeasible or
// feasible, and it decides which other keys are present: error, then blame with a ray certificate,
// then lower and upper. fitText chooses its wording by the same keys.
Json shellBoundJson(const FitRequest& request, const BoundTarget& target) {
    Json bound = {{"bound", target.text},
                  {"quantity", target.quantity == Quantity::density ? "rho" : "mass_fraction"},
                  {"radius", nearestDouble(target.radius)}};
    // parseFitRequest makes this check too; here it keeps a request filled in some other way from
    // reaching fitBound with a problem, and reports it in this bound's entry alone.
    if (auto why = fitProblem(request.data, request.constraints, target)) {
        bound["status"] = "error";
        bound["error"] = *why;
        return bound;
    }
    const FitAnswer answer = fitBound(request.data, request.constraints, target);
    if (const auto* infeasible = std::get_if<Infeasible>(&answer)) {
        Json ray = Json::object();
        for (const Multiplier& m : infeasible->ray) {
            ray[m.constraint] = rationalText(m.value);
        }
        // The ray lists each clashing constraint's multiplier exactly, and checked is passed on as
        // found, so a reader can tell a verified proof from one that isn't.
        bound["status"] = "infeasible";
        bound["blame"] = infeasible->blame;
        bound["certificate"] = {{"ray", ray}, {"gap", rationalText(infeasible->gap)}, {"checked", infeasible->checked}};
        return bound;
    }
    const auto& interval = std::get<FitInterval>(answer);
    bound["status"] = "feasible";
    bound["lower"] = extremeJson(interval.lower, request.data, "least " + target.text);
    bound["upper"] = extremeJson(interval.upper, request.data, "greatest " + target.text);
    return bound;
}

// Every shell's least and greatest density, each end proven by its own programme; the shells as
// shellBoundaries makes them, each named by its top (where rho(r) takes the shell's density).
Json bandJson(const FitRequest& request, const std::string& text) {
    // The boundaries are in units of R and number one more than the shells, hence the loop bound i
    // + 1 and the multiplication by the radius wherever a value goes out in metres.
    const std::vector<Rational> xs = shellBoundaries(request.data, request.constraints);
    Json shells = Json::array();
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const BoundTarget target{Quantity::density, xs[i + 1] * request.data.radius, text};
        const FitAnswer answer = fitBound(request.data, request.constraints, target);
        // Whether a model fits doesn't depend on which shell is asked about, so the first
        // infeasible answer replaces the whole band. shellBoundJson solves it again to get the
        // blame and the ray; its quantity and radius describe a single density bound and are
        // therefore changed and dropped.
        if (std::holds_alternative<Infeasible>(answer)) {
            Json bound = shellBoundJson(request, target);  // the same for every shell: no model fits
            bound["quantity"] = "band";
            bound.erase("radius");
            return bound;
        }
        const auto& interval = std::get<FitInterval>(answer);
        // Both ends carry their exact rational beside the double. A shell counts as checked only
        // when the certificates of both ends are.
        shells.push_back({{"inner", nearestDouble(xs[i] * request.data.radius)},
                          {"top", nearestDouble(target.radius)},
                          {"lower", nearestDouble(interval.lower.value)},
                          {"upper", nearestDouble(interval.upper.value)},
                          {"lower_exact", rationalText(interval.lower.value)},
                          {"upper_exact", rationalText(interval.upper.value)},
                          {"checked", interval.lower.certificate.checked && interval.upper.certificate.checked}});
    }
    return {{"bound", text}, {"quantity", "band"}, {"status", "feasible"}, {"shells", shells}};
}

std::vector<std::pair<double, double>> doubleLayers(const std::vector<StepLayer>& model) {
    std::vector<std::pair<double, double>> layers;
    for (const StepLayer& layer : model) {
        layers.emplace_back(nearestDouble(layer.top), nearestDouble(layer.density));
    }
    return layers;
}

// Reports the range of P(0), each end with two numbers: the proven bound and the value a concrete
// model reaches. The true extreme lies between them, up to rounding.
Json pressureBoundJson(const FitRequest& request, const std::string& text) {
    Json bound = {{"bound", text}, {"quantity", "P(0)"}};
    const auto range = pressureRange(request.data, request.constraints);
    // pressureRange says only that nothing fits, without a certificate, so the reason sends the
    // user to a rho(0) bound, whose entry lists the blame.
    if (!range) {
        bound["status"] = "infeasible";
        bound["reason"] = "no model fits: rho(0) names the constraints that clash";
        return bound;
    }
    // P(0) = (4 pi / 3) G R^2 Pi: the bounds are proven on Pi, exactly; in Pa they are rounded.
    const double radius = nearestDouble(request.data.radius);
    // Factor from the dimensionless-radius integral Pi to pascals. A uniform sphere has Pi = rho^2
    // / 2, and the factor turns that into (2 pi / 3) G rho^2 R^2.
    const double scale = 4.0 / 3.0 * 3.141592653589793 * request.gravConstant * radius * radius;
    // The model belongs to reached, not to value: value is the proven bound, which no listed model
    // need attain. model_exact is false for the least end, whose densities were rounded to
    // doubles.
    const auto end = [&](const PressureEnd& e, const std::string& name) {
        const auto layers = doubleLayers(e.model);
        return Json{{"value", scale * nearestDouble(e.proven)},
                    {"exact_integral", rationalText(e.proven)},
                    {"reached", scale * nearestDouble(e.reached)},
                    {"model_exact", e.modelExact},
                    {"model", modelJson(name, request.data.radius, layers)},
                    {"table", tableOf(layers)}};
    };
    bound["status"] = "feasible";
    bound["gravitational_constant"] = request.gravConstant;
    bound["lower"] = end(range->least, "least P(0) found");
    bound["upper"] = end(range->greatest, "greatest P(0) found");
    return bound;
}

// Restates the request for the closed forms, with radii in units of R: a crust from 3333e3 m on a
// body of 3389.5e3 m has its base at about 0.9833. parseConstraints admits no fixed layer for two
// layers and exactly one for three, so the first entry is the crust.
LayerData layerDataOf(const FitRequest& request) {
    LayerData data{request.data.meanDensity, request.data.moi};
    if (!request.constraints.fixed.empty()) {
        data.crustBase = request.constraints.fixed[0].inner / request.data.radius;
        data.crustDensity = request.constraints.fixed[0].density;
    }
    return data;
}

// One end of a layered bound. kind only selects which number is reported as value, the core radius
// in m or the core density; the rest of the entry is the same for both.
Json layerModelJson(const FitRequest& request, const LayerData& data, const LayerModel& model, BoundKind kind,
                    const std::string& name) {
    const double radius = nearestDouble(request.data.radius);
    // A core radius typed is kept as typed; one from the closed form is x R.
    const double coreTop = request.coreRadius ? nearestDouble(*request.coreRadius) : model.coreRadius * radius;
    // Core, mantle, crust: the order from the centre outwards that modelJson and tableOf expect.
    std::vector<std::pair<double, double>> layers = {{coreTop, model.coreDensity}};
    layers.emplace_back(nearestDouble(data.crustBase * request.data.radius), nearestDouble(model.mantleDensity));
    // A crust base of 1 means the mantle reaches the surface; adding the crust then would give a
    // layer of no thickness.
    if (data.crustBase < 1) {
        layers.emplace_back(radius, nearestDouble(data.crustDensity));
    }
    // The core radius is a double, so the exact figure given beside it is the rational square of x
    // = r / R.
    Json end = {{"value", kind == BoundKind::coreRadius ? coreTop : model.coreDensity},
                {"attained", true},
                {"core_radius", coreTop},
                {"core_density", model.coreDensity},
                {"core_radius_squared_over_r2", rationalText(model.coreRadiusSquared)},
                {"mantle_density", nearestDouble(model.mantleDensity)},
                {"mantle_density_exact", rationalText(model.mantleDensity)}};
    // Not each model has a rational core density; the key is left out where there is none.
    if (model.exactCoreDensity) {
        end["core_density_exact"] = rationalText(*model.exactCoreDensity);
    }
    end["model"] = modelJson(name, request.data.radius, layers);
    end["table"] = tableOf(layers);
    return end;
}

// Answers a core bound from closed forms, with no programme solved. A given mantle density or core
// radius leaves a single model; otherwise the two ends come from the range of models the density
// limits allow.
Json layerBoundJson(const FitRequest& request, BoundKind kind, const std::string& text) {
    Json bound = {{"bound", text}, {"quantity", text}, {"method", "closed form"}};
    const LayerData data = layerDataOf(request);
    std::variant<LayerModel, std::string> pinned;
    if (request.rhoMantle || request.coreRadius) {
        // layersForCore takes the radius in units of R, while the request holds it in metres.
        pinned = request.rhoMantle ? layersForMantle(data, *request.rhoMantle)
                                   : layersForCore(data, *request.coreRadius / request.data.radius);
        if (const auto* why = std::get_if<std::string>(&pinned)) {
            bound["status"] = "infeasible";
            bound["reason"] = *why;
            return bound;
        }
        const auto& model = std::get<LayerModel>(pinned);
        bound["status"] = "feasible";
        bound["lower"] = layerModelJson(request, data, model, kind, "the layered model");
        // A pinned model leaves nothing to vary, so both ends are the same entry.
        bound["upper"] = bound["lower"];
        return bound;
    }
    const auto range = layerRange(data, request.constraints.rhoMin, request.constraints.rhoMax, request.constraints.monotone);
    if (const auto* why = std::get_if<std::string>(&range)) {
        bound["status"] = "infeasible";
        bound["reason"] = *why;
        return bound;
    }
    const auto& r = std::get<LayerRange>(range);
    bound["status"] = "feasible";
    const Json widest = layerModelJson(request, data, r.widestCore, kind, "the widest, lightest core");
    // Without a densest core the end is a limit that no model attains: the core radius tends to 0
    // and its density has no bound, written as null. There is then no model or table, and endText
    // must test for those keys.
    Json densest = r.densestCore ? layerModelJson(request, data, *r.densestCore, kind, "the smallest, densest core")
                                 : Json{{"value", kind == BoundKind::coreRadius ? Json(0.0) : Json(nullptr)},
                                        {"attained", false}};
    // Radius and density run opposite ways: the densest core is the smallest, so it is the lower
    // end for the radius and the upper end for the density.
    bound["lower"] = kind == BoundKind::coreRadius ? densest : widest;
    bound["upper"] = kind == BoundKind::coreRadius ? widest : densest;
    return bound;
}

// Does all the computing for both output forms. The data and constraints are echoed as they were
// understood, so the answer can be read without the command that asked for it.
Json answerOf(const FitRequest& request) {
    const BodyData& d = request.data;
    Json data = {{"radius", nearestDouble(d.radius)},
                 {"mean_density", nearestDouble(d.meanDensity)},
                 {"mean_density_exact", rationalText(d.meanDensity)},
                 {"mean_density_from", request.massGiven ? fmt::format("mass, pi to {} digits", kPiDigits) : "mean density"},
                 {"moi", nearestDouble(d.moi)},
                 {"moi_sigma", nearestDouble(d.moiSigma)}};
    const Constraints& c = request.constraints;
    Json constraints = {{"family", request.layers ? fmt::format("{} layers", *request.layers) : "shells"}};
    // The shell count means nothing for the layered family and is left out there.
    if (!request.layers) {
        constraints["shells"] = c.shells;
    }
    constraints["monotone"] = c.monotone;
    constraints["rho_min"] = nearestDouble(c.rhoMin);
    constraints["rho_max"] = c.rhoMax ? Json(nearestDouble(*c.rhoMax)) : Json(nullptr);
    constraints["fixed"] = Json::array();
    for (const FixedLayer& layer : c.fixed) {
        constraints["fixed"].push_back({{"inner", nearestDouble(layer.inner)},
                                        {"outer", nearestDouble(layer.outer)},
                                        {"density", nearestDouble(layer.density)}});
    }
    const double meanDensity = nearestDouble(d.meanDensity);
    const double moi = nearestDouble(d.moi);
    const Rational topLimit = monotoneTopDensityLimit(d.meanDensity, d.moi);
    // The first two closed forms are computed in doubles and the radius comes out in units of R.
    // The top density limit is computed on rationals, so it can also be given exactly.
    Json closedForms = {{"least_greatest_density", leastGreatestDensity(meanDensity, moi)},
                        {"least_greatest_density_radius", leastGreatestDensityRadius(moi) * nearestDouble(d.radius)},
                        {"monotone_top_density_limit", nearestDouble(topLimit)},
                        {"monotone_top_density_limit_exact", rationalText(topLimit)}};
    Json bounds = Json::array();
    // Entries keep the order in which the bounds were typed. The layered family is tested first
    // because parseFitRequest lets only core bounds through with it; the remaining kinds belong to
    // shells.
    for (const auto& [kind, target] : request.bounds) {
        if (request.layers) {
            bounds.push_back(layerBoundJson(request, kind, target.text));
        } else if (kind == BoundKind::centralPressure) {
            bounds.push_back(pressureBoundJson(request, target.text));
        } else if (kind == BoundKind::band) {
            bounds.push_back(bandJson(request, target.text));
        } else {
            bounds.push_back(shellBoundJson(request, target));
        }
    }
    return {{"data", data}, {"constraints", constraints}, {"closed_forms", closedForms}, {"bounds", bounds}};
}

// null marks a density with no upper bound. dump gives the same digits as the JSON output.
std::string valueText(const Json& value) { return value.is_null() ? "unbounded" : value.dump(); }

// Prints ends from three builders and tells them apart by the keys present: exact and certificate
// from extremeJson, reached from the pressure bound, attained and mantle_density from the layered
// model. Each optional key is tested first, because reading a missing key of a const JSON object
// is undefined.
std::string endText(const char* side, const Json& end) {
    std::string text = fmt::format("  {}: {}", side, valueText(end["value"]));
    if (end.contains("exact")) {
        text += fmt::format(" (exactly {})", end["exact"].get<std::string>());
    }
    if (end.contains("attained") && !end["attained"].get<bool>()) {
        text += ", approached but not reached";
    }
    text += "\n";
    if (end.contains("certificate")) {
        const Json& certificate = end["certificate"];
        text += fmt::format("    certificate ({}):", certificate["checked"].get<bool>() ? "checked" : "NOT checked");
        for (const auto& [name, value] : certificate["multipliers"].items()) {
            text += fmt::format(" {} {}", name, value.get<std::string>());
        }
        text += "\n";
    }
    if (end.contains("reached")) {
        text += fmt::format("    reached by the model: {}{}\n", end["reached"].dump(),
                            end["model_exact"].get<bool>() ? "" : " (its densities rounded to doubles)");
    }
    if (end.contains("mantle_density")) {
        text += fmt::format("    mantle density {}\n", end["mantle_density"].dump());
    }
    if (end.contains("table")) {
        text += "    model:\n";
        const std::string table = end["table"].get<std::string>();
        // Takes the table line by line to indent it. A line counts only when a newline ends it, as
        // tableOf writes them; a last line without one would be dropped.
        for (std::size_t start = 0, stop; (stop = table.find('\n', start)) != std::string::npos; start = stop + 1) {
            text += "      " + table.substr(start, stop - start) + "\n";
        }
    }
    return text;
}

}  // namespace

// Returns a complete request or the first message met. The three parsers run in order of need, and
// the checks that involve both a bound and the family wait until all bounds are read.
std::variant<FitRequest, std::string> parseFitRequest(const FitTexts& texts) {
    FitRequest request;
    if (auto why = parseData(texts, request)) {
        return *why;
    }
    if (auto why = parseConstraints(texts, request)) {
        return *why;
    }
    if (texts.bounds.empty()) {
        return std::string("give at least one --bound");
    }
    for (const std::string& text : texts.bounds) {
        if (auto why = parseBound(text, request)) {
            return *why;
        }
    }
    for (const auto& [kind, target] : request.bounds) {
        const bool ofLayers = kind == BoundKind::coreRadius || kind == BoundKind::coreDensity;
        // One comparison catches both mismatches: a core bound asked of shells, and a shell bound
        // asked of layers. Past it, any bound that isn't a core bound belongs to the shell family,
        // so the shell count read below is the one typed.
        if (ofLayers != request.layers.has_value()) {
            return fmt::format("--bound {}: core_radius and core_density are for --layers; rho(r), mass_fraction(r) "
                               "and P(0) for --shells",
                               shown(target.text));
        }
        // The limit on shells is lower without --monotone, because free densities are the slower
        // family.
        const std::size_t pressureLimit =
            request.constraints.monotone ? kPressureShellLimit : kPressureFreeShellLimit;
        if (kind == BoundKind::centralPressure && request.constraints.shells > pressureLimit) {
            return fmt::format("--bound P(0) takes at most {} shells{} (a programme for each)", pressureLimit,
                               request.constraints.monotone ? "" : " without --monotone");
        }
        // The band solves for both ends of each shell, so its cost grows faster than that of a
        // single bound.
        if (kind == BoundKind::band && request.constraints.shells > kBandShellLimit) {
            return fmt::format("--bound band takes at most {} shells (two programmes a shell)", kBandShellLimit);
        }
        // Core bounds carry only a filler target, so checking it here would say nothing about
        // them; their data and constraints are checked after the loop.
        if (!ofLayers) {
            if (auto why = fitProblem(request.data, request.constraints, target)) {
                return fmt::format("--bound {}", *why);
            }
        }
    }
    const BoundTarget centre{Quantity::density, 0, "rho(0)"};
    // A copy, so that the shell count of 1 used for the check doesn't end up in the request of a
    // layered fit.
    Constraints checked = request.constraints;
    if (request.layers) {
        checked.shells = 1;  // the family checks the data and the constraints alone
    }
    if (auto why = fitProblem(request.data, checked, centre)) {
        return *why;
    }
    return request;
}

// Solves everything anew on each call, as does fitText; the request holds no results.
std::string fitJson(const FitRequest& request) { return answerOf(request).dump(2) + "\n"; }

// Reads its numbers from the JSON tree rather than from the request, so both outputs show the same
// digits.
std::string fitText(const FitRequest& request) {
    const Json answer = answerOf(request);
    const Json& d = answer["data"];
    const Json& closed = answer["closed_forms"];
    std::string text = fmt::format("radius {} m, mean density {} kg/m^3 (from the {}), k {}", d["radius"].dump(),
                                   d["mean_density"].dump(), d["mean_density_from"].get<std::string>(), d["moi"].dump());
    if (d["moi_sigma"].get<double>() > 0) {
        text += fmt::format(" +- {}", d["moi_sigma"].dump());
    }
    text += fmt::format("\nleast greatest density {} kg/m^3 (a uniform sphere of radius {} m)\n",
                        closed["least_greatest_density"].dump(), closed["least_greatest_density_radius"].dump());
    text += fmt::format("top density of a monotone body below {} kg/m^3\n", closed["monotone_top_density_limit"].dump());
    for (const Json& bound : answer["bounds"]) {
        text += fmt::format("{}:", bound["bound"].get<std::string>());
        const std::string status = bound["status"].get<std::string>();
        // The order of the branches matters. Infeasible pressure and layer bounds carry a reason,
        // and infeasible shell and band bounds a blame, so the test for a reason must precede the
        // branch that reads blame. In the same way a feasible band has shells and no lower or
        // upper, and must be caught before the last branch.
        if (status == "error") {
            text += fmt::format(" {}\n", bound["error"].get<std::string>());
        } else if (status == "infeasible" && bound.contains("reason")) {
            text += fmt::format(" infeasible: {}\n", bound["reason"].get<std::string>());
        } else if (status == "feasible" && bound.contains("shells")) {
            text += " the least and greatest density of each shell, kg/m^3\n";
            for (const Json& shell : bound["shells"]) {
                text += fmt::format("  {} ... {} m: {} ... {}{}\n", shell["inner"].dump(), shell["top"].dump(),
                                    shell["lower"].dump(), shell["upper"].dump(),
                                    shell["checked"].get<bool>() ? "" : " (certificate NOT checked)");
            }
        } else if (status == "infeasible") {
            text += " infeasible: no model fits; the constraints that clash:";
            for (const Json& name : bound["blame"]) {
                text += fmt::format(" {}", name.get<std::string>());
            }
            if (bound.contains("certificate")) {
                text += fmt::format(" (Farkas certificate {})",
                                    bound["certificate"]["checked"].get<bool>() ? "checked" : "NOT checked");
            }
            text += "\n";
        } else {
            // What is left is a feasible bound with two ends; the newline closes the heading line,
            // and each end brings its own lines.
            text += fmt::format("\n{}{}", endText("lower", bound["lower"]), endText("upper", bound["upper"]));
        }
    }
    return text;
}

}  // namespace pondera::fit
