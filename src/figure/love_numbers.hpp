#pragma once
// The static elastic Love numbers of a spherical, non-rotating, elastic, isotropic body: the
// spheroidal equations of Takeuchi and Saito at zero frequency in the solid, and Saito's (1974)
// static equations for the potential alone in a fluid, where the density perturbation follows
// the level surfaces.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pondera::figure {

// One layer, from the previous layer's top (0 for the first) to its own, in m: density in kg/m^3,
// vp and vs in m/s, each c0 + c1 x + ... of x = r / scale. A vs of all zeros is a fluid; a vp of
// infinity an incompressible solid.
struct ElasticLayer {
    double top;
    std::vector<double> density;
    std::vector<double> vp;
    std::vector<double> vs;
};

struct ElasticModel {
    double scale;
    std::vector<ElasticLayer> layers;
};

enum class LoveKind { tidal, load };
// What is done with a fluid top layer: `crust` makes it the solid layer below it, `fluid` keeps it
// fluid in equilibrium, `asIs` takes every layer as the model gives it.
enum class Ocean { crust, fluid, asIs };

std::optional<LoveKind> loveKindNamed(std::string_view name);  // "tidal", "load"
std::optional<Ocean> oceanNamed(std::string_view name);         // "crust", "fluid", "as-is"

inline constexpr int kMaxLoveDegree = 1000;

struct LoveNumbers {
    double h;  // h' for a load, and so on
    double k;
    double l;
    double errorEstimate;  // bounds the error of h, k and l
};

// The model with its ocean handled as asked.
ElasticModel withOcean(const ElasticModel& model, Ocean ocean);

// Of degree 2 .. kMaxLoveDegree, with the layers as given (see withOcean). With a fluid top
// layer, h and l are those of the solid surface beneath it and k that of the body's surface.
std::variant<LoveNumbers, std::string> loveNumbers(const ElasticModel& model, double gravConstant, int degree,
                                                   LoveKind kind);

// The same integrated in Scalar at one tolerance, without the estimate (for its checks).
template <class Scalar>
std::variant<LoveNumbers, std::string> loveNumbersAt(const ElasticModel& model, double gravConstant, int degree,
                                                     LoveKind kind, double tolerance);

}  // namespace pondera::figure
