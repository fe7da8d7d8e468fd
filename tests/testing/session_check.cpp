/*
 * Runs whole dialogues in-process and judges what they print. `runSession` resets the chosen
 * edition's state, runs its dialogue under a `ConsoleCapture` and returns copies of the output,
 * status and writes. `checkSession` takes such an output and status and returns the first problem
 * it meets, testing line ends, then infinity or not-a-number text, then number fields, then the
 * ending.
 */
#include "testing/session_check.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "dialogue/dialogue12.hpp"
#include "dialogue/dialogue20.hpp"
#include "numeric/failure.hpp"
#include "testing/session_reset.hpp"
#include "testing/console_capture.hpp"

namespace pondera::testing {
namespace {

constexpr std::string_view kStopLine = "Stop - Program terminated.\r\n";
// Status 1 is accepted only with one of these texts at the end, so another failure kind must be
// added here to pass.
constexpr FailureReport kFailureReports[] = {FailureReport(FailureKind::InvalidOperation),
                                             FailureReport(FailureKind::DivideByZero),
                                             FailureReport(FailureKind::Overflow)};

bool endsWith(std::string_view text, std::string_view tail) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "  .000D+00", " d.dddD+dd", "-d.dddD-dd", " d.ddd+ddd", "-d.ddd-ddd".
bool isScientificField(std::string_view f) {
    if (f.size() != 10) {
        return false;
    }
    // Zero needs its own case: the general form below demands a digit from 1 to 9 before the
    // point.
    if (f == "  .000D+00") {
        return true;
    }
    if ((f[0] != ' ' && f[0] != '-') || f[1] < '1' || f[1] > '9' || f[2] != '.') {
        return false;
    }
    if (!isDigit(f[3]) || !isDigit(f[4]) || !isDigit(f[5])) {
        return false;
    }
    // The width stays ten, so dropping the D makes room for a third exponent digit: " 1.234D+05"
    // has its sign at 7 and two digits after it, " 1.234+123" its sign at 6 and three.
    const std::size_t sign = f[6] == 'D' ? 7 : 6;
    if (f[sign] != '+' && f[sign] != '-') {
        return false;
    }
    for (std::size_t i = sign + 1; i < f.size(); ++i) {
        if (!isDigit(f[i])) {
            return false;
        }
    }
    return true;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    // The rest after the last CR LF is a line too, empty when the text ends with one.
    lines.push_back(text.substr(start));
    return lines;
}

// The number fields of a report or query line, each right after its label.
std::string checkNumberFields(std::string_view line) {
    static constexpr std::string_view kLineLabels[] = {"R=", "V=", "M=", "A=", "E=", "P=", "  A(r)=", "  A(r)/A(R)="};
    for (std::string_view label : kLineLabels) {
        if (line.substr(0, label.size()) != label) {
            continue;
        }
        // A line cut short yields fewer than ten characters here and fails on size.
        if (!isScientificField(line.substr(label.size(), 10))) {
            return "bad number field in line [" + std::string(line) + "]";
        }
        if (label == "  A(r)/A(R)=") {
            // The label is 12 characters and its field 10, so "  r/R=" must start at 22, its own
            // field at 28, and the line must end at 38. A missing "  r/R=" gives npos, which fails
            // the first comparison before `at + 6` is used.
            const std::size_t at = line.find("  r/R=");
            if (at != label.size() + 10 || !isScientificField(line.substr(at + 6)) || line.size() != at + 16) {
                return "bad r/R field in line [" + std::string(line) + "]";
            }
        }
    }
    return "";
}

}  // namespace

std::string checkSession(const std::string& output, int status) {
    for (std::size_t i = 0; i < output.size(); ++i) {
        const bool strayCr = output[i] == '\r' && (i + 1 == output.size() || output[i + 1] != '\n');
        const bool strayLf = output[i] == '\n' && (i == 0 || output[i - 1] != '\r');
        if (strayCr || strayLf) {
            return "a line end that is not CR LF at byte " + std::to_string(i);
        }
    }
    std::string lower = output;
    // Taking `unsigned char` matters: `std::tolower` is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos) {
        return "infinity or not-a-number text";
    }
    for (std::string_view line : splitLines(output)) {
        if (std::string problem = checkNumberFields(line); !problem.empty()) {
            return problem;
        }
    }
    if (status == 0) {
        return endsWith(output, kStopLine) ? "" : "status 0 without the stop line at the end";
    }
    if (status == 1) {
        for (const FailureReport& failure : kFailureReports) {
            const std::string_view report = failure.text();
            // The report may be the very last text or be followed by one CR LF.
            if (endsWith(output, report) || endsWith(output, std::string(report) + "\r\n")) {
                return "";
            }
        }
        return "status 1 without a failure report at the end";
    }
    // Reached for any status but 0 and 1, including the -1 `runToEnd` gives when the dialogue
    // returns without calling the exit hook.
    return "the session did not end (status " + std::to_string(status) + ")";
}

const char* editionName(Edition edition) { return edition == Edition::v12 ? "1.2" : "2.0"; }

SessionResult runSession(Edition edition, const std::string& input) {
    if (edition == Edition::v12) {
        resetDialogue12();
    } else {
        resetDialogue20();
    }
    ConsoleCapture capture(input);
    const int status = runToEnd([edition] {
        if (edition == Edition::v12) {
            runDialogue12();
        } else {
            runDialogue20();
        }
    });
    return {capture.output(), status, capture.writes()};
}

}  // namespace pondera::testing
