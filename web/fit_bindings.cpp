// The fit for the page, run in a worker: the options as `pondera fit` takes them, given as one JSON
// object of texts, and the answer as the JSON text `pondera fit --format json` writes for them; and
// a built-in model's density, to draw a known interior over the densities that fit.
#include <emscripten/bind.h>

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "fit/fit_report.hpp"
#include "layered/layered_body.hpp"
#include "layered/preparation.hpp"

namespace {

using Json = nlohmann::ordered_json;

std::string failed(const std::string& message) { return Json{{"error", message}}.dump() + "\n"; }

// The text under `key`, if it is one; nothing when it is absent or null; false when it is anything else.
bool readText(const Json& options, const char* key, std::optional<std::string>& text) {
    const auto found = options.find(key);
    if (found == options.end() || found->is_null()) {
        return true;
    }
    if (!found->is_string()) {
        return false;
    }
    text = found->get<std::string>();
    return true;
}

bool readTexts(const Json& options, const char* key, std::vector<std::string>& texts) {
    const auto found = options.find(key);
    if (found == options.end() || found->is_null()) {
        return true;
    }
    if (!found->is_array()) {
        return false;
    }
    for (const Json& item : *found) {
        if (!item.is_string()) {
            return false;
        }
        texts.push_back(item.get<std::string>());
    }
    return true;
}

// `optionsJson`: {"radius", "mass" or "mean_density", "moi", "shells" or "layers", "monotone" (a
// boolean), "rho_min", "rho_max", "fix" and "bound" (lists), "rho_mantle", "core_radius", "G"}.
std::string fitAnswer(const std::string& optionsJson) {
    const Json options = Json::parse(optionsJson, nullptr, false);
    if (options.is_discarded() || !options.is_object()) {
        return failed("the options are not a JSON object");
    }
    pondera::fit::FitTexts texts;
    std::optional<std::string> radius;
    std::optional<std::string> moi;
    const auto monotone = options.find("monotone");
    const bool read = readText(options, "radius", radius) && readText(options, "mass", texts.mass) &&
                      readText(options, "mean_density", texts.meanDensity) && readText(options, "moi", moi) &&
                      readText(options, "shells", texts.shells) && readText(options, "layers", texts.layers) &&
                      readText(options, "rho_min", texts.rhoMin) && readText(options, "rho_max", texts.rhoMax) &&
                      readText(options, "rho_mantle", texts.rhoMantle) &&
                      readText(options, "core_radius", texts.coreRadius) &&
                      readText(options, "G", texts.gravConstant) && readTexts(options, "fix", texts.fixed) &&
                      readTexts(options, "bound", texts.bounds) &&
                      (monotone == options.end() || monotone->is_boolean());
    if (!read) {
        return failed("each option is a text, fix and bound lists of texts, monotone true or false");
    }
    if (!radius || !moi) {
        return failed("give the radius and the moment of inertia factor");
    }
    texts.radius = *radius;
    texts.moi = *moi;
    texts.monotone = monotone != options.end() && monotone->get<bool>();
    texts.defaultGravConstant = pondera::layered::kDefaultGravConstant;
    const auto request = pondera::fit::parseFitRequest(texts);
    if (const auto* why = std::get_if<std::string>(&request)) {
        return failed(*why);
    }
    return pondera::fit::fitJson(std::get<pondera::fit::FitRequest>(request));
}

constexpr int kMostProfilePoints = 100000;

// The built-in model `name`'s density at 0, R/n, ..., R (the radii of pondera's --profile n), as
// {"name", "radius", "mean_density", "points": [[r, density], ...]}.
std::string builtinProfile(const std::string& name, int n) {
    if (n < 1 || n > kMostProfilePoints) {
        return failed("the number of steps is from 1 to " + std::to_string(kMostProfilePoints));
    }
    const pondera::layered::Preparation preparation =
        pondera::layered::prepareBody({pondera::layered::Source::Kind::builtin, name, ""}, {});
    if (preparation.error) {
        return failed(preparation.error->full());
    }
    const pondera::layered::PreparedBody& prepared = *preparation.prepared;
    Json points = Json::array();
    std::size_t layer = 0;  // the radii ascend: each one is looked for from the last one's layer
    for (int i = 0; i <= n; ++i) {
        const double r = i == n ? prepared.radius : prepared.radius * (static_cast<double>(i) / static_cast<double>(n));
        points.push_back({r, prepared.body.at(r, pondera::layered::LayeredBody::kDensity, layer).density});
    }
    return Json{{"name", prepared.name}, {"radius", prepared.radius}, {"mean_density", prepared.summary.meanDensity},
                {"points", points}}
               .dump(-1, ' ', false, Json::error_handler_t::replace) +
           "\n";
}

}  // namespace

EMSCRIPTEN_BINDINGS(pondera_fit) {
    emscripten::function("fitAnswer", &fitAnswer);
    emscripten::function("builtinProfile", &builtinProfile);
}
