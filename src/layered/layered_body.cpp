#include "layered/layered_body.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "portable/feature_clones.hpp"

namespace pondera::layered {
namespace {

constexpr double kPi = std::numbers::pi;

// The 20-point Gauss-Legendre rule on [0, 1], the lower half of its nodes (the upper half mirror
// them) to full double precision. It integrates every polynomial of degree 39 or less exactly,
// with positive weights: a sum of non-negative values, which cannot cancel.
constexpr std::array<double, 10> kNode = {
    0.00343570040745253760694, 0.0180140363610431043662, 0.0438827858743370470661, 0.0804415140888905883027,
    0.126834046769924603693,   0.181973159636742487274,  0.244566499024586450998,  0.313146955642290219664,
    0.38610707442917746096,    0.461736739433251333123,
};
constexpr std::array<double, 10> kWeight = {
    0.00880700356957605915593, 0.0203007149001934706655, 0.0313360241670545317848, 0.0416383707883523743624,
    0.0509650599086202175184,  0.0590972659807592086562, 0.0658443192245883134492, 0.0710480546591910256646,
    0.0745864932363018733939,  0.076376693565362925349,
};

// A node of the rule at s in [lo, hi], with its distances from both ends exact to rounding: a thin
// piece near a layer's end keeps them where s itself rounds to few bits of the piece.
struct Node {
    double s;
    double lo;
    double fromLo;
    double hi;
    double fromHi;  // s - hi, 0 or less
    operator double() const { return s; }  // NOLINT: a node is its radius
};

// The integral of f over [lo, hi] divided by the width, as the weighted mean of f at the nodes.
template <class Integrand>
double gaussMean(double lo, double hi, Integrand f) {
    const double h = hi - lo;
    double sum = 0.0;
    for (std::size_t i = 0; i < kNode.size(); ++i) {
        const double d = h * kNode[i];
        sum += kWeight[i] * (f(Node{lo + d, lo, d, hi, d - h}) + f(Node{hi - d, lo, h - d, hi, -d}));
    }
    return sum;
}

template <class Integrand>
double gaussOver(double lo, double hi, Integrand f) {
    return gaussMean(lo, hi, f) * (hi - lo);
}

// Neumaier's compensated sum: a hundred thousand layers add up to within a few ulps.
class CompensatedSum {
public:
    void add(double x) {
        const double t = sum_ + x;
        compensation_ += std::fabs(sum_) >= std::fabs(x) ? (sum_ - t) + x : (x - t) + sum_;
        sum_ = t;
    }
    double value() const { return sum_ + compensation_; }

private:
    double sum_ = 0.0;
    double compensation_ = 0.0;
};

// mantissa * 2^exponent in one rounding, for results whose factors would leave the range of a
// double on their own.
struct Scaled {
    double mantissa;
    int exponent;
};

Scaled split(double x) {
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent);
    return {mantissa, exponent};
}

double value(Scaled x) { return std::ldexp(x.mantissa, x.exponent); }

std::vector<double> massFormOf(std::span<const double> e, double inner, double outer, double scale);

// log(1 + x) for x >= 0 from + - * / alone, the same on every platform: 2 atanh(z) by its series.
double logOnePlus(double x) {
    constexpr double kLn2High = 0x1.62e42fefa39efp-1;
    constexpr double kLn2Low = 0x1.abc9e3b39803fp-56;
    const auto twiceAtanh = [](double z) {
        const double z2 = z * z;
        double sum = 0.0;
        for (int k = 14; k >= 1; --k) {
            sum = sum * z2 + 1.0 / (2 * k + 1);
        }
        return 2.0 * (z + z * z2 * sum);
    };
    if (x < 0.5) {
        return twiceAtanh(x / (2.0 + x));
    }
    const double y = 1.0 + x;
    const double lost = x - (y - 1.0);  // 1 + x = y + lost exactly
    int exponent = 0;
    double m = std::frexp(y, &exponent);
    if (m < 0.70710678118654752) {
        m *= 2.0;
        --exponent;
    }
    const double e = exponent;
    return e * kLn2High + (twiceAtanh((m - 1.0) / (m + 1.0)) + (e * kLn2Low + lost / y));
}

// The pressure within a polynomial layer from r to its outer radius b, over G, in closed form:
// with w = s / scale and rho m = sum of c_k w^k,
// (1 / scale) [c0 (wb - wr) / (wr wb) + c1 log(wb / wr) + (wb - wr) B(wr)],
// where B(w) = sum of beta_j w^j collects the powers (wb^(k-1) - wr^(k-1)) / (k - 1) with the
// factor wb - wr taken out, so that nothing cancels as r nears b.
struct PressureForm {
    double c0;
    double c1;
    std::vector<double> beta;
};

double pressureFormAt(const PressureForm& f, std::span<const double> beta, double r, double outer, double scale,
                      double* magnitude) {
    const double width = (outer - r) / scale;
    const double wr = r / scale;
    const double wb = outer / scale;
    double b = 0.0;
    for (std::size_t j = beta.size(); j-- > 0;) {
        b = b * wr + beta[j];
    }
    // The layer at the centre has neither term, and r may be 0 there.
    const bool centre = f.c0 == 0.0 && f.c1 == 0.0;
    const double log = centre ? 0.0 : logOnePlus((outer - r) / r);
    const double pole = centre ? 0.0 : width / (wr * wb);
    if (magnitude != nullptr) {
        *magnitude = (std::fabs(f.c0) * pole + std::fabs(f.c1) * log) / scale;
    }
    return (f.c0 * pole + f.c1 * log + width * b) / scale;
}

// c0 + c1 x + c2 x^2 + ... by Horner's rule alone.
double plainHorner(std::span<const double> c, double x) {
    double sum = 0.0;
    for (std::size_t i = c.size(); i-- > 0;) {
        sum = sum * x + c[i];
    }
    return sum;
}

// Times 2^exponent: a multiplication where the power is a double, as exact as ldexp and faster.
class PowerOfTwo {
public:
    explicit PowerOfTwo(int exponent) : exponent_(exponent), factor_(std::ldexp(1.0, exponent)) {}
    double operator()(double x) const {
        return exponent_ > -1000 && exponent_ < 1000 ? x * factor_ : std::ldexp(x, exponent_);
    }

private:
    int exponent_;
    double factor_;
};

// Below kTiny a product of lengths could underflow.
constexpr double kTiny = 0x1p-300;

std::size_t degreeOf(std::span<const double> coefficients) {
    std::size_t n = coefficients.size();
    while (n > 0 && coefficients[n - 1] == 0.0) {
        --n;
    }
    return n == 0 ? 0 : n - 1;
}

// The 20-point rule's pieces of a layer off the centre span at most this ratio of radii. Its error
// on a piece is about (z + sqrt(z^2 - 1))^-40 of the size of the integrand's 1/r^2 and 1/r parts,
// z = (ratio + 1) / (ratio - 1): 4e-31 at 2:1. Those parts are as large as the layer's terms,
// which may be far larger than its density: the pieces shrink with that amplification.
double pieceRatioFor(double termSize, double density) {
    constexpr struct {
        double amplification;
        double ratio;
    } kRatios[] = {{0x1p10, 2.0}, {0x1p33, 1.5}, {0x1p66, 1.25}, {0x1p133, 1.125}};
    for (const auto& r : kRatios) {
        if (termSize <= r.amplification * density) {
            return r.ratio;
        }
    }
    return 1.0625;
}

}  // namespace

