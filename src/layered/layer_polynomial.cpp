/*
 * Evaluates a density polynomial in x = r / scale in double-double arithmetic and decides whether
 * it dips below 0 anywhere on a layer. shiftedTo re-expands the coefficients about an anchor and
 * shiftedAt evaluates that expansion, so both must be given the same anchor and scale.
 * negativeDensityAt scales the coefficients, shifts them to the layer's lower end, converts them
 * to Bernstein form and lets SignSearch halve the interval until the sign is settled or a limit is
 * reached. The error terms depend on strict IEEE evaluation order, so value-changing optimisation
 * such as -ffast-math would destroy them.
 */
#include "layered/layer_polynomial.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pondera::layered {

double productError(double a, double b, double product) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const auto split = [](double v, double& high, double& low) {
        const double t = kSplitter * v;
        // Keeps the upper half of v's bits, so that the products of halves below are exact.
        high = t - (t - v);
        low = v - high;
    };
    double aHigh = 0.0, aLow = 0.0, bHigh = 0.0, bLow = 0.0;
    split(a, aHigh, aLow);
    split(b, bHigh, bLow);
    return ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

namespace {

DoubleDouble twoSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    return {sum, (a - (sum - bPart)) + (b - bPart)};
}

// Needs |hi| >= |lo| or hi zero; without that order the recovered error is not exact, and twoSum
// is the one to use.
DoubleDouble normalized(double hi, double lo) {
    const double sum = hi + lo;
    return {sum, lo - (sum - hi)};
}

DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble s = twoSum(a.hi, b.hi);
    return normalized(s.hi, s.lo + (a.lo + b.lo));
}

DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
    const double product = a.hi * b.hi;
    // The product a.lo * b.lo is left out: it is at most about 2^-106 of the result.
    return normalized(product, productError(a.hi, b.hi, product) + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble operator/(DoubleDouble a, double b) {
    const double q1 = a.hi / b;
    const double p = q1 * b;
    // What q1 * b leaves of a, with the rounding error of p taken back out; divided by b it
    // becomes the quotient's low part.
    const double remainder = ((a.hi - p) - productError(q1, b, p)) + a.lo;
    return normalized(q1, remainder / b);
}

// In place: e_j of p(x0 + t), by repeated synthetic division.
void shift(std::vector<DoubleDouble>& e, DoubleDouble x0) {
    const std::size_t n = e.size();
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // Pass k runs downward and leaves e[k] final. For 1 + 2x + 3x^2 and x0 = 1, {1, 2, 3}
        // becomes {6, 5, 3}, then {6, 8, 3}.
        for (std::size_t j = n - 1; j-- > k;) {
            e[j] = e[j] + x0 * e[j + 1];
        }
    }
}

std::size_t termsOf(std::span<const double> coefficients) {
    std::size_t n = coefficients.size();
    while (n > 1 && coefficients[n - 1] == 0.0) {
        --n;
    }
    return n;
}

}  // namespace

// Each product's exponent kept apart from its mantissa.
int largestTermExponent(std::span<const double> coefficients, double x) {
    int largest = std::numeric_limits<int>::min();
    if (!std::isfinite(x)) {
        return largest;
    }
    int xExponent = 0;
    const double xMantissa = x > 0.0 ? std::frexp(x, &xExponent) : 0.0;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        if (coefficients[i] == 0.0 || (i > 0 && x == 0.0)) {
            continue;
        }
        int exponent = 0;
        double mantissa = std::frexp(std::fabs(coefficients[i]), &exponent);
        // Multiplies by x one factor at a time and renormalises, so x^i is never formed and cannot
        // overflow. For 3x at x = 4: 0.75 * 0.5 = 0.375 has exponent -1, and 2 - 1 + 3 = 4, as 12
        // = 0.75 * 2^4.
        for (std::size_t k = 0; k < i; ++k) {
            int e = 0;
            mantissa = std::frexp(mantissa * xMantissa, &e);
            exponent += e + xExponent;
        }
        largest = std::max(largest, exponent);
    }
    return largest;
}

namespace {

constexpr std::size_t kPieceBudget = 4096;
constexpr int kDepthLimit = 64;

class SignSearch {
public:
    SignSearch(double tolerance) : tolerance_(tolerance) {}

