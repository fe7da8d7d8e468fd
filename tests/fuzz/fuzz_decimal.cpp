// Number entry (the full reading and the one-pass one of plain decimals) and the scientific form
// against an independent oracle in GNU MPFR and GMP: the same rules (18 significant digits, a
// 64-bit rounding then a double rounding; the nudged 16-digit truncation rounded half up to four
// digits), computed with arbitrary-precision arithmetic.
#include <gmp.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "decimal/conversion.hpp"
#include "decimal/scientific.hpp"

namespace {

// Takes bytes from the fuzzer's input, zeros once it runs out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t next() { return position_ < size_ ? data_[position_++] : 0; }
    std::uint64_t next64() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value = value << 8 | next();
        }
        return value;
    }
    bool empty() const { return position_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

[[noreturn]] void mismatch(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A number in the typed form: sign, digits with an optional point, an optional exponent in one of
// its spellings. Returns the text; `digits`, `pointAt` and `exponent` describe its value.
struct TypedNumber {
    std::string text;
    bool negative = false;
    std::string digits;  // mantissa digits, point removed
    long pointAt = 0;    // digits before the point
    long exponent = 0;
};

TypedNumber makeNumber(Bytes& bytes) {
    TypedNumber number;
    const std::uint8_t shape = bytes.next();
    number.negative = (shape & 1) != 0;
    if (number.negative) {
        number.text += '-';
    } else if (shape & 2) {
        number.text += '+';
    }
    const std::size_t length = 1 + bytes.next() % 40 + ((shape & 4) ? bytes.next() * 2 : 0);
    const std::size_t zeros = (shape & 8) ? bytes.next() % 30 : 0;  // leading zeros
    for (std::size_t i = 0; i < length; ++i) {
        number.digits += i < zeros ? '0' : static_cast<char>('0' + bytes.next() % 10);
    }
    number.pointAt = static_cast<long>(length);
    std::string mantissa = number.digits;
    if (shape & 16) {
        number.pointAt = bytes.next() % (length + 1);
        mantissa.insert(static_cast<std::size_t>(number.pointAt), ".");
    }
    number.text += mantissa;
    if (shape & 32) {
        number.exponent = static_cast<std::int16_t>(bytes.next() << 8 | bytes.next()) % 1200;
        static const char* const kLetters[] = {"E", "e", "D", "d"};
        if (number.exponent < 0 && (shape & 64)) {
            number.text += std::to_string(number.exponent);  // the letter left out: 1.5-3
        } else {
            number.text += kLetters[bytes.next() % 4];
            if (number.exponent >= 0 && (shape & 128)) {
                number.text += '+';
            }
            number.text += std::to_string(number.exponent);
        }
    }
    return number;
}

// The value that the typed number must read as, or nothing where it must fail.
std::optional<double> expectedValue(const TypedNumber& number) {
    const std::size_t first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return number.negative ? -0.0 : 0.0;
    }
    const std::string significant = number.digits.substr(first, 18);
    const long power = number.pointAt - static_cast<long>(first) - static_cast<long>(significant.size()) + number.exponent;
    mpfr_t value;
    mpfr_t largest;
    mpfr_init2(value, 64);
    mpfr_init2(largest, 53);
    mpfr_set_str(value, (significant + "e" + std::to_string(power)).c_str(), 10, MPFR_RNDN);
    mpfr_set_d(largest, DBL_MAX, MPFR_RNDN);
    std::optional<double> result;
    if (mpfr_cmpabs(value, largest) < 0) {
        const double magnitude = mpfr_get_d(value, MPFR_RNDN);
        result = number.negative ? -magnitude : magnitude;
    }
    mpfr_clear(value);
    mpfr_clear(largest);
    return result;
}

void checkConversion(Bytes& bytes) {
    const TypedNumber number = makeNumber(bytes);
    const std::optional<double> got = pondera::convertNumber(number.text);
    const std::optional<double> expected = expectedValue(number);
    if (got.has_value() != expected.has_value() || (got && !sameBits(*got, *expected))) {
        char line[160];
        std::snprintf(line, sizeof line, " read as %a, expected %a (nothing: %d %d)", got.value_or(0.0),
                      expected.value_or(0.0), !got, !expected);
        mismatch("conversion of |" + number.text + "|" + line);
    }
    // The one-pass reading of plain decimals gives the same value or leaves the number to it.
    if (const std::optional<double> plain = pondera::convertPlainNumber(number.text);
        plain && !(expected && sameBits(*plain, *expected))) {
        mismatch("plain reading of |" + number.text + "|");
    }
}

// The scientific form computed with exact rationals.
std::string expectedField(double x) {
    if (x == 0.0) {
        return "  .000D+00";
    }
    mpq_t a;
    mpq_t scale;
    mpq_t nudge;
    mpz_t truncated;
    mpq_inits(a, scale, nudge, nullptr);
    mpz_init(truncated);
    mpq_set_d(a, std::fabs(x));
    // e with 10^(e-1) <= a < 10^e, starting from an estimate.
    long e = static_cast<long>(std::floor(std::log10(std::fabs(x)))) + 1;
    const auto setPowerOfTen = [&](long power) {
        mpz_ui_pow_ui(mpq_numref(scale), 10, static_cast<unsigned long>(power < 0 ? -power : power));
        mpz_set_ui(mpq_denref(scale), 1);
        if (power < 0) {
            mpq_inv(scale, scale);
        }
    };
    for (;;) {
        setPowerOfTen(e);
        if (mpq_cmp(a, scale) >= 0) {
            ++e;
            continue;
        }
        setPowerOfTen(e - 1);
        if (mpq_cmp(a, scale) < 0) {
            --e;
            continue;
        }
        break;
    }
    mpq_t f;
    mpq_init(f);
    setPowerOfTen(e);
    mpq_div(f, a, scale);
    mpz_set_ui(mpq_numref(nudge), 922);
    mpz_ui_pow_ui(mpq_denref(nudge), 2, 64);
    mpq_t limit;
    mpq_init(limit);
    mpq_set_ui(limit, 1, 1);
    mpq_sub(limit, limit, nudge);
    if (mpq_cmp(f, limit) >= 0) {
        ++e;
        mpq_set_ui(scale, 1, 10);
        mpq_mul(f, f, scale);
    }
    mpq_add(f, f, nudge);
    setPowerOfTen(16);
    mpq_mul(f, f, scale);
    mpz_fdiv_q(truncated, mpq_numref(f), mpq_denref(f));
    const std::uint64_t digits16 = mpz_get_ui(truncated);
    mpq_clears(a, scale, nudge, f, limit, nullptr);
    mpz_clear(truncated);

    std::uint64_t first4 = digits16 / 1000000000000ULL;
    if ((digits16 / 100000000000ULL) % 10 >= 5) {
        ++first4;
    }
    if (first4 == 10000) {
        first4 = 1000;
        ++e;
    }
    const long printed = e - 1;
    char exponent[8];
    if (printed >= -99 && printed <= 99) {
        std::snprintf(exponent, sizeof exponent, "D%c%02ld", printed < 0 ? '-' : '+', std::labs(printed));
    } else {
        std::snprintf(exponent, sizeof exponent, "%c%03ld", printed < 0 ? '-' : '+', std::labs(printed));
    }
    char field[32];
    std::snprintf(field, sizeof field, "%s%c.%03d%s", x < 0 ? "-" : "", static_cast<char>('0' + first4 / 1000),
                  static_cast<int>(first4 % 1000), exponent);
    std::string text = field;
    return std::string(10 - text.size(), ' ') + text;
}

// A double from the input: a bit pattern, a few ulps from a short decimal, or an extreme.
double makeDouble(Bytes& bytes) {
    const std::uint8_t kind = bytes.next() % 4;
    double x = 0.0;
    if (kind == 0) {
        const std::uint64_t bits = bytes.next64();
        std::memcpy(&x, &bits, sizeof x);
    } else if (kind == 1 || kind == 2) {
        char text[40];
        static const std::uint64_t kDigitLimits[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000};
        const std::uint64_t limit = kDigitLimits[bytes.next() % std::size(kDigitLimits)];  // around four digits
        const int power = static_cast<int>(bytes.next() << 8 | bytes.next()) % 640 - 330;
        std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(bytes.next64() % limit), power);
        x = std::strtod(text, nullptr);
        for (int steps = static_cast<std::int8_t>(bytes.next()) % 4; steps != 0; steps += steps < 0 ? 1 : -1) {
            x = std::nextafter(x, steps < 0 ? 0.0 : HUGE_VAL);
        }
    } else {
        static const double kExtremes[] = {DBL_MAX, DBL_MIN, 0x0.0000000000001p-1022, 0x0.fffffffffffffp-1022, 1e-99,
                                           1e100, 9.9995e-100, 9.99949999999999e99, 0.99999999999999994, 1.0};
        x = kExtremes[bytes.next() % std::size(kExtremes)];
    }
    return (bytes.next() & 1) ? -x : x;
}

void checkRendering(Bytes& bytes) {
    const double x = makeDouble(bytes);
    if (!std::isfinite(x)) {
        return;  // never rendered: a failure report comes first
    }
    const pondera::ScientificField field = pondera::formatScientific(x);
    const std::string got(field.data(), field.size());
    const std::string expected = expectedField(x);
    if (got != expected) {
        char value[40];
        std::snprintf(value, sizeof value, "%a", x);
        mismatch(std::string("rendering of ") + value + ": |" + got + "|, expected |" + expected + "|");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    do {
        if (bytes.next() & 1) {
            checkConversion(bytes);
        } else {
            checkRendering(bytes);
        }
    } while (!bytes.empty());
    return 0;
}
