// pondera's values for the page: the exact layered body (layered/layered_body.hpp) and both
// editions through the core (core/edition.hpp) on a table, as plain JavaScript objects. The page
// shows and plots them; nothing here is text to be parsed again.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <optional>
#include <span>
#include <cmath>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/edition.hpp"
#include "decimal/conversion.hpp"
#include "model/body_model.hpp"
#include "layered/layered_body.hpp"
#include "layered/table_text.hpp"
#include "portable/from_chars.hpp"

namespace {

using emscripten::val;
using namespace pondera::layered;

val failed(std::size_t line, const std::string& message) {
    val result = val::object();
    result.set("error", line == 0 ? message : "line " + std::to_string(line) + ": " + message);
    return result;
}

val numbers(const std::vector<double>& values) {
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
    object.set("surfaceGravity", summary.surfaceGravity);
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
    object.set("gravity", point.gravity);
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

// Why the edition's dialogue takes no part of this table, or nothing when it takes it all.
std::optional<std::string> refusalOf(const pondera::EditionRun& run, std::span<const TableRow> rows) {
    switch (run.refusal) {
    case pondera::Refusal::none:
        return std::nullopt;
    case pondera::Refusal::radius:
        return "it answers bad parameter to R";
    case pondera::Refusal::entry:
        return "line " + std::to_string(rows[run.refusedEntry].line) + ": it answers bad parameter";
    case pondera::Refusal::emptyTable:
        return "the table is empty: it asks for R again";
    case pondera::Refusal::tooManyEntries:
        return "the table has " + std::to_string(rows.size()) + " rows; it takes at most " +
               std::to_string(pondera::kTableSize);
    }
    return std::nullopt;
}

// One edition on the table, every number through the edition's own number entry, as typed.
val editionOf(pondera::Edition edition, const std::string& radiusText, std::span<const TableRow> rows,
              std::span<const double> radii) {
    val object = val::object();
    object.set("edition", edition == pondera::Edition::v12 ? 12 : 20);
    object.set("unavailable", val::null());
    object.set("failure", val::null());
    const std::optional<double> radius = pondera::convertNumber(radiusText);
    if (!radius) {
        object.set("unavailable", "its number entry does not take R = '" + quoted(radiusText) + "'");
        return object;
    }
    std::vector<pondera::EditionEntry> entries;
    for (const TableRow& row : rows) {
        const std::optional<double> r = pondera::convertNumber(row.radiusText);
        const std::optional<double> d = pondera::convertNumber(row.densityText);
        if (!r || !d) {
            object.set("unavailable", "line " + std::to_string(row.line) + ": its number entry does not take '" +
                                          quoted(!r ? row.radiusText : row.densityText) + "'");
            return object;
        }
        entries.push_back({*r, *d});
    }
    const pondera::EditionRun run = pondera::runEdition(edition, *radius, entries, radii);
    if (const std::optional<std::string> refusal = refusalOf(run, rows)) {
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

// The radii 0, R/n, ..., R, then `extra` (outside points as well as inside).
std::vector<double> radiiFor(double bodyRadius, int profilePoints, const std::vector<double>& extra) {
    std::vector<double> radii;
    const int n = std::clamp(profilePoints, 1, 2000);
    for (int i = 0; i <= n; ++i) {
        radii.push_back(i == n ? bodyRadius : bodyRadius * (static_cast<double>(i) / static_cast<double>(n)));
    }
    radii.insert(radii.end(), extra.begin(), extra.end());
    return radii;
}

// `radiusText` empty: the largest table radius, written as in the table. `extraRadii`: points
// beyond the profile (outside the body, say).
val evaluate(const std::string& tableText, const std::string& radiusText, int profilePoints, val extraRadii) {
    std::istringstream in(tableText);
    auto read = readTable(in);
    if (const auto* error = std::get_if<TableError>(&read)) {
        return failed(error->line, error->message);
    }
    auto rows = std::get<std::vector<TableRow>>(std::move(read));
    std::string bodyRadiusText = radiusText;
    double bodyRadius = 0.0;
    if (radiusText.empty()) {
        const auto outer = std::max_element(rows.begin(), rows.end(),
                                            [](const TableRow& a, const TableRow& b) { return a.entry.radius < b.entry.radius; });
        if (!(outer->entry.radius > 0.0)) {
            return failed(0, "every radius is 0: give the body's radius");
        }
        bodyRadiusText = outer->radiusText;
        bodyRadius = outer->entry.radius;
    } else {
        const auto [end, error] = pondera::fromChars(radiusText.data(), radiusText.data() + radiusText.size(), bodyRadius);
        if (error != std::errc{} || end != radiusText.data() + radiusText.size() || !std::isfinite(bodyRadius) ||
            !(bodyRadius > 0.0)) {
            return failed(0, "the radius must be a positive number");
        }
    }
    auto ordered = orderTable(std::move(rows), bodyRadius);
    if (const auto* error = std::get_if<TableError>(&ordered)) {
        return failed(error->line, error->message);
    }
    rows = std::get<std::vector<TableRow>>(std::move(ordered));

    std::vector<TableEntry> entries;
    for (const TableRow& row : rows) {
        entries.push_back(row.entry);
    }
    const LayeredBody body(entries, bodyRadius, pondera::kEditionGravConstant);
    const Summary summary = body.summary();
    for (double value : {summary.volume, summary.mass, summary.potentialEnergy, summary.centralPressure}) {
        if (!std::isfinite(value)) {
            return failed(0, "the body's quantities leave the range of a double");
        }
    }
    const std::vector<double> radii =
        radiiFor(bodyRadius, profilePoints, emscripten::vecFromJSArray<double>(extraRadii));
    val points = val::array();
    for (double r : radii) {
        points.call<void>("push", pointOf(body.at(r)));
    }
    val editions = val::array();
    for (pondera::Edition edition : {pondera::Edition::v12, pondera::Edition::v20}) {
        editions.call<void>("push", editionOf(edition, bodyRadiusText, rows, radii));
    }
    val result = val::object();
    result.set("gravConstant", pondera::kEditionGravConstant);
    result.set("rows", static_cast<double>(rows.size()));
    result.set("exact", summaryOf(summary));
    result.set("points", points);
    result.set("editions", editions);
    return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(pondera) {
    emscripten::function("evaluate", &evaluate);
}
