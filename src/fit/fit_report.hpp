#pragma once
// A fit as typed (the data, the constraints, the bounds asked for), what it answers, and that
// answer as text or as JSON with the same keys everywhere (pondera fit, the Python module).
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fit/layer_family.hpp"
#include "fit/shell_fit.hpp"

namespace pondera::fit {

// Every value as typed: decimals are taken as the numbers written.
struct FitTexts {
    std::string radius;
    std::optional<std::string> mass;
    std::optional<std::string> meanDensity;
    std::string moi;  // "k" or "k:sigma"
    std::optional<std::string> shells;
    std::optional<std::string> layers;  // "2" or "3"
    bool monotone = false;
    std::optional<std::string> rhoMin;
    std::optional<std::string> rhoMax;
    std::vector<std::string> fixed;   // "r1-r2:rho"
    std::vector<std::string> bounds;  // "rho(r)", "mass_fraction(r)", "core_radius", "core_density", "P(0)", "band"
    std::optional<std::string> rhoMantle;
    std::optional<std::string> coreRadius;
    std::optional<std::string> gravConstant;  // for P(0), m^3/(kg s^2)
    double defaultGravConstant = 0;           // the front end's default G
};

enum class BoundKind { density, massFraction, coreRadius, coreDensity, centralPressure, band };

// The band: the least and greatest density of every shell, two programmes a shell.
inline constexpr std::size_t kBandShellLimit = 200;

struct FitRequest {
    BodyData data;
    bool massGiven = false;  // the mean density is 3M / (4 pi R^3) with pi to kPiDigits digits
    Constraints constraints;
    std::optional<int> layers;
    std::optional<Rational> rhoMantle;
    std::optional<Rational> coreRadius;  // m
    double gravConstant = 0;
    std::vector<std::pair<BoundKind, BoundTarget>> bounds;
};

inline constexpr int kPiDigits = 50;

// The request, or the message saying what is wrong with the texts.
std::variant<FitRequest, std::string> parseFitRequest(const FitTexts& texts);

// The whole answer as JSON text (ending in a newline) or as text.
std::string fitJson(const FitRequest& request);
std::string fitText(const FitRequest& request);

}  // namespace pondera::fit