namespace {

// a + b = sum + error exactly (Knuth).
double sumError(double a, double b, double sum) {
    const double bPart = sum - a;
    return (a - (sum - bPart)) + (b - bPart);
}

}  // namespace

// Horner's rule, and where its terms nearly cancel (the sum of their magnitudes above 64 times
// the value, when the rule's error could pass 1e-13) compensated Horner: as accurate as Horner's
// rule in twice the precision, a few ulps for any polynomial but the most nearly cancelling. Where
// the splitting would overflow, the plain rule.
double polynomialAt(std::span<const double> coefficients, double x) {
    constexpr double kWellConditioned = 64.0;
    double plain = 0.0;
    double magnitude = 0.0;
    for (std::size_t i = coefficients.size(); i-- > 0;) {
        plain = plain * x + coefficients[i];
        magnitude = magnitude * std::fabs(x) + std::fabs(coefficients[i]);
    }
    if (magnitude <= kWellConditioned * std::fabs(plain)) {
        return plain;
    }
    double sum = 0.0;
    double correction = 0.0;
    for (std::size_t i = coefficients.size(); i-- > 0;) {
        const double product = sum * x;
        const double next = product + coefficients[i];
        correction = correction * x + (productError(sum, x, product) + sumError(product, coefficients[i], next));
        sum = next;
    }
    const double value = sum + correction;
    return std::isfinite(value) ? value : plain;
}

LayeredBody::LayeredBody(std::span<const TableEntry> entries, double bodyRadius, double gravConstant, Keep keep)
    : bodyRadius_(bodyRadius), gravConstant_(gravConstant) {
    double densest = 0.0;
    double lightest = std::numeric_limits<double>::infinity();
    for (const TableEntry& entry : entries) {
        densest = std::max(densest, entry.density);
        if (entry.density > 0.0) {
            lightest = std::min(lightest, entry.density);
        }
    }
    const int densestExponent = std::isfinite(densest) && densest > 0.0 ? std::ilogb(densest) : 0;
    scaleTo(bodyRadius, densestExponent, std::isfinite(lightest) ? std::ilogb(lightest) : densestExponent);
    const PowerOfTwo length(-lengthExponent_);
    const PowerOfTwo density(-densityExponent_);

    // Layers from the centre to the surface; a repeated radius starts no layer of zero width.
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        count += length(entries[i].radius) < length(entries[i + 1].radius) ? 1 : 0;
    }
    const double first = length(entries.front().radius);
    const double last = length(entries.back().radius);
    const double outer = length(bodyRadius);
    count += (first > 0.0 ? 1 : 0) + (last < outer ? 1 : 0);
    const auto eachLayer = [&](auto take) {
        if (first > 0.0) {
            const double d = density(entries.front().density);
            take(Layer{first, d, d, 0.0, 0.0});
        }
        for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
            if (length(entries[i].radius) < length(entries[i + 1].radius)) {
                take(Layer{length(entries[i + 1].radius), density(entries[i].density), density(entries[i + 1].density),
                           0.0, 0.0});
            }
        }
        if (last < outer) {
            const double d = density(entries.back().density);
            take(Layer{outer, d, d, 0.0, 0.0});
        }
    };
    firstRadius_ = entries.front().radius;
    firstDensity_ = entries.front().density;
    lastRadius_ = entries.back().radius;
    lastDensity_ = entries.back().density;
    if (keep == Keep::summary) {
        summarise(count, eachLayer);
        return;
    }
    layers_.reserve(count);
    eachLayer([&](const Layer& layer) { layers_.push_back(layer); });
    integrate();
}


LayeredBody::LayeredBody(std::span<const PolynomialLayer> layers, double scale, double gravConstant)
    : bodyRadius_(layers.back().top), gravConstant_(gravConstant) {
    // The density's unit from the size of each layer's terms on the layer, not from its
    // coefficients: a large coefficient of a high power may add nothing where x is small.
    int densest = std::numeric_limits<int>::min();
    int lightest = std::numeric_limits<int>::max();
    int largestCoefficient = std::numeric_limits<int>::min();
    for (const PolynomialLayer& layer : layers) {
        const int terms = largestTermExponent(layer.density, layer.top / scale);
        if (terms != std::numeric_limits<int>::min()) {
            densest = std::max(densest, terms - 1);
            lightest = std::min(lightest, terms - 1);
        }
        for (double c : layer.density) {
            if (c != 0.0) {
                largestCoefficient = std::max(largestCoefficient, std::ilogb(c));
            }
        }
    }
    if (densest == std::numeric_limits<int>::min()) {
        densest = lightest = 0;
    }
    scaleTo(bodyRadius_, densest, lightest);
    // Every coefficient a double in the body's units too (a body of zero density has none).
    if (largestCoefficient != std::numeric_limits<int>::min()) {
        densityExponent_ = std::max(densityExponent_, largestCoefficient - 1000);
    }
    scale_ = std::ldexp(scale, -lengthExponent_);
    layers_.reserve(layers.size());
    polynomials_.reserve(layers.size());
    std::vector<double> scaled;
    double below = 0.0;
    for (const PolynomialLayer& layer : layers) {
        const double top = std::ldexp(layer.top, -lengthExponent_);
        if (!(top > below)) {
            continue;
        }
        scaled.assign(layer.density.begin(),
                      layer.density.begin() + static_cast<std::ptrdiff_t>(std::min(layer.density.size(), 1 + degreeOf(layer.density))));
        for (double& c : scaled) {
            c = std::ldexp(c, -densityExponent_);
        }
        const std::vector<DoubleDouble> innerShift = shiftedTo(scaled, below, scale_);
        const std::vector<DoubleDouble> outerShift = shiftedTo(scaled, top, scale_);
        const double innerDensity = std::max(innerShift.front().hi + innerShift.front().lo, 0.0);
        const double outerDensity = std::max(outerShift.front().hi + outerShift.front().lo, 0.0);
        layers_.push_back({top, innerDensity, outerDensity, 0.0, 0.0});
        Polynomial polynomial{static_cast<std::uint32_t>(coefficients_.size()), 0, 2.0, 0,
                              static_cast<std::uint32_t>(shifted_.size()), 0, 0, 0, 0, 0};
        if (scaled.size() > 2) {
            polynomial.terms = static_cast<std::uint32_t>(scaled.size());
            for (const auto* shift : {&innerShift, &outerShift}) {
                for (const DoubleDouble& e : *shift) {
                    coefficients_.push_back(e.hi);
                    shifted_.push_back(e);
                }
                for (const DoubleDouble& e : *shift) {
                    coefficients_.push_back(e.lo);
                }
            }
            std::vector<double> innerHigh(scaled.size());
            for (std::size_t j = 0; j < scaled.size(); ++j) {
                innerHigh[j] = innerShift[j].hi;
            }
            const std::vector<double> mass = massFormOf(innerHigh, below, top, scale_);
            coefficients_.insert(coefficients_.end(), mass.begin(), mass.end());
            polynomial.massTerms = static_cast<std::uint32_t>(mass.size());
            polynomial.pieceRatio = pieceRatioFor(std::ldexp(1.0, largestTermExponent(scaled, top / scale_)),
                                                  std::max(innerDensity, outerDensity));
        }
        polynomials_.push_back(polynomial);
        below = top;
    }
    firstRadius_ = 0.0;
    firstDensity_ = std::ldexp(layers_.front().innerDensity, densityExponent_);
    lastRadius_ = bodyRadius_;
    lastDensity_ = std::ldexp(layers_.back().outerDensity, densityExponent_);
    integrate();
    preparePressureForms();
}

