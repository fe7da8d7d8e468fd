/*
 * Works out the figure and Love number reports and writes them as text, CSV or JSON. Tables of
 * quantities pair each name with a function that reads its value from a report, and the three
 * formats walk the same tables, so a quantity added there appears in all of them. The figureOf and
 * loveOf functions pass on the first message they meet in place of a report. The writers take a
 * finished report and flush the output at the end.
 */
#include "figure/figure_report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace pondera::figure {
namespace {

using layered::Format;
using layered::Output;
using FigureQuantity = layered::Quantity<FigureReport>;
using LoveQuantity = layered::Quantity<LoveReport>;

// The order here is the order of the text lines, CSV columns and JSON keys. Values are read only
// when written, so 1 / f for a flattening of 0 becomes infinity and is then written as undefined,
// an empty field or null.
const std::array<FigureQuantity, 12> kFigure = {{
    {"omega", "omega", "rad/s", "omega_rad_s", "rad/s", 1.0, "The rate of rotation, rad/s",
     [](const FigureReport& r) { return r.omega; }},
    {"gm", "GM", "m^3/s^2", "gm_m3_s2", "m^3/s^2", 1.0, "G M the figure takes, m^3/s^2",
     [](const FigureReport& r) { return r.gm; }},
    {"rotation_parameter", "m", "", "rotation_parameter", "", 1.0, "m = omega^2 R^3 / (G M)",
     [](const FigureReport& r) { return r.figure.rotationParameter; }},
    {"eta_surface", "eta(R)", "", "eta_surface", "", 1.0, "Radau's eta = d ln eps / d ln r at the surface",
     [](const FigureReport& r) { return r.figure.etaSurface; }},
    {"flattening", "f", "", "flattening", "", 1.0, "The surface's hydrostatic flattening, first order",
     [](const FigureReport& r) { return r.figure.flattening; }},
    {"inverse_flattening", "1/f", "", "inverse_flattening", "", 1.0, "1 / f",
     [](const FigureReport& r) { return 1.0 / r.figure.flattening; }},
    {"j2", "J2", "", "j2", "", 1.0, "J2 normalised by M R^2, R the body's mean radius",
     [](const FigureReport& r) { return r.figure.j2; }},
    {"k2_fluid", "k2 fluid", "", "k2_fluid", "", 1.0, "The fluid Love number (3 - eta_R) / (2 + eta_R)",
     [](const FigureReport& r) { return r.figure.k2Fluid; }},
    {"radau_moment_of_inertia_factor", "Radau C/MR^2", "", "radau_moment_of_inertia_factor", "", 1.0,
     "I / (M R^2) by Darwin-Radau from eta_R", [](const FigureReport& r) { return r.figure.radauMomentOfInertiaFactor; }},
    {"moment_of_inertia_factor", "I/(M R^2)", "", "moment_of_inertia_factor", "", 1.0,
     "The body's own I / (M R^2)", [](const FigureReport& r) { return r.figure.momentOfInertiaFactor; }},
    {"radau_difference", "Radau - I", "", "radau_difference", "", 1.0,
     "Darwin-Radau's I / (M R^2) less the body's", [](const FigureReport& r) { return r.figure.radauDifference; }},
    {"error_estimate", "error", "", "error_estimate", "", 1.0,
     "Bounds the integration's error of eta_R, f, J2, k2 and Darwin-Radau's factor",
     [](const FigureReport& r) { return r.figure.errorEstimate; }},
}};

// The second order's: J4 after J2, and f and J2 to the order of m^2.
std::vector<FigureQuantity> secondOrderQuantities() {
    // Works on a copy, so the first order's table keeps its own wording and its 12 entries; this
    // one ends with 13.
    std::vector<FigureQuantity> quantities(kFigure.begin(), kFigure.end());
    for (FigureQuantity& quantity : quantities) {
        if (quantity.key == "flattening") {
            quantity.doc = "The surface's hydrostatic flattening (a - c) / a, second order";
        }
    }
    // Found by key, so entries may be reordered in kFigure. The key must stay there, because the
    // insertion below steps one past the entry found.
    const auto j2 = std::find_if(quantities.begin(), quantities.end(), [](const FigureQuantity& q) { return q.key == "j2"; });
    quantities.insert(j2 + 1, FigureQuantity{"j4", "J4", "", "j4", "", 1.0, "J4 normalised by M R^4, second order",
                                             [](const FigureReport& r) { return r.figure.j4; }});
    return quantities;
}

// Must stay below kFigure: objects at namespace scope in one source file are initialised in order
// of definition, and this one copies from that table. It lives as long as the program, so spans
// over it stay valid.
const std::vector<FigureQuantity> kSecondOrder = secondOrderQuantities();

// The degree is held as a double here because the table's functions give doubles; writeLove puts
// the integer back for JSON.
const std::array<LoveQuantity, 5> kLove = {{
    {"degree", "n", "", "degree", "", 1.0, "The degree n", [](const LoveReport& r) { return double(r.degree); }},
    {"h", "h", "", "h", "", 1.0, "Radial displacement over the potential's W / g (h' for a load)",
     [](const LoveReport& r) { return r.numbers.h; }},
    {"k", "k", "", "k", "", 1.0, "The potential of the deformation over W (k' for a load)",
     [](const LoveReport& r) { return r.numbers.k; }},
    {"l", "l", "", "l", "", 1.0, "Tangential displacement over W / g (l' for a load)",
     [](const LoveReport& r) { return r.numbers.l; }},
    {"error_estimate", "error", "", "error_estimate", "", 1.0, "Bounds the integration's error of h, k and l",
     [](const LoveReport& r) { return r.numbers.errorEstimate; }},
}};

// Shortest text that reads back as the same double; "undefined" for none.
std::string number(double value) { return std::isfinite(value) ? fmt::format("{}", value == 0.0 ? 0.0 : value) : "undefined"; }
// Like number, but a value that is not finite leaves the field empty. Comparing with 0.0 also
// catches -0.0, which would otherwise be printed with its sign.
std::string csvNumber(double value) { return std::isfinite(value) ? fmt::format("{}", value == 0.0 ? 0.0 : value) : ""; }

template <class Values>
void writeText(Output& out, std::span<const layered::Quantity<Values>> quantities, const Values& values) {
    for (const auto& quantity : quantities) {
        std::string line = fmt::format("{:<15}{:>24}  {}", quantity.label, number(quantity.of(values)), quantity.unit);
        // A quantity without a unit would leave the two separating blanks at the end of the line.
        // There is always something to keep, as number never returns an empty text.
        line.erase(line.find_last_not_of(' ') + 1);
        out.write(line + "\n");
    }
}

template <class Values>
void writeCsvRow(Output& out, std::span<const layered::Quantity<Values>> quantities, const Values& values) {
    // The heading and the values grow in the same pass, so columns cannot get out of step. The
    // comma depends on the names alone, since a value may be an empty field even in the first
    // column.
    std::string names;
    std::string row;
    for (const auto& quantity : quantities) {
        const char* comma = names.empty() ? "" : ",";
        names += fmt::format("{}{}", comma, quantity.csvName);
        row += fmt::format("{}{}", comma, csvNumber(quantity.of(values)));
    }
    out.write(names + "\n" + row + "\n");
}

using Json = nlohmann::ordered_json;

template <class Values>
void addJson(Json& json, std::span<const layered::Quantity<Values>> quantities, const Values& values) {
    for (const auto& quantity : quantities) {
        const double value = quantity.of(values);
        // Adding 0.0 turns -0.0 into 0.0 and leaves other values as they are. JSON has no NaN or
        // infinity, so null stands for them.
        json[std::string(quantity.key)] = std::isfinite(value) ? Json(value + 0.0) : Json(nullptr);
    }
}

// The keys' units, "1" for a ratio, as pondera's report gives them.
template <class Values>
Json unitsOf(std::span<const layered::Quantity<Values>> quantities) {
    Json units = Json::object();
    for (const auto& quantity : quantities) {
        units[std::string(quantity.key)] = quantity.unit.empty() ? std::string("1") : std::string(quantity.unit);
    }
    // Added by hand because the constant is not in either table of quantities, though both JSON
    // reports carry it.
    units["gravitational_constant"] = "m^3/(kg s^2)";
    return units;
}

void writeJson(Output& out, const Json& json) {
    // With the replace handler, a body's name that is not valid UTF-8 gets replacement characters;
    // the default handler would throw. Other non-ASCII text is written as it is, not escaped.
    out.write(json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

}  // namespace

std::span<const layered::Quantity<FigureReport>> figureQuantities(int order) {
    // Only 2 selects the second order; any other number gets the first order's table. Both spans
    // point at tables that outlive the caller.
    return order == 2 ? std::span<const FigureQuantity>(kSecondOrder) : std::span<const FigureQuantity>(kFigure);
}
std::span<const layered::Quantity<LoveReport>> loveQuantities() { return kLove; }

std::string_view loveKindName(LoveKind kind) { return kind == LoveKind::tidal ? "tidal" : "load"; }

std::string_view oceanName(Ocean ocean) {
    // These are the spellings oceanNamed accepts, so a name written in a report can be read back
    // to the same choice.
    return ocean == Ocean::crust ? "crust" : ocean == Ocean::fluid ? "fluid" : "as-is";
}

std::variant<FigureReport, std::string> figureOf(const layered::LayeredBody& body, std::string name,
                                                 double gravConstant, const FigureRequest& request) {
    // The radii of the layer tops go along with the body, so that the calculation is told where
    // the density may jump.
    const std::vector<double> jumps = body.layerTops();
    auto figure = hydrostaticFigure(body, jumps, request);
    if (auto* problem = std::get_if<std::string>(&figure)) {
        return std::move(*problem);
    }
    const layered::Summary summary = body.summary();
    // Without a given G M it follows from the surface, as g = G M / R^2: 9.82 m/s^2 at 6371000 m
    // gives about 3.986e14 m^3/s^2. The request itself went to hydrostaticFigure unchanged.
    const double gm = request.gm.value_or(summary.surfaceAccel * summary.radius * summary.radius);
    // Whether G M was given is kept apart from its value, because the text report names its source
    // and the number alone cannot tell.
    return FigureReport{std::move(name), gravConstant, request.omega, gm, request.gm.has_value(),
                        std::get<HydrostaticFigure>(std::move(figure))};
}

std::variant<FigureReport, std::string> figureOf(const layered::PreparedBody& body, const FigureRequest& request) {
    return figureOf(body.body, body.name, body.gravConstant, request);
}

std::variant<LoveReport, std::string> loveOf(const layered::PreparedBody& body, int degree, LoveKind kind,
                                             Ocean ocean) {
    // Passes the model, not the prepared body as figureOf does, since vp and vs are taken from the
    // model's layers or rows.
    return loveOf(body.model, body.name, body.gravConstant, degree, kind, ocean);
}

std::variant<LoveReport, std::string> loveOf(const layered::Model& model, std::string name,
                                             double gravConstant, int degree, LoveKind kind, Ocean ocean) {
    // Three steps, each needing the one before: build and check the velocities, settle the ocean,
    // then solve. The velocities are therefore checked on the model as given, before an ocean is
    // made crust.
    auto elastic = elasticModelOf(model);
    if (auto* problem = std::get_if<std::string>(&elastic)) {
        return std::move(*problem);
    }
    auto handled = withOcean(std::get<ElasticModel>(elastic), ocean);
    if (auto* problem = std::get_if<std::string>(&handled)) {
        return std::move(*problem);
    }
    auto numbers = loveNumbers(std::get<ElasticModel>(handled), gravConstant, degree, kind);
    if (auto* problem = std::get_if<std::string>(&numbers)) {
        return std::move(*problem);
    }
    // The ocean recorded is the choice asked for, even where withOcean found nothing to change.
    return LoveReport{std::move(name), gravConstant, degree, kind, ocean, std::get<LoveNumbers>(numbers)};
}

void writeFigure(Output& out, Format format, const FigureReport& report) {
    const auto& profile = report.figure.profile;
    // Picked by the order stored in the figure, so the J4 line appears only with a second order
    // result.
    const auto quantities = figureQuantities(report.figure.order);
    switch (format) {
    case Format::text:
        out.write(fmt::format("hydrostatic figure, {} order: {}\n", report.figure.order == 2 ? "second" : "first",
                              report.name));
        writeText<FigureReport>(out, quantities, report);
        out.write(fmt::format("G = {} m^3/(kg s^2); G M {}\n", report.gravConstant,
                              report.gmGiven ? "as given" : "of the body"));
        if (!profile.empty()) {
            out.write(fmt::format("\n{:>14}{:>24}{:>24}\n", "r m", "epsilon", "eta"));
            for (const FigurePoint& point : profile) {
                out.write(fmt::format("{:>14.7g}{:>24}{:>24}\n", point.radius, number(point.epsilon), number(point.eta)));
            }
        }
        break;
    case Format::csv:
        // CSV holds one table with one heading: a report with a profile gives its points only, and
        // the single row of quantities is written when there is none.
        if (profile.empty()) {
            writeCsvRow<FigureReport>(out, quantities, report);
        } else {
            out.write("r_m,epsilon,eta\n");
            for (const FigurePoint& point : profile) {
                out.write(fmt::format("{},{},{}\n", csvNumber(point.radius), csvNumber(point.epsilon), csvNumber(point.eta)));
            }
        }
        break;
    case Format::json: {
        Json json;
        // The JSON type keeps keys in the order they are added, so the name comes first and the
        // units last.
        json["name"] = report.name;
        addJson<FigureReport>(json, quantities, report);
        json["gravitational_constant"] = report.gravConstant;
        if (!profile.empty()) {
            Json points = Json::array();
            for (const FigurePoint& point : profile) {
                // A list of pairs that each start with a string becomes an object, so each point
                // has named members. These values bypass addJson, but the library itself writes a
                // double that is not finite as null.
                points.push_back(Json{{"r", point.radius}, {"epsilon", point.epsilon}, {"eta", point.eta}});
            }
            json["profile"] = std::move(points);
        }
        Json units = unitsOf<FigureReport>(quantities);
        // The points' keys get units only when the points are there, so units never describes a
        // key the report lacks.
        if (!profile.empty()) {
            units["r"] = "m";
            units["epsilon"] = "1";
            units["eta"] = "1";
        }
        json["units"] = std::move(units);
        writeJson(out, json);
        break;
    }
    }
    out.flush();
}

void writeLove(Output& out, Format format, const LoveReport& report) {
    switch (format) {
    case Format::text:
        out.write(fmt::format("static {} Love numbers{}, the ocean {}: {}\n", loveKindName(report.kind),
                              report.kind == LoveKind::load ? " h', k', l'" : "",
                              report.ocean == Ocean::crust ? "made crust" : report.ocean == Ocean::fluid ? "fluid" : "as the model gives it",
                              report.name));
        // The report type is spelled out because kLove is an array: the compiler would not deduce
        // the type through the conversion to a span.
        writeText<LoveReport>(out, kLove, report);
        break;
    case Format::csv:
        writeCsvRow<LoveReport>(out, kLove, report);
        break;
    case Format::json: {
        Json json;
        json["name"] = report.name;
        json["kind"] = std::string(loveKindName(report.kind));
        json["ocean"] = std::string(oceanName(report.ocean));
        addJson<LoveReport>(json, kLove, report);
        // Replaces the double that addJson stored, so degree 2 is written as 2 and not 2.0.
        // Assigning to an existing key keeps its place ahead of h.
        json["degree"] = report.degree;
        json["gravitational_constant"] = report.gravConstant;
        json["units"] = unitsOf<LoveReport>(kLove);
        writeJson(out, json);
        break;
    }
    }
    // Reached from each format, so the report is pushed out before the caller goes on.
    out.flush();
}

}  // namespace pondera::figure
