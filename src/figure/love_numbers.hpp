#pragma once
// The static elastic Love numbers of a spherical, non-rotating, elastic, isotropic body: the
// spheroidal equations of Takeuchi and Saito at zero frequency in the solid, and Saito's (1974)
// static equations for the potential alone in a fluid, where the density perturbation follows
// the level surfaces.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "figure/elastic_model.hpp"

namespace pondera::figure {

enum class LoveKind { tidal, load };

std::optional<LoveKind> loveKindNamed(std::string_view name);  // "tidal", "load"

inline constexpr int kMaxLoveDegree = 1000;

struct LoveNumbers {
    double h;  // h' for a load, and so on
    double k;
    double l;
    double errorEstimate;  // bounds the error of h, k and l
    std::size_t steps = 0;  // the integration's
};

// Of degree 2 .. kMaxLoveDegree, with the layers as given (see withOcean). With a fluid top
// layer, h and l are those of the solid surface beneath it and k that of the body's surface.
std::variant<LoveNumbers, std::string> loveNumbers(const ElasticModel& model, double gravConstant, int degree,
                                                   LoveKind kind);

// The same integrated in Scalar at one tolerance, without the estimate (for its checks).
template <class Scalar>
std::variant<LoveNumbers, std::string> loveNumbersAt(const ElasticModel& model, double gravConstant, int degree,
                                                     LoveKind kind, double tolerance);

}  // namespace pondera::figure
