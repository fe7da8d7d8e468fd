// pondera's values for the page: a body prepared by the library (layered/preparation.hpp) from a
// table, a model file or a built-in model, its quantities by the one schema (layered/quantities.hpp)
// and both editions beside them with their errors and notes, as plain JavaScript objects. The page
// shows and plots them; nothing here is text to be parsed again.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "figure/figure_report.hpp"
#include "layered/editions.hpp"
#include "layered/output.hpp"
#include "layered/preparation.hpp"
#include "layered/quantities.hpp"
#include "layered/table_text.hpp"

namespace {

using emscripten::val;
using namespace pondera::layered;

constexpr int kMostPoints = 5000;

// The page's names for the options a message points to.
constexpr OptionNames kPageNames{"R", "R and the units chosen are"};

val failed(const std::string& message) {
    val result = val::object();
    result.set("error", message);
    return result;
}

val optionalNumber(std::optional<double> value) { return value ? val(*value) : val::null(); }

val numbers(std::span<const double> values) {
    val array = val::array();
    for (double value : values) {
        array.call<void>("push", value);
    }
    return array;
}

// The radii 0, R/n, ..., R (as pondera's --profile makes them), then R (1 + i/m) for i = 1..m.
std::vector<double> radiiFor(double bodyRadius, int profilePoints, int outsidePoints) {
    std::vector<double> radii;
    const int n = std::clamp(profilePoints, 1, kMostPoints);
    for (int i = 0; i <= n; ++i) {
        radii.push_back(i == n ? bodyRadius : bodyRadius * (static_cast<double>(i) / static_cast<double>(n)));
    }
    const int m = std::clamp(outsidePoints, 0, kMostPoints);
    for (int i = 1; i <= m; ++i) {
        radii.push_back(bodyRadius * (1.0 + static_cast<double>(i) / static_cast<double>(m)));
    }
    return radii;
}

// Each summary quantity: the exact value, and each edition's beside it with its relative error.
val summaryRows(const Summary& exact, std::span<const EditionTrack> editions) {
    val rows = val::array();
    for (const SummaryQuantity& quantity : summaryQuantities()) {
        val row = val::object();
        row.set("key", std::string(quantity.key));
        row.set("label", std::string(quantity.label));
        row.set("unit", std::string(quantity.unit));
        row.set("exact", quantity.of(exact));
        val beside = val::array();
        for (const EditionTrack& edition : editions) {
            const bool computes = quantity.edition && !edition.unavailable();
            const std::optional<double> value = computes ? editionValue(quantity, edition.run()) : std::nullopt;
            const std::optional<double> error = relativeError(value, quantity.of(exact));
            val cell = val::object();
            cell.set("edition", edition.edition() == pondera::Edition::v12 ? 12 : 20);
            cell.set("computed", quantity.edition != nullptr);
            cell.set("value", optionalNumber(value));
            cell.set("error", optionalNumber(error));
            cell.set("errorText", percent(error));
            beside.call<void>("push", cell);
        }
        row.set("editions", beside);
        rows.call<void>("push", row);
    }
    return rows;
}

val pointOf(const BodyPoint& point) {
    val object = val::object();
    for (const PointQuantity& quantity : pointQuantities()) {
        object.set(std::string(quantity.key), quantity.of(point));
    }
    return object;
}

val rowsOf(const std::vector<TableEntry>& rows) {
    val list = val::array();
    for (const TableEntry& row : rows) {
        list.call<void>("push", numbers(std::vector<double>{row.radius, row.density}));
    }
    return list;
}

val reportBody(const Preparation& preparation, int insidePoints, int outsidePoints) {
    const PreparedBody& prepared = *preparation.prepared;
    const std::vector<double> radii = radiiFor(prepared.radius, insidePoints, outsidePoints);
    std::vector<EditionTrack> editions;
    val editionValues = val::array();
    for (const pondera::Edition edition : kEditions) {
        EditionTrack& track = editions.emplace_back(edition, prepared.radius, prepared.editions);
        std::vector<double> accelerations;
        for (const std::optional<double>& a : track.block(radii)) {
            if (!a) {
                break;
            }
            accelerations.push_back(*a);
        }
        val object = val::object();
        object.set("edition", edition == pondera::Edition::v12 ? 12 : 20);
        object.set("accelerations", numbers(accelerations));
        object.set("central_pressure", optionalNumber(track.unavailable() ? std::nullopt
                                                      : editionValue(*summaryQuantity("central_pressure"), track.run())));
        editionValues.call<void>("push", object);
    }
    val points = val::array();
    for (double r : radii) {
        points.call<void>("push", pointOf({prepared.body, prepared.body.at(r)}));
    }
    val notes = val::array();
    for (const EditionTrack& track : editions) {
        if (const std::string note = editionNote(track); !note.empty()) {
            notes.call<void>("push", std::string(pondera::editionProgram(track.edition())) + ": " + note);
        }
    }
    val warnings = val::array();
    for (const Message& warning : preparation.warnings) {
        warnings.call<void>("push", warning.full());
    }
    val result = val::object();
    result.set("name", prepared.name);
    result.set("gravConstant", prepared.gravConstant);
    result.set("editionGravConstant", pondera::kEditionGravConstant);
    result.set("sampledRows", prepared.editions.sampled ? rowsOf(prepared.editions.typed) : val::null());
    result.set("summary", summaryRows(prepared.summary, editions));
    result.set("points", points);
    result.set("editions", editionValues);
    result.set("notes", notes);
    result.set("warnings", warnings);
    return result;
}

// The figure for Earth's rate of rotation and the Love numbers of degree 2 (where the model gives
// vp and vs), as `pondera figure --omega 7.292115e-5 --order 2` and `pondera love --ocean crust` give them.
constexpr double kEarthRotation = 7.292115e-5;  // rad/s

template <class Values>
val quantitiesOf(std::span<const Quantity<Values>> quantities, const Values& values) {
    val object = val::object();
    for (const auto& quantity : quantities) {
        object.set(std::string(quantity.key), optionalNumber(std::isfinite(quantity.of(values))
                                                                 ? std::optional<double>(quantity.of(values))
                                                                 : std::nullopt));
    }
    return object;
}

// The figure to second order where the body has one (density at its centre), else to first order.
void addFigure(val& result, const pondera::layered::PreparedBody& body) {
    pondera::figure::FigureRequest request;
    request.omega = kEarthRotation;
    for (const int order : {2, 1}) {
        request.order = order;
        const auto figure = pondera::figure::figureOf(body, request);
        if (const auto* report = std::get_if<pondera::figure::FigureReport>(&figure)) {
            result.set("figure", quantitiesOf(pondera::figure::figureQuantities(order), *report));
            result.set("figureOrder", order);
            return;
        }
    }
}

void addFigureAndTides(val& result, const Preparation& preparation) {
    addFigure(result, *preparation.prepared);
    const auto love = pondera::figure::loveOf(*preparation.prepared, 2, pondera::figure::LoveKind::tidal,
                                              pondera::figure::Ocean::crust);
    if (const auto* report = std::get_if<pondera::figure::LoveReport>(&love)) {
        val numbers = quantitiesOf(pondera::figure::loveQuantities(), *report);
        numbers.set("kind", std::string("tidal"));
        numbers.set("ocean", std::string("crust"));
        result.set("love", numbers);
    } else {
        result.set("loveUnavailable", std::get<std::string>(love));
    }
}

val evaluateSource(const Source& source, const PreparationOptions& options, int insidePoints, int outsidePoints) {
    const Preparation preparation = prepareBody(source, options);
    if (preparation.error) {
        return failed(preparation.error->full());
    }
    val result = reportBody(preparation, insidePoints, outsidePoints);
    addFigureAndTides(result, preparation);
    return result;
}

// The page's choices: G for the exact body; a model the editions cannot take given them sampled.
PreparationOptions pageOptions(double gravConstant) {
    PreparationOptions options;
    options.names = kPageNames;
    options.gravConstant = gravConstant;
    options.sampleForEditions = true;
    return options;
}

// `text`: a two-column table or a model file, told apart by its content as pondera does;
// `radiusText`: R in the editions' number syntax and the table's length unit, or empty for a
// table's largest radius; `lengthFactor`, `densityFactor`: a table's units (1000 for km, g/cm^3).
val evaluate(const std::string& text, const std::string& radiusText, double lengthFactor, double densityFactor,
             double gravConstant, int insidePoints, int outsidePoints) {
    PreparationOptions options = pageOptions(gravConstant);
    options.lengthFactor = lengthFactor;
    options.densityFactor = densityFactor;
    if (!radiusText.empty()) {
        const auto number = readNumber(radiusText);
        if (const auto* message = std::get_if<std::string>(&number)) {
            return failed("R: " + *message);
        }
        if (!(std::get<double>(number) > 0.0)) {
            return failed("R must be above 0");
        }
        options.radius = std::get<double>(number) + 0.0;
    }
    return evaluateSource({Source::Kind::text, text, ""}, options, insidePoints, outsidePoints);
}

// A model built in, by name ("prem").
val evaluateBuiltin(const std::string& name, double gravConstant, int insidePoints, int outsidePoints) {
    const PreparationOptions options = pageOptions(gravConstant);
    return evaluateSource({Source::Kind::builtin, name, ""}, options, insidePoints, outsidePoints);
}

val builtins() {
    val list = val::array();
    for (const BuiltinModel& builtin : builtinModels()) {
        val entry = val::object();
        entry.set("name", std::string(builtin.name));
        entry.set("description", std::string(builtin.description));
        list.call<void>("push", entry);
    }
    return list;
}

// G as the page offers it: today's, or the editions' own.
val gravConstants() {
    val object = val::object();
    object.set("codata", kCodataGravConstant);
    object.set("editions", pondera::kEditionGravConstant);
    return object;
}

}  // namespace

EMSCRIPTEN_BINDINGS(pondera) {
    emscripten::function("evaluate", &evaluate);
    emscripten::function("evaluateBuiltin", &evaluateBuiltin);
    emscripten::function("builtinModels", &builtins);
    emscripten::function("gravConstants", &gravConstants);
}
