// The limit that pondera's points on the reference Earth are measured against: a plain scalar
// loop that shares nothing with the library. Each layer's mass and pressure are its textbook
// antiderivatives in x = r / R, prepared once; a point is one step of a layer walk, two
// polynomials and at most one log. Usage:
//   limit_loop g N       g(r) at N radii, the best time per point of 20 rounds in ns
//   limit_loop P N       the same for P(r)
//   limit_loop csv N     r, density, m, g, P at N + 1 radii from 0 to R as CSV on standard output,
//                        every number by to_chars into one buffer
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kG = 6.6372e-11;
constexpr double kRadius = 6371000.0;
constexpr double kPi = std::numbers::pi;
constexpr int kMaxTerms = 4;

struct Published {
    double topKm;
    std::array<double, kMaxTerms> gramsPerCc;
    int terms;
};

// The isotropic reference Earth with its ocean, in g/cm^3 of x = r / 6371 km.
constexpr Published kEarth[] = {
    {1221.5, {13.0885, 0, -8.8381}, 3}, {3480, {12.5815, -1.2638, -3.6426, -5.5281}, 4},
    {5701, {7.9565, -6.4761, 5.5283, -3.0807}, 4}, {5771, {5.3197, -1.4836}, 2},
    {5971, {11.2494, -8.0298}, 2}, {6151, {7.1089, -3.8045}, 2},
    {6346.6, {2.6910, 0.6924}, 2}, {6356, {2.900}, 1},
    {6368, {2.600}, 1}, {6371, {1.020}, 1},
};
constexpr int kLayers = sizeof kEarth / sizeof kEarth[0];

constexpr int kMassTerms = kMaxTerms + 3;               // x^3 .. x^(n+2)
constexpr int kPressureTerms = 2 * kMaxTerms + 3;       // x^-1 .. x^(2n+2), the log apart

struct Layer {
    double xa, xb;                        // the layer's ends in x
    double c[kMaxTerms];                  // kg/m^3
    int terms;
    double q[kMassTerms];                 // m(x) = k + 4 pi R^3 sum of q_i x^i
    double k;
    double f[kPressureTerms + 2];         // F(x) = f0 / x + fl log x + sum of f_i x^(i-1), i >= 2
    double fl;
    double pressureAbove;                 // from xb to the surface
    double fb;                            // F(xb)
    // F(xb) - F(x) = (xb - x) [sum of beta_j x^j - f0 / (x xb)] + fl log1p((xb - x) / x): the
    // powers' differences with xb - x taken out, so nothing cancels near the top.
    double beta[kPressureTerms];
};

std::array<Layer, kLayers> layers;

double massPolynomial(const Layer& l, double x) {  // sum of q_i x^i
    double sum = 0.0;
    for (int i = kMassTerms - 1; i >= 0; --i) {
        sum = sum * x + l.q[i];
    }
    return sum * x * x * x;
}

double antiderivative(const Layer& l, double x) {
    double sum = 0.0;
    for (int i = kPressureTerms + 1; i >= 2; --i) {
        sum = sum * x + l.f[i];
    }
    double value = sum * x + (l.f[0] != 0.0 ? l.f[0] / x : 0.0);
    if (l.fl != 0.0) {
        value += l.fl * std::log(x);
    }
    return value;
}

double withinLayer(const Layer& l, double x) {  // F(xb) - F(x)
    double sum = 0.0;
    for (int j = kPressureTerms - 1; j >= 0; --j) {
        sum = sum * x + l.beta[j];
    }
    const double width = l.xb - x;
    double value = width * (sum - (l.f[0] != 0.0 ? l.f[0] / (x * l.xb) : 0.0));
    if (l.fl != 0.0) {
        value += l.fl * std::log1p(width / x);
    }
    return value;
}