// Radii in units of 2^lengthExponent_, with R from 1 to 2, and densities in units of
// 2^densityExponent_, the densest from 1 to 2 unless the lightest would then leave the range of a
// double: powers of two, so that scaling loses nothing. Squares of densities stay below 2^1000,
// the lightest above 2^-900.
void LayeredBody::scaleTo(double bodyRadius, int densest, int lightest) {
    lengthExponent_ = std::isfinite(bodyRadius) && bodyRadius > 0.0 ? std::ilogb(bodyRadius) : 0;
    densityExponent_ = std::max(densest - 500, std::min(densest, lightest + 900));
}

// A layer's ends, its densities there, the mass inside it, and its polynomial in x = r / scale
// (none for a linear layer).
namespace {

// A linear layer. The density is in the form that keeps full accuracy in steep layers, both terms
// non-negative, each weight exact to rounding. The enclosed mass is Simpson's rule, exact for its
// cubic integrand: h/6 (f(a) + 4 f(mid) + f(r)), every term non-negative, and no difference of
// cubes is formed, so thin layers and radii near 0 lose nothing. `Careful` for a layer thinner
// than kTiny or starting below it, where a product of lengths could underflow: there each weight
// is divided out first, and each length taken relative to r.
template <bool Careful>
struct LinearLayer {
    double inner;
    double outer;
    double innerDensity;
    double outerDensity;
    double massBelow;
    static constexpr double pieceRatio = 2.0;

    double density(double r) const {
        const double h = outer - inner;
        if constexpr (Careful) {
            return innerDensity * ((outer - r) / h) + outerDensity * ((r - inner) / h);
        } else {
            return (innerDensity * (outer - r) + outerDensity * (r - inner)) / h;
        }
    }
    // 4 pi times the integral of rho(s) s^2 from the inner radius a to r.
    double shellMass(double r) const {
        const double a = inner;
        const double h = r - a;
        const double densityR = density(r);
        const double mid = a + 0.5 * h;
        const double midDensity = 0.5 * (innerDensity + densityR);
        return (2.0 * kPi / 3.0) * h * (innerDensity * a * a + 4.0 * midDensity * mid * mid + densityR * r * r);
    }
    // m(r) / r^3 in the layer at the centre, from densities alone: nothing underflows or divides
    // by r, however small r is.
    double centreMassFactor(double r) const {
        const double densityR = density(r);
        return (2.0 * kPi / 3.0) * (0.5 * (innerDensity + densityR) + densityR);
    }
    // m(r) / r^2, all of the mass within r, in a layer off the centre.
    double massOverSquare(double r) const {
        if constexpr (Careful) {
            const double h = r - inner;
            const double densityR = density(r);
            const double innerRatio = inner / r;
            const double midRatio = (inner + 0.5 * h) / r;
            const double midDensity = 0.5 * (innerDensity + densityR);
            const double shell = (2.0 * kPi / 3.0) * h *
                                 (innerDensity * innerRatio * innerRatio + 4.0 * midDensity * midRatio * midRatio + densityR);
            return (massBelow / r) / r + shell;
        } else {
            return ((massBelow + shellMass(r)) / r) / r;
        }
    }
};

// A polynomial layer: every integral of it by the 20-point rule, exact for its polynomial
// integrands, each length relative to r where the mass is divided by r^2. The density from the
// coefficients about the nearer end, which keep their accuracy near it; never below 0.
struct PolynomialLayerView {
    double inner;
    double outer;
    double massBelow;
    // The high parts of the double-double coefficients, then their low parts.
    std::span<const double> innerCoefficients;
    std::span<const double> outerCoefficients;
    double scale;
    double pieceRatio;

    double density(double r) const { return densityFrom(r - inner, r - outer); }
    double density(const Node& n) const {
        return densityFrom(n.lo == inner ? n.fromLo : n.s - inner, n.hi == outer ? n.fromHi : n.s - outer);
    }
    // From r - inner and r - outer.
    double densityFrom(double fromInner, double fromOuter) const {
        const bool innerHalf = fromInner <= -fromOuter;
        const double t = (innerHalf ? fromInner : fromOuter) / scale;
        const std::span<const double> c = innerHalf ? innerCoefficients : outerCoefficients;
        const std::size_t terms = c.size() / 2;
        double low = 0.0;
        for (std::size_t j = terms; j-- > 0;) {
            low = low * t + c[terms + j];
        }
        return std::max(polynomialAt(c.first(terms), t) + low, 0.0);
    }
    // For a point only: the mass's own polynomial (see massForm), or nothing for the rule.
    std::span<const double> massForm;

