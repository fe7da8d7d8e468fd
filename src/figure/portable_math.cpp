#include "figure/portable_math.hpp"

#include <cmath>
#include <limits>

namespace pondera::figure {
namespace {

// ln 2 in two parts, the first with its low bits clear, so that k ln2High is exact for |k| < 2^11.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kInverseLn2 = 1.44269504088896338700e+00;
constexpr double kSqrtHalf = 0.70710678118654752440;

}  // namespace

double portableExp(double t) {
    if (t != t) {
        return t;
    }
    if (t > 709.0) {
        return std::numeric_limits<double>::infinity();
    }
    if (t < -745.0) {
        return 0.0;
    }
    const double k = std::floor(t * kInverseLn2 + 0.5);
    const double r = (t - k * kLn2High) - k * kLn2Low;  // |r| <= 0.35
    // Taylor's series to r^18 / 18!, below 1e-24 for this r.
    double sum = 1.0;
    for (int n = 18; n >= 1; --n) {
        sum = 1.0 + sum * r / n;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double portableLog(double x) {
    if (!(x > 0.0) || std::isinf(x)) {
        return x == 0.0 ? -std::numeric_limits<double>::infinity()
                        : x > 0.0 ? x : std::numeric_limits<double>::quiet_NaN();
    }
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // exact: m in [0.5, 1)
    if (m < kSqrtHalf) {
        m *= 2.0;
        --exponent;
    }
    // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172; the series to s^31.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double sum = 0.0;
    for (int n = 31; n >= 3; n -= 2) {
        sum = (sum + 1.0 / n) * s2;
    }
    const double lnM = 2.0 * s + 2.0 * s * sum;
    return exponent * kLn2High + (exponent * kLn2Low + lnM);
}

double portablePow(double a, double b) { return portableExp(b * portableLog(a)); }

}  // namespace pondera::figure
