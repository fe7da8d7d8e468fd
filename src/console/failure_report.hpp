#pragma once
// The report that ends a run whose arithmetic failed.
#include "numeric/checked.hpp"
#include "numeric/failure.hpp"

namespace pondera {

// Writes the failure report and ends the run with status 1.
[[noreturn]] void reportFailure(FailureKind kind);

// The value of a computation; a failure ends the run with its report instead.
inline double valueOrReport(const Outcome& outcome) {
    if (outcome.failure) [[unlikely]] {
        reportFailure(*outcome.failure);
    }
    return outcome.value;
}

}  // namespace pondera