    // A t in [from, from + width] where the polynomial of Bernstein coefficients `b` is negative.
    std::optional<double> negativeAt(const std::vector<DoubleDouble>& b, double from, double width, int depth) {
        // On its interval a polynomial lies between its smallest and largest Bernstein
        // coefficients, so this settles the whole piece.
        if (std::all_of(b.begin(), b.end(), [&](DoubleDouble v) { return v.hi >= -tolerance_; })) {
            return std::nullopt;
        }
        // The first and last coefficients are the polynomial's values at the piece's ends; the
        // inner ones are only bounds.
        if (b.front().hi < -tolerance_) {
            return from;
        }
        if (b.back().hi < -tolerance_) {
            return from + width;
        }
        // Undecided here, not proved non-negative. pieces_ counts over the whole search, so one
        // hard piece uses up the budget of those after it.
        if (depth == kDepthLimit || ++pieces_ > kPieceBudget) {
            return std::nullopt;
        }
        // de Casteljau at the middle: the two halves' coefficients.
        std::vector<DoubleDouble> row = b;
        std::vector<DoubleDouble> left(b.size()), right(b.size());
        const std::size_t n = b.size() - 1;
        const DoubleDouble half{0.5, 0.0};
        left[0] = row[0];
        right[n] = row[n];
        // {1, -1, 1}, which is (1 - 2t)^2, splits into {1, 0, 0} and {0, 0, 1}: the negative bound
        // is gone after one halving.
        for (std::size_t level = 1; level <= n; ++level) {
            for (std::size_t k = 0; k + level <= n; ++k) {
                row[k] = (row[k] + row[k + 1]) * half;
            }
            left[level] = row[0];
            right[n - level] = row[n - level];
        }
        if (auto t = negativeAt(left, from, 0.5 * width, depth + 1)) {
            return t;
        }
        return negativeAt(right, from + 0.5 * width, 0.5 * width, depth + 1);
    }

private:
    double tolerance_;
    std::size_t pieces_ = 0;
};

double binomial(std::size_t n, std::size_t k) {
    double value = 1.0;
    for (std::size_t i = 1; i <= k; ++i) {
        // Multiplying before dividing keeps each step a whole number: binomial(4, 2) goes 1, 3, 6.
        value = value * static_cast<double>(n - k + i) / static_cast<double>(i);
    }
    return value;
}

}  // namespace

std::vector<DoubleDouble> shiftedTo(std::span<const double> coefficients, double anchor, double scale) {
    std::vector<DoubleDouble> e(termsOf(coefficients));
    for (std::size_t i = 0; i < e.size(); ++i) {
        e[i] = {coefficients[i], 0.0};
    }
    if (anchor != 0.0) {
        // The quotient stays in double-double, since an anchor rounded to a double would move a
        // nearby root.
        shift(e, DoubleDouble{anchor, 0.0} / scale);
    }
    return e;
}

double shiftedAt(std::span<const DoubleDouble> shifted, double r, double anchor, double scale) {
    const DoubleDouble t = twoSum(r, -anchor) / scale;
    // Needs at least one coefficient.
    DoubleDouble sum = shifted.back();
    for (std::size_t j = shifted.size() - 1; j-- > 0;) {
        sum = sum * t + shifted[j];
    }
    return sum.hi + sum.lo;
}

std::optional<double> negativeDensityAt(std::span<const double> coefficients, double scale, double below,
                                        double top) {
    const std::size_t terms = termsOf(coefficients);
    if (terms == 1) {
        return coefficients[0] < 0.0 ? std::optional<double>(below) : std::nullopt;
    }
    if (!std::isfinite(top / scale) || !std::isfinite(below / scale)) {
        // The optional holds a value here, so a caller must test for NaN before using it as a
        // radius.
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Terms of size about 1, which no step below can overflow.
    const int largest = largestTermExponent(coefficients.first(terms), top / scale);
    if (largest == std::numeric_limits<int>::min()) {
        return std::nullopt;
    }
    std::vector<double> c(coefficients.begin(), coefficients.begin() + static_cast<std::ptrdiff_t>(terms));
    for (double& v : c) {
        // For x >= 0 every term is largest at the top, so scaling there bounds the whole layer; a
        // power of two leaves the signs alone.
        v = std::ldexp(v, -largest);
    }
    // p(x0 + w t) for t in [0, 1], then its Bernstein coefficients.
    std::vector<DoubleDouble> m = shiftedTo(c, below, scale);
    const DoubleDouble width = twoSum(top, -below) / scale;
    DoubleDouble power{1.0, 0.0};
    for (DoubleDouble& v : m) {
        v = v * power;
        power = power * width;
    }
    const std::size_t n = terms - 1;
    std::vector<DoubleDouble> bernstein(terms);
    for (std::size_t k = 0; k <= n; ++k) {
        DoubleDouble sum;
        for (std::size_t j = 0; j <= k; ++j) {
            // m = {1, -4, 4} gives 1, then 1 - 4 / 2 = -1, then 1 - 4 + 4 = 1.
            sum = sum + (m[j] * DoubleDouble{binomial(k, j), 0.0}) / binomial(n, j);
        }
        bernstein[k] = sum;
    }
    for (const DoubleDouble& v : bernstein) {
        if (!std::isfinite(v.hi)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
    const double terms2 = static_cast<double>(terms * terms);
    // An absolute tolerance, meaningful only because the terms were scaled to about 1; three terms
    // give 18 * 2^-90.
    SignSearch search(std::ldexp(2.0 * terms2, -90));
    if (const auto t = search.negativeAt(bernstein, 0.0, 1.0, 0)) {
        // Rounding could carry the sum just past the top.
        return std::min(top, below + (top - below) * *t);
    }
    return std::nullopt;
}

}  // namespace pondera::layered