    double shellMass(double r) const {
        if (!massForm.empty()) {
            return plainHorner(massForm, (r - inner) / scale);
        }
        return (4.0 * kPi) * gaussOver(inner, r, [&](const Node& s) { return density(s) * s * s; });
    }
    double centreMassFactor(double r) const {
        if (!massForm.empty()) {
            return plainHorner(massForm, r / scale);
        }
        return (4.0 * kPi) * gaussMean(0.0, 1.0, [&](double u) { return density(r * u) * u * u; });
    }
    double massOverSquare(double r) const {
        if (!massForm.empty()) {
            return (massBelow + shellMass(r)) / (r * r);
        }
        const double shell = (4.0 * kPi) * (r - inner) * gaussMean(inner, r, [&](const Node& s) {
                                 const double ratio = s / r;
                                 return density(s) * ratio * ratio;
                             });
        return (massBelow / r) / r + shell;
    }
};

// The mass of a polynomial layer as a polynomial in t = (r - inner) / scale, from the
// coefficients e about its inner end: 4 pi scale times the integral of rho(inner + scale u)
// (inner + scale u)^2 from 0 to t. For the layer at the centre, m(r) / r^3 in t = r / scale instead.
// Nothing where its terms would cancel by more than kMassFormCancellation anywhere on the layer:
// there the rule serves.
constexpr double kMassFormCancellation = 4.0;

// Whether the sum of gamma_j t^j, finite, stays within kMassFormCancellation of the sum of its
// terms' magnitudes at t: where it does not, a form would lose its digits to cancellation.
bool keepsItsTerms(std::span<const double> gamma, std::span<const double> magnitude, double t) {
    double value = 0.0;
    double size = 0.0;
    for (std::size_t j = gamma.size(); j-- > 0;) {
        value = value * t + gamma[j];
        size = size * t + magnitude[j];
    }
    return size <= kMassFormCancellation * value && std::isfinite(size);
}

std::vector<double> massFormOf(std::span<const double> e, double inner, double outer, double scale) {
    const std::size_t n = e.size();
    std::vector<double> q;
    if (inner == 0.0) {
        for (std::size_t j = 0; j < n; ++j) {
            q.push_back((4.0 * kPi) * e[j] / static_cast<double>(j + 3));
        }
    } else {
        q.assign(n + 3, 0.0);
        const double a2 = inner * inner;
        const double twoAs = 2.0 * inner * scale;
        const double s2 = scale * scale;
        for (std::size_t k = 0; k < n + 2; ++k) {
            const double g = (k < n ? a2 * e[k] : 0.0) + (k >= 1 && k - 1 < n ? twoAs * e[k - 1] : 0.0) +
                             (k >= 2 ? s2 * e[k - 2] : 0.0);
            q[k + 1] = (4.0 * kPi) * scale * g / static_cast<double>(k + 1);
        }
    }
    const double top = (outer - inner) / scale;
    constexpr int kSamples = 64;
    for (int i = 1; i <= kSamples; ++i) {
        const double t = top * i / kSamples;
        double value = 0.0;
        double magnitude = 0.0;
        for (std::size_t k = q.size(); k-- > 0;) {
            value = value * t + q[k];
            magnitude = magnitude * t + std::fabs(q[k]);
        }
        if (!(magnitude <= kMassFormCancellation * value) || !std::isfinite(magnitude)) {
            return {};
        }
    }
    return q;
}

// m(r) r rho(r) and rho(r) r^4 over the layer: polynomials of degree 39 or less, which the rule
// integrates exactly.
template <class Layer>
double layerEnergy(const Layer& l) {
    return gaussOver(l.inner, l.outer,
                     [&](const Node& r) { return (l.massBelow + l.shellMass(r)) * r * l.density(r); });
}

template <class Layer>
double layerInertia(const Layer& l) {
    return gaussOver(l.inner, l.outer, [&](const Node& r) {
        const double r2 = r.s * r.s;
        return l.density(r) * r2 * r2;
    });
}

// The integral of rho m / r^2 from `from` to the layer's outer radius. In the layer at the centre
// m(r) / r^2 is a polynomial and the rule is exact at once. Elsewhere 1 / r^2 has its pole at
// r = 0, outside the layer: on pieces of at most pieceRatio:1 (see pieceRatioFor) the rule's error stays below 1e-20 of
// the value. Every term is non-negative; no log or 1/r difference of nearly equal values is formed.
template <class Layer>
double pressureFrom(const Layer& l, double from) {
    if (l.inner == 0.0) {
        return gaussOver(from, l.outer, [&](const Node& r) { return l.density(r) * (r * l.centreMassFactor(r)); });
    }
    CompensatedSum sum;
    for (double lo = from; lo < l.outer;) {
        const double hi = std::min(l.outer, l.pieceRatio * lo);
        sum.add(gaussOver(lo, hi, [&](const Node& r) { return l.density(r) * l.massOverSquare(r); }));
        lo = hi;
    }
    return sum.value();
}

// Each integral the body takes of one layer as a whole: its energy, inertia and mass, the
// pressure across it and its part of the potential.
struct LayerSums {
    double energy;
    double inertia;
    double mass;
    double pressure;
    double potential;
};

template <class Layer>
double layerPotential(const Layer& l) {
    return gaussOver(l.inner, l.outer, [&](double s) { return l.density(s) * s; });
}

template <class Layer>
LayerSums layerSums(const Layer& l) {
    return {layerEnergy(l), layerInertia(l), l.shellMass(l.outer), pressureFrom(l, l.inner), layerPotential(l)};
}

// The 4-point Gauss-Legendre rule on [0, 1]: its nodes t, each 1 - t, and the weights, to full
// double precision. It is exact to degree 7, so for a linear layer's energy (degree 6), inertia (5)
// and potential (2).
constexpr std::array<double, 4> kThinNode = {0.06943184420297371238802676, 0.3300094782075718675986671,
                                             0.6699905217924281324013329, 0.9305681557970262876119732};
constexpr std::array<double, 4> kThinWeight = {0.173927422568726928686532, 0.326072577431273071313468,
                                               0.326072577431273071313468, 0.173927422568726928686532};

// A layer off the centre no thicker than this part of its inner radius takes the 4-point rule for
// its pressure too. There rho m is a polynomial P of degree 5, not negative on the layer, and the
// integrand P / r^2 is analytic but at r = 0. On the rule's ellipse about the layer that reaches
// half-way to 0 (its parameter above 2 / u, u = h / inner), |P| is at most rho_e^5 times its
// largest value on the layer and 1 / r^2 at most 4 / inner^2, while the integral of a non-negative
// polynomial of degree 5 is at least h / 36 of its largest value. The rule's error is then below
// 308 (u / 2)^5 of the integral: 8e-21 at u = 2^-14.
constexpr double kThinLayer = 0x1p-14;

// A thin linear layer's integrals that do not depend on the mass below it, on the 4-point rule's
// nodes. With m(r) = massBelow + shell(r), shell the layer's own mass within r:
//   energy = massBelow * potential + shellEnergy,  pressure = massBelow * inverseSquare + shellPressure,
// each a sum of non-negative terms. So the parts of many layers can be found at once, on vectors,
// before the running mass reaches them. The density at a node is its ends' densities weighted by
// 1 - t and t, both terms non-negative; the mass is the layer's own Simpson's rule.
struct ThinParts {
    double mass;
    double inertia;
    double potential;      // of rho r
    double shellEnergy;    // of shell r rho
    double inverseSquare;  // of rho / r^2
    double shellPressure;  // of shell rho / r^2
};

[[gnu::always_inline]] inline ThinParts thinParts(double lo, double hi, double innerDensity, double outerDensity) {
    const double h = hi - lo;
    const double innerTerm = innerDensity * lo * lo;
    ThinParts parts{};
    for (std::size_t i = 0; i < kThinNode.size(); ++i) {
        const double t = kThinNode[i];
        const double d = h * t;
        const double r = lo + d;
        const double rho = innerDensity * kThinNode[kThinNode.size() - 1 - i] + outerDensity * t;
        const double mid = lo + 0.5 * d;
        const double midDensity = 0.5 * (innerDensity + rho);
        const double shell = (2.0 * kPi / 3.0) * d * (innerTerm + 4.0 * midDensity * mid * mid + rho * r * r);
        const double r2 = r * r;
        const double over = rho / r2;
        parts.inertia += kThinWeight[i] * (rho * r2 * r2);
        parts.potential += kThinWeight[i] * (rho * r);
        parts.shellEnergy += kThinWeight[i] * (shell * r * rho);
        parts.inverseSquare += kThinWeight[i] * over;
        parts.shellPressure += kThinWeight[i] * (shell * over);
    }
    parts.mass = LinearLayer<false>{lo, hi, innerDensity, outerDensity, 0.0}.shellMass(hi);
    parts.inertia *= h;
    parts.potential *= h;
    parts.shellEnergy *= h;
    parts.inverseSquare *= h;
    parts.shellPressure *= h;
    return parts;
}

LayerSums thinLayerSums(const ThinParts& p, double massBelow) {
    return {massBelow * p.potential + p.shellEnergy, p.inertia, p.mass, massBelow * p.inverseSquare + p.shellPressure,
            p.potential};
}

// A layer takes the 4-point rule for all its sums where it is this thin.
bool isThin(double inner, double outer) {
    const double h = outer - inner;
    return inner >= kTiny && h >= kTiny && h <= kThinLayer * inner;
}

// Thin layers in a row, their parts found together, each part in an array of its own.
struct ThinBatch {
    static constexpr std::size_t kSize = 64;
    std::array<double, kSize> inner;
    std::array<double, kSize> outer;
    std::array<double, kSize> innerDensity;
    std::array<double, kSize> outerDensity;
    std::array<double, kSize> mass;
    std::array<double, kSize> inertia;
    std::array<double, kSize> potential;
    std::array<double, kSize> shellEnergy;
    std::array<double, kSize> inverseSquare;
    std::array<double, kSize> shellPressure;
    std::size_t size = 0;

