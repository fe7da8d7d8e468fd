// The number reader on arbitrary bytes: one- and two-holder requests until the input ends.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/reader.hpp"
#include "testing/console_capture.hpp"

namespace {

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "reader invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pondera::ConsoleReader;
    // The first byte picks how the input arrives: in chunks of 1 to 256 bytes.
    const std::size_t chunk = size > 0 ? 1 + data[0] : 1;
    pondera::testing::ConsoleCapture capture(std::string(reinterpret_cast<const char*>(data), size), chunk);
    ConsoleReader& reader = pondera::consoleReader();
    reader = ConsoleReader{};
    // Every request reads at least one new line (or finds the input ended), so size + 1 requests
    // reach the end, after which every request fails at once.
    for (std::size_t request = 0; request <= size + 1; ++request) {
        constexpr double kFirst = 1.25;
        constexpr double kSecond = -2.5;
        double first = kFirst;
        double second = kSecond;
        const bool pair = request % 2 == 1;
        const bool ok = pair ? reader.readNumbers(first, second) : reader.readNumbers(first);
        if (ok && !(std::isfinite(first) && std::isfinite(second))) {
            fail("a success left a non-finite holder");
        }
        if (!ok && (pair ? !same(second, kSecond) : !same(first, kFirst))) {
            fail("a failure changed a later holder");
        }
    }
    double holder = 0.0;
    if (reader.readNumbers(holder)) {
        fail("a request consumed nothing");
    }
    return 0;
}
