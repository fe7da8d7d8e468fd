#pragma once
// The three arithmetic failures that end an edition's computation, as values: what each is
// called and its code, and the report text the programs print for it.
#include <cstddef>
#include <string_view>

namespace pondera {

enum class FailureKind { InvalidOperation, DivideByZero, Overflow };

// The message as the report writes it; two of them end in a blank, which is written.
constexpr std::string_view failureMessage(FailureKind kind) {
    switch (kind) {
    case FailureKind::InvalidOperation:
        return "REAL Indefinite (uninitialized or previous error)";
    case FailureKind::DivideByZero:
        return "REAL divide by zero ";
    case FailureKind::Overflow:
        return "REAL math overflow ";
    }
    return {};
}

// The kind as a name: "invalid_operation", "divide_by_zero", "overflow".
constexpr std::string_view failureName(FailureKind kind) {
    switch (kind) {
    case FailureKind::InvalidOperation:
        return "invalid_operation";
    case FailureKind::DivideByZero:
        return "divide_by_zero";
    case FailureKind::Overflow:
        return "overflow";
    }
    return {};
}

constexpr int failureCode(FailureKind kind) {
    switch (kind) {
    case FailureKind::InvalidOperation:
        return 2136;
    case FailureKind::DivideByZero:
        return 2100;
    case FailureKind::Overflow:
        return 2101;
    }
    return 0;
}

// The report's three lines, each ending in CR LF: an empty one, "? Error: " and the message, then
// "  Error Code" and the code right-justified in five characters. Built in place: the programs
// allocate nothing.
class FailureReport {
public:
    constexpr explicit FailureReport(FailureKind kind) {
        append("\r\n? Error: ");
        append(failureMessage(kind));
        append("\r\n  Error Code ");
        int code = failureCode(kind);  // four digits: one blank pads it to five
        for (int divisor = 1000; divisor > 0; divisor /= 10) {
            bytes_[size_++] = static_cast<char>('0' + code / divisor);
            code %= divisor;
        }
        append("\r\n");
    }

    constexpr std::string_view text() const { return {bytes_, size_}; }

private:
    constexpr void append(std::string_view piece) {
        for (const char c : piece) {
            bytes_[size_++] = c;
        }
    }

    char bytes_[96] = {};
    std::size_t size_ = 0;
};

}  // namespace pondera