    ThinParts operator[](std::size_t k) const {
        return {mass[k], inertia[k], potential[k], shellEnergy[k], inverseSquare[k], shellPressure[k]};
    }
};

// The same operations on each layer as thinParts alone: the bits do not depend on the batch.
PONDERA_ALSO_FOR("avx2") void findParts(ThinBatch& b) {
    for (std::size_t k = 0; k < b.size; ++k) {
        const ThinParts p = thinParts(b.inner[k], b.outer[k], b.innerDensity[k], b.outerDensity[k]);
        b.mass[k] = p.mass;
        b.inertia[k] = p.inertia;
        b.potential[k] = p.potential;
        b.shellEnergy[k] = p.shellEnergy;
        b.inverseSquare[k] = p.inverseSquare;
        b.shellPressure[k] = p.shellPressure;
    }
}

// A linear layer off the centre whose pressure is one piece of the rule (see pressureFrom) shares
// its nodes with every other integral: the density and the mass at each node found once, and each
// sum in the same order of operations as its own rule takes. Each value at all the nodes in turn,
// the nodes ascending from both ends at once, so that the loops run on vectors. A thin layer takes
// the 4-point rule instead.
PONDERA_ALSO_FOR("avx2") LayerSums layerSums(const LinearLayer<false>& l) {
    const double lo = l.inner;
    const double hi = l.outer;
    if (lo == 0.0 || !(hi <= l.pieceRatio * lo)) {
        return {layerEnergy(l), layerInertia(l), l.shellMass(hi), pressureFrom(l, lo), layerPotential(l)};
    }
    if (isThin(lo, hi)) {
        return thinLayerSums(thinParts(lo, hi, l.innerDensity, l.outerDensity), l.massBelow);
    }
    constexpr std::size_t n = kNode.size();
    const double h = hi - lo;
    std::array<double, 2 * n> r{}, e{}, in{}, p{}, v{};
    for (std::size_t i = 0; i < n; ++i) {
        const double d = h * kNode[i];
        r[i] = lo + d;
        r[n + i] = hi - d;
    }
    for (std::size_t i = 0; i < 2 * n; ++i) {
        const double rho = l.density(r[i]);
        const double m = l.massBelow + l.shellMass(r[i]);
        const double r2 = r[i] * r[i];
        e[i] = m * r[i] * rho;
        in[i] = rho * r2 * r2;
        p[i] = rho * ((m / r[i]) / r[i]);
        v[i] = rho * r[i];
    }
    double energy = 0.0;
    double inertia = 0.0;
    double pressure = 0.0;
    double potential = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        energy += kWeight[i] * (e[i] + e[n + i]);
        inertia += kWeight[i] * (in[i] + in[n + i]);
        pressure += kWeight[i] * (p[i] + p[n + i]);
        potential += kWeight[i] * (v[i] + v[n + i]);
    }
    return {energy * h, inertia * h, l.shellMass(hi), pressure * h, potential * h};
}

}  // namespace

template <class Visitor>
double LayeredBody::visitLinear(const Layer& layer, double inner, Visitor visitor) {
    if (layer.outer - inner < kTiny || (inner > 0.0 && inner < kTiny)) {
        return visitor(LinearLayer<true>{inner, layer.outer, layer.innerDensity, layer.outerDensity, layer.massBelow});
    }
    return visitor(LinearLayer<false>{inner, layer.outer, layer.innerDensity, layer.outerDensity, layer.massBelow});
}

template <class Visitor>
double LayeredBody::visit(std::size_t k, Visitor visitor, bool atPoint) const {
    const Layer& layer = layers_[k];
    const double inner = k == 0 ? 0.0 : layers_[k - 1].outer;
    if (!polynomials_.empty() && polynomials_[k].terms != 0) {
        const Polynomial& p = polynomials_[k];
        const std::span<const double> c(coefficients_.data() + p.start, 4 * p.terms);
        const std::span<const double> mass =
            atPoint ? std::span<const double>(coefficients_.data() + p.start + 4 * p.terms, p.massTerms)
                    : std::span<const double>();
        return visitor(PolynomialLayerView{inner, layer.outer, layer.massBelow, c.first(2 * p.terms),
                                           c.last(2 * p.terms), scale_, p.pieceRatio, mass});
    }
    return visitLinear(layer, inner, visitor);
}

// The sums of the mass, the energy and the inertia run outward, each layer's mass below from them;
// those of the pressure and the potential (each layer's own kept in pressureAbove and
// potentialAbove_ meanwhile) inward, since each needs the layers above it.
void LayeredBody::integrate() {
    potentialAbove_.resize(layers_.size());
    CompensatedSum mass;
    CompensatedSum energy;
    CompensatedSum inertia;
    for (std::size_t k = 0; k < layers_.size(); ++k) {
        layers_[k].massBelow = mass.value();
        LayerSums sums{};
        visit(k, [&](const auto& l) {
            sums = layerSums(l);
            return 0.0;
        });
        energy.add(sums.energy);
        inertia.add(sums.inertia);
        mass.add(sums.mass);
        layers_[k].pressureAbove = sums.pressure;
        potentialAbove_[k] = sums.potential;
    }
    outer_ = layers_.back().outer;
    mass_ = mass.value();
    energy_ = energy.value();
    inertia_ = (8.0 * kPi / 3.0) * inertia.value();
    CompensatedSum pressure;
    CompensatedSum potential;
    for (std::size_t k = layers_.size(); k-- > 0;) {
        const double own = layers_[k].pressureAbove;
        layers_[k].pressureAbove = pressure.value();
        pressure.add(own);
        const double ownPotential = potentialAbove_[k];
        potentialAbove_[k] = potential.value();
        potential.add(ownPotential);
    }
    centralPressure_ = pressure.value();
    preparePointUnits();
}

