#pragma once
// The report that ends a run whose arithmetic failed.

namespace pondera {

enum class FailureKind { InvalidOperation, DivideByZero, Overflow };

[[noreturn]] void reportFailure(FailureKind kind);

}  // namespace pondera