void prepare() {
    double below = 0.0;
    double massBelow = 0.0;
    const double r3 = 4.0 * kPi * kRadius * kRadius * kRadius;
    for (int n = 0; n < kLayers; ++n) {
        Layer& l = layers[n];
        l = Layer{};
        l.xa = below;
        l.xb = kEarth[n].topKm * 1000.0 / kRadius;
        l.terms = kEarth[n].terms;
        for (int i = 0; i < l.terms; ++i) {
            l.c[i] = kEarth[n].gramsPerCc[i] * 1000.0;
            l.q[i] = l.c[i] / (i + 3);
        }
        l.k = massBelow - r3 * massPolynomial(l, l.xa);
        // rho m / s^2 ds = (1 / R) [k sum c_j x^(j-2) + 4 pi R^3 sum c_i c_j x^(i+j+1) / (i+3)] dx
        const double perR = 1.0 / kRadius;
        l.f[0] = -l.k * l.c[0] * perR;
        l.fl = l.terms > 1 ? l.k * l.c[1] * perR : 0.0;
        for (int j = 2; j < l.terms; ++j) {
            l.f[j] += l.k * l.c[j] / (j - 1) * perR;
        }
        for (int i = 0; i < l.terms; ++i) {
            for (int j = 0; j < l.terms; ++j) {
                const int power = i + j + 2;  // of x in the antiderivative
                l.f[power + 1] += r3 * l.c[i] * l.c[j] / ((i + 3.0) * power) * perR;
            }
        }
        l.fb = antiderivative(l, l.xb);
        for (int j = kPressureTerms - 1; j >= 0; --j) {
            l.beta[j] = l.f[j + 2] + (j + 1 < kPressureTerms ? l.xb * l.beta[j + 1] : 0.0);
        }
        massBelow = l.k + r3 * massPolynomial(l, l.xb);
        below = l.xb;
    }
    double above = 0.0;
    for (int n = kLayers - 1; n >= 0; --n) {
        Layer& l = layers[n];
        l.pressureAbove = above;
        above += kG * withinLayer(l, l.xa > 0.0 ? l.xa : 0x1p-1000);
    }
}

int layerOf(double x, int hint) {
    while (hint + 1 < kLayers && layers[hint].xb < x) {
        ++hint;
    }
    return hint;
}

struct Point {
    double density, mass, gravity, pressure;
};

Point at(double r, int& hint) {
    const double x = r / kRadius;
    hint = layerOf(x, hint);
    const Layer& l = layers[hint];
    double density = 0.0;
    for (int i = l.terms - 1; i >= 0; --i) {
        density = density * x + l.c[i];
    }
    const double mass = l.k + 4.0 * kPi * kRadius * kRadius * kRadius * massPolynomial(l, x);
    const double gravity = r > 0.0 ? kG * mass / (r * r) : 0.0;
    const double pressure = l.pressureAbove + kG * withinLayer(l, x);
    return {density, mass, gravity, pressure};
}

double gravityOnly(double r, int& hint) {
    const double x = r / kRadius;
    hint = layerOf(x, hint);
    const Layer& l = layers[hint];
    const double mass = l.k + 4.0 * kPi * kRadius * kRadius * kRadius * massPolynomial(l, x);
    return kG * mass / (r * r);
}

double pressureOnly(double r, int& hint) {
    const double x = r / kRadius;
    hint = layerOf(x, hint);
    const Layer& l = layers[hint];
    return l.pressureAbove + kG * withinLayer(l, x);
}

template <class F>
double bestNanosecondsPerPoint(long n, F f) {
    double best = 1e300;
    volatile double sink = 0.0;
    for (int round = 0; round < 20; ++round) {
        const auto start = std::chrono::steady_clock::now();
        double sum = 0.0;
        int hint = 0;
        for (long i = 1; i <= n; ++i) {
            sum += f(kRadius * static_cast<double>(i) / static_cast<double>(n), hint);
        }
        const auto stop = std::chrono::steady_clock::now();
        sink = sink + sum;
        best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count() / static_cast<double>(n));
    }
    return best;
}

void writeCsv(long n) {
    std::vector<char> buffer(1 << 16);
    std::size_t used = 0;
    const auto flush = [&] {
        std::fwrite(buffer.data(), 1, used, stdout);
        used = 0;
    };
    const char header[] = "r_m,density_kg_m3,enclosed_mass_kg,gravity_m_s2,pressure_Pa\n";
    std::memcpy(buffer.data(), header, sizeof header - 1);
    used = sizeof header - 1;
    int hint = 0;
    for (long i = 0; i <= n; ++i) {
        const double r = i == n ? kRadius : kRadius * static_cast<double>(i) / static_cast<double>(n);
        const Point p = at(r, hint);
        const double fields[] = {r, p.density, p.mass, p.gravity, p.pressure};
        if (buffer.size() - used < 160) {
            flush();
        }
        for (int f = 0; f < 5; ++f) {
            char* end = std::to_chars(buffer.data() + used, buffer.data() + buffer.size(), fields[f]).ptr;
            used = static_cast<std::size_t>(end - buffer.data());
            buffer[used++] = f == 4 ? '\n' : ',';
        }
    }
    flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: limit_loop g|P|csv N\n", stderr);
        return 1;
    }
    prepare();
    const std::string what = argv[1];
    const long n = std::strtol(argv[2], nullptr, 10);
    if (n < 1) {
        return 1;
    }
    if (what == "g") {
        std::printf("%.3f\n", bestNanosecondsPerPoint(n, gravityOnly));
    } else if (what == "P") {
        std::printf("%.3f\n", bestNanosecondsPerPoint(n, pressureOnly));
    } else if (what == "csv") {
        writeCsv(n);
    } else {
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