// integrate()'s sums, taken as each layer comes and kept for none but the pressure across it,
// which the inward sum needs: 8 bytes a layer while the body is made, none after. Thin layers wait
// in a batch of 64 for their parts, then join the sums in order.
template <class EachLayer>
void LayeredBody::summarise(std::size_t count, EachLayer eachLayer) {
    std::vector<double> pressures;
    pressures.reserve(count);
    CompensatedSum mass;
    CompensatedSum energy;
    CompensatedSum inertia;
    const auto add = [&](const LayerSums& sums) {
        energy.add(sums.energy);
        inertia.add(sums.inertia);
        mass.add(sums.mass);
        pressures.push_back(sums.pressure);
    };
    ThinBatch thin;
    const auto addThin = [&] {
        findParts(thin);
        for (std::size_t k = 0; k < thin.size; ++k) {
            add(thinLayerSums(thin[k], mass.value()));
        }
        thin.size = 0;
    };
    double inner = 0.0;
    eachLayer([&](Layer layer) {
        if (isThin(inner, layer.outer)) {
            thin.inner[thin.size] = inner;
            thin.outer[thin.size] = layer.outer;
            thin.innerDensity[thin.size] = layer.innerDensity;
            thin.outerDensity[thin.size] = layer.outerDensity;
            if (++thin.size == ThinBatch::kSize) {
                addThin();
            }
        } else {
            addThin();
            layer.massBelow = mass.value();
            visitLinear(layer, inner, [&](const auto& l) {
                add(layerSums(l));
                return 0.0;
            });
        }
        inner = layer.outer;
    });
    addThin();
    outer_ = inner;
    mass_ = mass.value();
    energy_ = energy.value();
    inertia_ = (8.0 * kPi / 3.0) * inertia.value();
    CompensatedSum pressure;
    for (std::size_t k = pressures.size(); k-- > 0;) {
        pressure.add(pressures[k]);
    }
    centralPressure_ = pressure.value();
    preparePointUnits();
}

// The density in the body's units at r in layer k: for a polynomial layer from the double-double
// coefficients about the nearer end.
double LayeredBody::densityAt(std::size_t k, double r) const {
    if (polynomials_.empty() || polynomials_[k].terms == 0) {
        return visit(k, [&](const auto& l) { return l.density(r); });
    }
    const Polynomial& p = polynomials_[k];
    const double inner = k == 0 ? 0.0 : layers_[k - 1].outer;
    const double outer = layers_[k].outer;
    const bool innerHalf = r - inner <= outer - r;
    const std::span<const DoubleDouble> e(shifted_.data() + p.shiftedStart + (innerHalf ? 0 : p.terms), p.terms);
    return std::max(shiftedAt(e, r, innerHalf ? inner : outer, scale_), 0.0);
}

// Each polynomial layer with a mass form whose pressure in closed form cancels by no more than
// kMassFormCancellation anywhere on the layer gets that form.
void LayeredBody::preparePressureForms() {
    pressureForms_.clear();
    for (std::size_t k = 0; k < layers_.size(); ++k) {
        Polynomial& p = polynomials_[k];
        if (p.terms == 0) {
            continue;
        }
        if (p.massTerms == 0) {
            preparePotentialForm(k, std::span<const double>(coefficients_.data() + p.start, p.terms));
            continue;
        }
        const double inner = k == 0 ? 0.0 : layers_[k - 1].outer;
        const double outer = layers_[k].outer;
        const std::span<const double> e(coefficients_.data() + p.start, p.terms);
        preparePotentialForm(k, e);
        const std::span<const double> mass(coefficients_.data() + p.start + 4 * p.terms, p.massTerms);
        // rho m in w = s / scale_.
        std::vector<double> m(mass.begin(), mass.end());
        std::size_t offset = 0;
        if (inner == 0.0) {
            for (double& c : m) {
                c *= scale_ * scale_ * scale_;  // m = scale^3 w^3 f(w)
            }
            offset = 3;
        } else {
            m[0] = layers_[k].massBelow;
        }
        std::vector<double> product(e.size() + m.size() - 1 + offset, 0.0);
        for (std::size_t i = 0; i < e.size(); ++i) {
            for (std::size_t j = 0; j < m.size(); ++j) {
                product[i + j + offset] += e[i] * m[j];
            }
        }
        std::vector<double> c = product;
        if (inner != 0.0) {
            const std::vector<DoubleDouble> shifted = shiftedTo(product, -inner, scale_);
            for (std::size_t i = 0; i < c.size(); ++i) {
                c[i] = shifted[i].hi + shifted[i].lo;
            }
        }
        c.resize(std::max<std::size_t>(c.size(), 3), 0.0);
        const std::size_t degree = c.size() - 1;
        const double wb = outer / scale_;
        std::vector<double> beta(degree - 1), betaMagnitude(degree - 1);
        for (std::size_t j = degree - 1; j-- > 0;) {
            const double alpha = c[j + 2] / static_cast<double>(j + 1);
            beta[j] = alpha + (j + 2 <= degree - 1 ? wb * beta[j + 1] : 0.0);
            betaMagnitude[j] = std::fabs(alpha) + (j + 2 <= degree - 1 ? wb * betaMagnitude[j + 1] : 0.0);
        }
        const PressureForm form{c[0], c[1], beta};
        bool usable = true;
        constexpr int kSamples = 64;
        for (int i = 0; i < kSamples && usable; ++i) {
            const double r = inner + (outer - inner) * i / kSamples;
            if (r == 0.0) {
                continue;
            }
            double magnitude = 0.0;
            const double value = pressureFormAt(form, beta, r, outer, scale_, &magnitude);
            const double polynomialPart = pressureFormAt({0.0, 0.0, {}}, betaMagnitude, r, outer, scale_, nullptr);
            usable = std::isfinite(value) && std::isfinite(magnitude + polynomialPart) &&
                     magnitude + polynomialPart <= kMassFormCancellation * value;
        }
        if (!usable && inner > 0.0) {
            preparePressurePieces(k, e, mass);
            continue;
        }
        if (usable) {
            p.pressureStart = static_cast<std::uint32_t>(pressureForms_.size());
            p.pressureTerms = static_cast<std::uint32_t>(beta.size() + 2);
            pressureForms_.push_back(c[0]);
            pressureForms_.push_back(c[1]);
            pressureForms_.insert(pressureForms_.end(), beta.begin(), beta.end());
        }
    }
}

// Off the centre, where the closed form would cancel: pieces [p0, p1] of at most kSeriesRatio:1,
// on each of which 1 / s^2 = sum of (j + 1) (-(s - p0) / p0)^j / p0^2 converges fast, so that
// rho m / s^2 is a polynomial in tau = (s - p0) / scale to rounding: its integral from r to p1 is
// (p1 - r) Gamma(tau), the powers' differences with p1 - r taken out. Each piece is kept as
// p0, p1, the pressure from p1 to the layer's top, then Gamma's coefficients.
constexpr double kSeriesRatio = 1.125;
constexpr std::size_t kSeriesTerms = 23;  // 23 * (1/8)^22 < 1e-18 of the value
constexpr std::size_t kMostPieces = 64;

