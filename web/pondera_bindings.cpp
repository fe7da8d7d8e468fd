// pondera's values for the page: the exact layered body (layered/layered_body.hpp) of a table, a
// model file or a built-in model, and both editions through the core (core/edition.hpp), as plain
// JavaScript objects. The page shows and plots them; nothing here is text to be parsed again.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/edition.hpp"
#include "layered/layered_body.hpp"
#include "layered/model_file.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"
#include "model/body_model.hpp"

namespace {

using emscripten::val;
using namespace pondera::layered;

constexpr int kMostPoints = 5000;

val failed(std::size_t line, std::string_view message) {
    val result = val::object();
    result.set("error", line == 0 ? std::string(message)
                                  : "line " + std::to_string(line) + ": " + std::string(message));
    return result;
}

val numbers(std::span<const double> values) {
    val array = val::array();
    for (double value : values) {
        array.call<void>("push", value);
    }
    return array;
}

val summaryOf(const Summary& summary) {
    val object = val::object();
    object.set("radius", summary.radius);
    object.set("volume", summary.volume);
    object.set("mass", summary.mass);
    object.set("meanDensity", summary.meanDensity);
    object.set("surfaceAccel", summary.surfaceAccel);
    object.set("potentialEnergy", summary.potentialEnergy);
    object.set("centralPressure", summary.centralPressure);
    object.set("momentOfInertiaFactor", summary.momentOfInertiaFactor);
    return object;
}

val pointOf(const RadialPoint& point) {
    val object = val::object();
    object.set("radius", point.radius);
    object.set("density", point.density);
    object.set("enclosedMass", point.enclosedMass);
    object.set("gravity", point.acceleration);
    object.set("pressure", point.pressure);
    return object;
}

val reportOf(const pondera::EditionReport& report) {
    val object = val::object();
    object.set("radius", report.radius);
    object.set("volume", report.volume);
    object.set("mass", report.mass);
    object.set("surfaceAccel", report.surfaceAccel);
    object.set("potentialEnergy", report.potentialEnergy);
    object.set("centralPressure", report.centralPressure);
    return object;
}

val failureOf(const pondera::EditionFailure& failure) {
    val object = val::object();
    object.set("message", std::string(failure.message()));
    object.set("code", failure.code());
    object.set("stage", std::string(pondera::stageName(failure.stage)));
    object.set("queryRadius", failure.queryRadius);
    object.set("report", failure.report());  // the bytes the program prints
    return object;
}

// Why the edition's dialogue computes nothing from the entries, or nothing when it takes them.
std::optional<std::string> refusalOf(const pondera::EditionRun& run, std::size_t entries) {
    switch (run.refusal) {
    case pondera::Refusal::none:
        return std::nullopt;
    case pondera::Refusal::radius:
        return "it answers bad parameter to R";
    case pondera::Refusal::entry:
        return "row " + std::to_string(run.refusedEntry + 1) + ": it answers bad parameter";
    case pondera::Refusal::emptyTable:
        return "the table is empty: it asks for R again";
    case pondera::Refusal::tooManyEntries:
        return "the table has " + std::to_string(entries) + " rows; it takes at most " +
               std::to_string(pondera::kTableSize);
    }
    return std::nullopt;
}

// What the editions are given: the rows as typed (or a model's sampling), or why they get none.
struct EditionInput {
    std::vector<TableEntry> typed;
    std::optional<std::string> unavailable;
    bool sampled = false;
};

val editionOf(pondera::Edition edition, double radius, const EditionInput& input,
              std::span<const double> radii) {
    val object = val::object();
    object.set("edition", edition == pondera::Edition::v12 ? 12 : 20);
    object.set("unavailable", input.unavailable ? val(*input.unavailable) : val::null());
    object.set("failure", val::null());
    if (input.unavailable) {
        return object;
    }
    std::vector<pondera::EditionEntry> entries;
    for (const TableEntry& row : input.typed) {
        entries.push_back({row.radius, row.density});
    }
    const pondera::EditionRun run = pondera::runEdition(edition, radius, entries, radii);
    if (const std::optional<std::string> refusal = refusalOf(run, entries.size())) {
        object.set("unavailable", *refusal);
        return object;
    }
    object.set("report", reportOf(run.report));
    object.set("reportedQuantities", run.reportedQuantities);
    object.set("accelerations", numbers(run.accelerations));
    if (run.failure) {
        object.set("failure", failureOf(*run.failure));
    }
    return object;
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

// What the page asks for: its points, G for the exact body, a table's units (1 for m and kg/m^3,
// 1000 for km and g/cm^3).
struct Request {
    int inside;
    int outside;
    double gravConstant;
    double lengthFactor = 1.0;
    double densityFactor = 1.0;
};

val rowsOf(const std::vector<TableEntry>& rows) {
    val list = val::array();
    for (const TableEntry& row : rows) {
        list.call<void>("push", numbers(std::vector<double>{row.radius, row.density}));
    }
    return list;
}

val reportBody(const std::string& name, const LayeredBody& body, double bodyRadius,
               const EditionInput& editions, const Request& request, std::optional<TableWarning> warning) {
    const Summary summary = body.summary();
    for (double value : {summary.volume, summary.mass, summary.potentialEnergy, summary.centralPressure}) {
        if (!std::isfinite(value)) {
            return failed(0, "the body's quantities leave the range of a double");
        }
    }
    const std::vector<double> radii = radiiFor(bodyRadius, request.inside, request.outside);
    val shown = val::array();
    for (double r : radii) {
        shown.call<void>("push", pointOf(body.at(r)));
    }
    val editionValues = val::array();
    for (pondera::Edition edition : {pondera::Edition::v12, pondera::Edition::v20}) {
        editionValues.call<void>("push", editionOf(edition, bodyRadius, editions, radii));
    }
    val result = val::object();
    result.set("name", name);
    result.set("gravConstant", request.gravConstant);
    result.set("sampledRows", editions.sampled ? rowsOf(editions.typed) : val::null());
    result.set("exact", summaryOf(summary));
    result.set("points", shown);
    result.set("editions", editionValues);
    result.set("warning", warning ? val("line " + std::to_string(warning->line) + ": " + warning->message)
                                  : val::null());
    return result;
}

// A model other than a two-column table: its own radius; the editions get it as a table of at
// most their rows, else its sampling, or are said to be unavailable.
val reportModel(const Model& model, const Request& request) {
    EditionInput editions;
    const auto limit = static_cast<std::size_t>(pondera::kTableSize);
    auto table = editionTable(model, limit);
    if (auto* rows = std::get_if<std::vector<TableEntry>>(&table)) {
        editions.typed = std::move(*rows);
    } else if (auto sampled = sampledTable(model, limit); auto* rows = std::get_if<std::vector<TableEntry>>(&sampled)) {
        editions.typed = std::move(*rows);
        editions.sampled = true;
    } else {
        editions.unavailable = std::get<std::string>(table);
    }
    return reportBody(model.name, bodyOf(model, request.gravConstant), model.radius, editions, request, std::nullopt);
}

// A table's radii and densities in m and kg/m^3; false when one leaves the range of a double.
bool toSi(std::vector<TableEntry>& rows, const Request& request) {
    for (TableEntry& row : rows) {
        row.radius *= request.lengthFactor;
        row.density *= request.densityFactor;
        if (!std::isfinite(row.radius) || !std::isfinite(row.density)) {
            return false;
        }
    }
    return true;
}

// `text`: a two-column table or a model file, told apart by its content as pondera does;
// `radiusText`: R in the editions' number syntax and the table's length unit, or empty for a
// table's largest radius.
val evaluate(const std::string& text, const std::string& radiusText, double lengthFactor, double densityFactor,
             double gravConstant, int insidePoints, int outsidePoints) {
    const Request request{insidePoints, outsidePoints, gravConstant, lengthFactor, densityFactor};
    LineReader reader{std::string_view(text)};
    const InputFormat format = detectFormat(reader.peek(kLineLimit));
    if (format != InputFormat::table) {
        if (!radiusText.empty()) {
            return failed(0, "a model gives its own radius: leave R empty");
        }
        auto model = readModel(reader, format);
        if (const auto* error = std::get_if<TableError>(&model)) {
            return failed(error->line, error->message);
        }
        return reportModel(std::get<Model>(model), request);
    }
    std::optional<double> radius;
    if (!radiusText.empty()) {
        const auto number = readNumber(radiusText);
        if (const auto* message = std::get_if<std::string>(&number)) {
            return failed(0, "R: " + *message);
        }
        if (!(std::get<double>(number) > 0.0)) {
            return failed(0, "R must be above 0");
        }
        radius = std::get<double>(number) + 0.0;
    }
    auto read = readTable(reader, radius);
    if (const auto* error = std::get_if<TableError>(&read)) {
        return failed(error->line, error->message);
    }
    Table table = std::get<Table>(std::move(read));
    double bodyRadius = radius.value_or(0.0);
    if (!radius) {
        for (const TableEntry& row : table.rows) {
            bodyRadius = std::max(bodyRadius, row.radius);
        }
        if (!(bodyRadius > 0.0)) {
            return failed(0, "every radius is 0: give the body's radius");
        }
    }
    EditionInput editions;
    if (table.rows.size() > static_cast<std::size_t>(pondera::kTableSize)) {
        editions.unavailable = "the table has " + std::to_string(table.rows.size()) +
                               " rows; it takes at most " + std::to_string(pondera::kTableSize);
    } else {
        editions.typed = table.rows;
        (void)toSi(editions.typed, request);  // checked with the ordered rows below
    }
    OrderedTable ordered = orderTable(std::move(table));
    bodyRadius *= lengthFactor;
    if (!toSi(ordered.rows, request) || !std::isfinite(bodyRadius)) {
        return failed(0, "a value beyond the range of a double in m or kg/m^3");
    }
    return reportBody("table", LayeredBody(ordered.rows, bodyRadius, gravConstant), bodyRadius, editions,
                      request, ordered.warning);
}

// A model built in, by name ("prem").
val evaluateBuiltin(const std::string& name, double gravConstant, int insidePoints, int outsidePoints) {
    for (const BuiltinModel& builtin : builtinModels()) {
        if (builtin.name == name) {
            auto model = parseJsonModel(builtin.json);
            if (const auto* error = std::get_if<TableError>(&model)) {
                return failed(error->line, error->message);
            }
            return reportModel(std::get<Model>(model), {insidePoints, outsidePoints, gravConstant});
        }
    }
    return failed(0, "no model built in is named '" + quoted(name) + "'");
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
    object.set("codata", pondera::layered::kCodataGravConstant);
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
