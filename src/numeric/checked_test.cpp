#include "numeric/checked.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "console/writer.hpp"
#include "testing/console_capture.hpp"

namespace pondera {
namespace {

using testing::ConsoleCapture;
using testing::runToEnd;

// The report's message line, or "" when the computation finished.
std::string failureOf(double (*run)()) {
    ConsoleCapture capture("");
    const int status = runToEnd([&] { run(); });
    if (status == -1) {
        return "";
    }
    EXPECT_EQ(status, 1);
    const std::string& out = capture.output();
    const auto start = out.find("? Error: ");
    return out.substr(start + 9, out.find("\r\n", start) - start - 9);
}

// volatile keeps the compiler from folding the arithmetic away.
volatile double zero = 0.0;
volatile double huge = DBL_MAX;
volatile double one = 1.0;

TEST(Guarded, ReportsTheFirstFailureInEvaluationOrder) {
    const struct {
        const char* name;
        double (*run)();
        const char* expected;
    } cases[] = {
        {"finite", [] { return guarded([]<class R>() { return toDouble(R(one) / R(3.0)); }); }, ""},
        {"0/0", [] { return guarded([]<class R>() { return toDouble(R(zero) / R(zero)); }); }, "REAL Indefinite (uninitialized or previous error)"},
        {"1/0", [] { return guarded([]<class R>() { return toDouble(R(one) / R(zero)); }); }, "REAL divide by zero "},
        {"overflow", [] { return guarded([]<class R>() { return toDouble(R(huge) * R(2.0)); }); }, "REAL math overflow "},
        // Overflow first, then inf - inf: a trap would have stopped at the overflow.
        {"overflow then invalid", [] {
             return guarded([]<class R>() {
                 const R big = R(huge) * R(2.0);
                 return toDouble(big - big);
             });
         }, "REAL math overflow "},
        // Invalid first, then a division by zero.
        {"invalid then divide", [] {
             return guarded([]<class R>() {
                 const R bad = R(zero) / R(zero);
                 const R inf = R(one) / R(zero);
                 return toDouble(bad + inf);
             });
         }, "REAL Indefinite (uninitialized or previous error)"},
        // Masked overflow: 1 / inf is 0, but the overflow still ends the run.
        {"masked overflow", [] { return guarded([]<class R>() { return toDouble(R(one) / (R(huge) * R(huge))); }); }, "REAL math overflow "},
        // Underflow and inexact results are not failures.
        {"underflow", [] { return guarded([]<class R>() { return toDouble(R(DBL_MIN) * R(DBL_MIN)); }); }, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(c.run), c.expected) << c.name;
    }
}

TEST(Guarded, ReportOwesALineEndOnlyAfterACompleteRecord) {
    ConsoleCapture capture("");
    consoleWriter().putText(" M= x");
    consoleWriter().finish();
    EXPECT_EQ(runToEnd([] { guardedDivide(zero, zero); }), 1);
    EXPECT_EQ(capture.output(),
              "M= x\r\n? Error: REAL Indefinite (uninitialized or previous error)\r\n  Error Code 2136\r\n\r\n");
}

}  // namespace
}  // namespace pondera