void LayeredBody::preparePressurePieces(std::size_t k, std::span<const double> e, std::span<const double> mass) {
    Polynomial& p = polynomials_[k];
    const double inner = layers_[k - 1].outer;
    const double outer = layers_[k].outer;
    std::vector<double> bounds = {inner};
    while (bounds.back() < outer && bounds.size() <= kMostPieces) {
        bounds.push_back(std::min(outer, bounds.back() * kSeriesRatio));
    }
    if (bounds.size() > kMostPieces) {
        return;
    }
    std::vector<double> m(mass.begin(), mass.end());
    m[0] = layers_[k].massBelow;
    const std::size_t terms = e.size() + m.size() - 1 + kSeriesTerms - 1;
    std::vector<double> forms;
    std::vector<double> whole;  // each piece's own integral
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const double p0 = bounds[i];
        const double p1 = bounds[i + 1];
        const auto rounded = [](const std::vector<DoubleDouble>& v) {
            std::vector<double> out;
            for (const DoubleDouble& x : v) {
                out.push_back(x.hi + x.lo);
            }
            return out;
        };
        const std::vector<double> rho = rounded(shiftedTo(e, p0 - inner, scale_));
        const std::vector<double> mm = rounded(shiftedTo(m, p0 - inner, scale_));
        std::vector<double> series(kSeriesTerms);
        const double step = -scale_ / p0;
        double power = 1.0 / (p0 * p0);
        for (std::size_t j = 0; j < kSeriesTerms; ++j) {
            series[j] = static_cast<double>(j + 1) * power;
            power *= step;
        }
        std::vector<double> integrand(terms, 0.0), magnitude(terms, 0.0);
        for (std::size_t a = 0; a < rho.size(); ++a) {
            for (std::size_t b = 0; b < mm.size(); ++b) {
                const double rm = rho[a] * mm[b];
                for (std::size_t j = 0; j < kSeriesTerms; ++j) {
                    integrand[a + b + j] += rm * series[j];
                    magnitude[a + b + j] += std::fabs(rm * series[j]);
                }
            }
        }
        const double tau1 = (p1 - p0) / scale_;
        std::vector<double> gamma(terms), gammaMagnitude(terms);
        for (std::size_t j = terms; j-- > 0;) {
            const double next = j + 1 < terms ? gamma[j + 1] : 0.0;
            const double nextMagnitude = j + 1 < terms ? gammaMagnitude[j + 1] : 0.0;
            gamma[j] = integrand[j] / static_cast<double>(j + 1) + tau1 * next;
            gammaMagnitude[j] = magnitude[j] / static_cast<double>(j + 1) + tau1 * nextMagnitude;
        }
        constexpr int kSamples = 8;
        for (int n = 0; n < kSamples; ++n) {
            if (!keepsItsTerms(gamma, gammaMagnitude, tau1 * n / kSamples)) {
                return;
            }
        }
        forms.push_back(p0);
        forms.push_back(p1);
        forms.push_back(0.0);
        forms.insert(forms.end(), gamma.begin(), gamma.end());
        whole.push_back(std::max((p1 - p0) * gamma[0], 0.0));
    }
    // The pressure from each piece's top to the layer's, outside in.
    const std::size_t stride = terms + 3;
    CompensatedSum above;
    for (std::size_t i = whole.size(); i-- > 0;) {
        forms[i * stride + 2] = above.value();
        above.add(whole[i]);
    }
    p.pressureStart = static_cast<std::uint32_t>(pressureForms_.size());
    p.pressureTerms = static_cast<std::uint32_t>(terms);
    p.pressurePieces = static_cast<std::uint32_t>(whole.size());
    pressureForms_.insert(pressureForms_.end(), forms.begin(), forms.end());
}

// The integral of rho(s) s from r to the layer's top b that the potential needs, as
// (b - r) Gamma(t), t = (r - a) / scale: with rho = sum of e_j t^j about the inner end a,
// rho s = sum of h_k t^k, h_k = a e_k + scale e_(k-1), and Gamma collects
// (tb^(k+1) - t^(k+1)) / (k + 1) with tb - t taken out. Where its terms would cancel by more
// than kMassFormCancellation, none: the rule serves.
void LayeredBody::preparePotentialForm(std::size_t k, std::span<const double> e) {
    Polynomial& p = polynomials_[k];
    const double inner = k == 0 ? 0.0 : layers_[k - 1].outer;
    const double outer = layers_[k].outer;
    const std::size_t terms = e.size() + 1;
    std::vector<double> gamma(terms), size(terms);
    const double tb = (outer - inner) / scale_;
    for (std::size_t j = terms; j-- > 0;) {
        const double h = (j < e.size() ? inner * e[j] : 0.0) + (j >= 1 ? scale_ * e[j - 1] : 0.0);
        const double magnitude = (j < e.size() ? inner * std::fabs(e[j]) : 0.0) + (j >= 1 ? scale_ * std::fabs(e[j - 1]) : 0.0);
        gamma[j] = h / static_cast<double>(j + 1) + (j + 1 < terms ? tb * gamma[j + 1] : 0.0);
        size[j] = magnitude / static_cast<double>(j + 1) + (j + 1 < terms ? tb * size[j + 1] : 0.0);
    }
    constexpr int kSamples = 64;
    for (int i = 0; i < kSamples; ++i) {
        if (!keepsItsTerms(gamma, size, tb * i / kSamples)) {
            return;
        }
    }
    p.potentialStart = static_cast<std::uint32_t>(potentialForms_.size());
    p.potentialTerms = static_cast<std::uint32_t>(terms);
    potentialForms_.insert(potentialForms_.end(), gamma.begin(), gamma.end());
}

// The pressure within layer k from r to its top, over G, in the body's units.
double LayeredBody::pressureInLayer(std::size_t k, double r) const {
    if (!polynomials_.empty() && polynomials_[k].pressurePieces != 0) {
        const Polynomial& p = polynomials_[k];
        const std::size_t stride = p.pressureTerms + 3;
        const double* piece = pressureForms_.data() + p.pressureStart;
        for (std::size_t i = 0; i + 1 < p.pressurePieces && piece[1] < r; ++i) {
            piece += stride;
        }
        const double tau = (r - piece[0]) / scale_;
        double gamma = 0.0;
        for (std::size_t j = p.pressureTerms; j-- > 0;) {
            gamma = gamma * tau + piece[3 + j];
        }
        return std::max((piece[1] - r) * gamma, 0.0) + piece[2];
    }
    if (!polynomials_.empty() && polynomials_[k].pressureTerms != 0) {
        const Polynomial& p = polynomials_[k];
        const double* form = pressureForms_.data() + p.pressureStart;
        return std::max(pressureFormAt({form[0], form[1], {}}, std::span<const double>(form + 2, p.pressureTerms - 2), r,
                                       layers_[k].outer, scale_, nullptr),
                        0.0);
    }
    return visit(k, [&](const auto& l) { return pressureFrom(l, r); }, true);
}

double LayeredBody::Unit::operator()(double x) const {
    return exponent > -1000 && exponent < 1000 ? x * factor : std::ldexp(x, exponent);
}

void LayeredBody::preparePointUnits() {
    const Scaled g = split(gravConstant_);
    gravMantissa_ = g.mantissa;
    const auto power = [](int exponent) { return Unit{exponent, std::ldexp(1.0, std::clamp(exponent, -1000, 1000))}; };
    toBodyLength_ = power(-lengthExponent_);
    massUnit_ = power(3 * lengthExponent_ + densityExponent_);
    gravityUnit_ = power(g.exponent + lengthExponent_ + densityExponent_);
    pressureUnit_ = power(g.exponent + 2 * lengthExponent_ + 2 * densityExponent_);
}

// The layer holding r; at a boundary the inner one.
std::size_t LayeredBody::layerAt(double r) const {
    const auto holds = std::lower_bound(layers_.begin(), layers_.end(), r,
                                        [](const Layer& layer, double radius) { return layer.outer < radius; });
    return holds == layers_.end() ? layers_.size() - 1 : static_cast<std::size_t>(holds - layers_.begin());
}

