#pragma once
// The values an edition's computation gives: the report's quantities, and the failure that stops
// it and where. The dialogues keep their report in these; every other front end receives them
// from runEdition (core/edition.hpp).
#include <string>
#include <string_view>

#include <optional>

#include "numeric/checked.hpp"
#include "numeric/failure.hpp"

namespace pondera {

enum class Edition { v12, v20 };

// Where an edition's computation stands: the report's quantities in their order, then the queries.
enum class Stage { volume, mass, surfaceAccel, potentialEnergy, centralPressure, query };

// The failure that stopped an edition, where it arose; `queryRadius` for a failure at a query.
struct EditionFailure {
    FailureKind kind;
    Stage stage;
    double queryRadius;

    int code() const { return failureCode(kind); }
    std::string_view name() const { return failureName(kind); }
    std::string_view message() const { return failureMessage(kind); }
    // The exact bytes the program prints for it.
    std::string report() const { return std::string(FailureReport(kind).text()); }
};

// One (r, D) pair as it is typed at the entry prompt.
struct EditionEntry {
    double radius;
    double density;
};

// A query's answer, A(r), A(r)/A(R) and r/R, from the edition's acceleration: each can fail, and
// the first failure in this order is the one the program reports.
struct QueryAnswer {
    double acceleration = 0.0;
    double ratio = 0.0;
    double radiusRatio = 0.0;
    std::optional<FailureKind> failure;
};

inline QueryAnswer answerQuery(const Outcome& acceleration, double r, double surfaceAccel, double bodyRadius) {
    if (acceleration.failure) {
        return {0.0, 0.0, 0.0, acceleration.failure};
    }
    const Outcome ratio = checkedDivide(acceleration.value, surfaceAccel);
    const Outcome radiusRatio = ratio.failure ? ratio : checkedDivide(r, bodyRadius);
    return {acceleration.value, ratio.value, radiusRatio.value, radiusRatio.failure};
}

// The report's values, in its order.
struct EditionReport {
    double radius = 0.0;
    double volume = 0.0;
    double mass = 0.0;
    double surfaceAccel = 0.0;
    double potentialEnergy = 0.0;
    double centralPressure = 0.0;
};

}  // namespace pondera