// Each result from the scaled values, its factors' exponents added apart from their mantissas.
Summary LayeredBody::summary() const {
    const Scaled r = split(bodyRadius_);
    const Scaled g = split(gravConstant_);
    const int length = lengthExponent_;
    const int density = densityExponent_;
    const double outer = outer_;
    const double volume = (4.0 * kPi / 3.0) * outer * outer * outer;
    const double surface = (mass_ / outer) / outer;
    return {
        bodyRadius_,
        value({(4.0 * kPi / 3.0) * r.mantissa * r.mantissa * r.mantissa, 3 * r.exponent}),
        value({mass_, 3 * length + density}),
        value({mass_ / volume, density}),
        value({g.mantissa * surface, g.exponent + length + density}),
        value({-(4.0 * kPi) * g.mantissa * energy_, g.exponent + 5 * length + 2 * density}),
        value({g.mantissa * centralPressure_, g.exponent + 2 * length + 2 * density}),
        inertia_ / (mass_ * outer * outer),
    };
}

void LayeredBody::needLayers() const {
    if (layers_.empty()) {
        throw std::logic_error("a body kept for its summary alone has no points");
    }
}

std::vector<double> LayeredBody::layerTops() const {
    needLayers();
    std::vector<double> tops;
    tops.reserve(layers_.size());
    for (const Layer& layer : layers_) {
        tops.push_back(std::ldexp(layer.outer, lengthExponent_));
    }
    return tops;
}

// The layer holding r, looked for first in layer `hint` and the next one.
std::size_t LayeredBody::layerFrom(double r, std::size_t hint) const {
    const std::size_t n = layers_.size();
    for (std::size_t k = hint; k < n && k <= hint + 1; ++k) {
        const double inner = k == 0 ? 0.0 : layers_[k - 1].outer;
        if (r <= layers_[k].outer && (k == 0 || r > inner)) {
            return k;
        }
    }
    return layerAt(r);
}

RadialPoint LayeredBody::at(double radius, unsigned wanted) const {
    std::size_t layer = 0;
    return at(radius, wanted, layer);
}

RadialPoint LayeredBody::at(double radius, unsigned wanted, std::size_t& layer) const {
    needLayers();
    if (radius > bodyRadius_) {
        // G M / r^2 with r's exponent apart: r may lie far beyond the body's units.
        const Scaled g = split(gravConstant_);
        const int length = lengthExponent_;
        const int density = densityExponent_;
        const Scaled r = split(radius);
        const double gravity = g.mantissa * ((mass_ / r.mantissa) / r.mantissa);
        return {radius, 0.0, value({mass_, 3 * length + density}),
                value({gravity, g.exponent + 3 * length + density - 2 * r.exponent}), 0.0};
    }
    const double r = toBodyLength_(radius);
    const std::size_t k = layerFrom(r, layer);
    layer = k;
    RadialPoint point{radius, 0.0, 0.0, 0.0, 0.0};
    if ((wanted & kDensity) != 0) {
        point.density = std::ldexp(densityAt(k, r), densityExponent_);
        if (radius <= firstRadius_) {
            point.density = firstDensity_;
        } else if (radius >= lastRadius_) {
            point.density = lastDensity_;
        }
    }
    if ((wanted & kPressure) != 0) {
        point.pressure = pressureUnit_(gravMantissa_ * (layers_[k].pressureAbove + pressureInLayer(k, r)));
    }
    if ((wanted & (kEnclosedMass | kAcceleration)) == 0) {
        return point;
    }
    // At the top of a polynomial layer with a mass form, the mass the summary's sums give there.
    if (r == layers_[k].outer && !polynomials_.empty() && polynomials_[k].massTerms != 0 && r >= kTiny) {
        const double mass = k + 1 < layers_.size() ? layers_[k + 1].massBelow : mass_;
        point.enclosedMass = massUnit_(mass);
        point.acceleration = gravityUnit_(gravMantissa_ * (mass / (r * r)));
        return point;
    }
    if (k == 0) {
        // m = r^3 f(r) and g = G r f(r); below kTiny with the exponent of the radius in metres
        // apart, where r^3 would underflow.
        const double factor = visit(0, [&](const auto& l) { return l.centreMassFactor(r); }, true);
        if (r >= kTiny) {
            point.enclosedMass = massUnit_(factor * r * r * r);
            point.acceleration = gravityUnit_(gravMantissa_ * factor * r);
            return point;
        }
        const Scaled g = split(gravConstant_);
        const Scaled rm = split(radius);
        point.enclosedMass = value({factor * rm.mantissa * rm.mantissa * rm.mantissa, 3 * rm.exponent + densityExponent_});
        point.acceleration = value({g.mantissa * factor * rm.mantissa, g.exponent + rm.exponent + densityExponent_});
        return point;
    }
    if ((wanted & kEnclosedMass) != 0) {
        const double mass = layers_[k].massBelow + visit(k, [&](const auto& l) { return l.shellMass(r); }, true);
        point.enclosedMass = massUnit_(mass);
    }
    if ((wanted & kAcceleration) != 0) {
        const double overSquare = visit(k, [&](const auto& l) { return l.massOverSquare(r); }, true);
        point.acceleration = gravityUnit_(gravMantissa_ * overSquare);
    }
    return point;
}

double LayeredBody::potentialAt(double radius) const {
    needLayers();
    const Scaled g = split(gravConstant_);
    const int length = lengthExponent_;
    const int density = densityExponent_;
    if (radius > bodyRadius_) {
        const Scaled r = split(radius);
        return -value({g.mantissa * (mass_ / r.mantissa), g.exponent + 3 * length + density - r.exponent});
    }
    // -G (m(r) / r + 4 pi (the integral of rho(s) s from r to R)), both in units of 2^(2 length + density).
    const double r = std::ldexp(radius, -length);
    const std::size_t k = layerAt(r);
    double massOverR = 0.0;
    if (k == 0) {
        massOverR = visit(0, [&](const auto& l) { return l.centreMassFactor(r); }, true) * r * r;
    } else {
        massOverR = (layers_[k].massBelow + visit(k, [&](const auto& l) { return l.shellMass(r); }, true)) / r;
    }
    double inLayer = 0.0;
    if (!polynomials_.empty() && polynomials_[k].potentialTerms != 0) {
        const Polynomial& p = polynomials_[k];
        const double inner = k == 0 ? 0.0 : layers_[k - 1].outer;
        const double t = (r - inner) / scale_;
        double gamma = 0.0;
        for (std::size_t j = p.potentialTerms; j-- > 0;) {
            gamma = gamma * t + potentialForms_[p.potentialStart + j];
        }
        inLayer = std::max((layers_[k].outer - r) * gamma, 0.0);
    } else {
        inLayer = visit(k, [&](const auto& l) { return gaussOver(r, l.outer, [&](double s) { return l.density(s) * s; }); });
    }
    const double sum = massOverR + 4.0 * kPi * (potentialAbove_[k] + inLayer);
    return -value({g.mantissa * sum, g.exponent + 2 * length + density});
}

}  // namespace pondera::layered
