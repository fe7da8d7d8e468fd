/*
 * Takes one edition from typed values to results. runEdition turns away a bad radius or too long a
 * table, then holds the lock while compute resets the shared body model, fills its table, runs the
 * five report quantities in order and answers the queries. The first refusal or failure ends the
 * run, and the EditionRun keeps what was reached before it. The remaining functions word a refusal
 * or list the results, scaled for another G if asked.
 */
#include "core/edition.hpp"

#include <cmath>
#include <mutex>

#include "model/body_model_12.hpp"
#include "model/body_model_20.hpp"
#include "model/table.hpp"
#include "numeric/checked.hpp"
#include "physics/edition12.hpp"
#include "physics/edition20.hpp"

namespace pondera {
namespace {

// An edition's quantity operations, in the order its report calls them.
struct QuantityOperations {
    // These take no model argument: they work on the shared body model, which must be filled
    // first. The index is the quantity's place in Stage and in reportField, so the three orders
    // must agree.
    Outcome (*report[5])();
    Outcome (*accelerationAt)(double);
};

constexpr QuantityOperations kEdition12 = {
    {edition12::computeVolume, edition12::computeMass, edition12::computeSurfaceAccel,
     edition12::computePotentialEnergy, edition12::computeCentralPressure},
    edition12::accelerationAt};
constexpr QuantityOperations kEdition20 = {
    {edition20::computeVolume, edition20::computeMass, edition20::computeSurfaceAccel,
     edition20::computePotentialEnergy, edition20::computeCentralPressure},
    edition20::accelerationAt};

// Index 0 is the volume; the radius has no index because runEdition stores it as given.
double& reportField(EditionReport& report, int quantity) {
    double* const fields[] = {&report.volume, &report.mass, &report.surfaceAccel, &report.potentialEnergy,
                              &report.centralPressure};
    return *fields[quantity];
}

// The table stage: false (and the refusal noted) where the dialogue answers "bad parameter".
bool enterTable(BodyModelCommon& model, std::span<const EditionEntry> entries, EditionRun& run) {
    startTable(model);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const EditionEntry& entry = entries[k];
        // The finite check stands first, so acceptEntry never sees a NaN or an infinity.
        if (!std::isfinite(entry.radius) || !std::isfinite(entry.density) ||
            acceptEntry(model, entry.radius, entry.density) == EntryResult::Rejected) {
            run.refusal = Refusal::entry;
            run.refusedEntry = k;
            return false;
        }
    }
    if (!finishTable(model)) {
        run.refusal = Refusal::emptyTable;
        return false;
    }
    return true;
}

template <class Model>
void compute(const QuantityOperations& operations, double radius, std::span<const EditionEntry> entries,
             std::span<const double> queries, EditionRun& run) {
    Model& model = bodyModel<Model>;
    // The model outlives the run, so it is reset to keep the last run's table and results out of
    // this one.
    model = Model{};
    // Has to precede the table stage, which rejects entries against it: with R = 10 an entry at 11
    // is refused.
    model.bodyRadius = radius;
    if (!enterTable(model, entries, run)) {
        return;
    }
    for (int quantity = 0; quantity < 5; ++quantity) {
        const Outcome outcome = operations.report[quantity]();
        if (outcome.failure) {
            run.failure = EditionFailure{*outcome.failure, static_cast<Stage>(quantity), 0.0};
            return;
        }
        reportField(run.report, quantity) = outcome.value;
        // Counts successes only. A failure at potentialEnergy, index 3, leaves 3 here, and the
        // fields after that keep their 0.0.
        run.reportedQuantities = quantity + 1;
    }
    for (const double q : queries) {
        // The two ratios are formed only because they can fail as well: with a surface
        // acceleration of 0 a query stops here even when its own acceleration was computed.
        const QueryAnswer answer = answerQuery(operations.accelerationAt(q), q, run.report.surfaceAccel, radius);
        if (answer.failure) {
            run.failure = EditionFailure{*answer.failure, Stage::query, q};
            return;
        }
        run.accelerations.push_back(answer.acceleration);
    }
}

std::mutex bodyModelInUse;

}  // namespace

std::string refusalReason(const EditionRun& run) {
    switch (run.refusal) {
    case Refusal::none:
        break;
    case Refusal::radius:
        return "it answers bad parameter to R";
    case Refusal::entry:
        // refusedEntry counts from 0, the rows shown to the user from 1.
        return "row " + std::to_string(run.refusedEntry + 1) + ": it answers bad parameter";
    case Refusal::emptyTable:
        return "the table is empty: it asks for R again";
    case Refusal::tooManyEntries:
        return tooManyEntries(run.entryCount);
    }
    return {};
}

std::string tooManyEntries(std::size_t count) {
    return "the table has " + std::to_string(count) + " rows; it takes at most " + std::to_string(kTableSize);
}

std::string_view editionProgram(Edition edition) { return edition == Edition::v12 ? "pndr12" : "pndr20"; }

std::vector<double> reportedValues(const EditionRun& run) {
    const EditionReport& report = run.report;
    // + 0.0: a value that underflowed to -0 is 0, as every front end writes it.
    const double values[] = {report.radius + 0.0,       report.volume + 0.0,          report.mass + 0.0,
                             report.surfaceAccel + 0.0, report.potentialEnergy + 0.0, report.centralPressure + 0.0};
    // The radius plus the quantities reached: with reportedQuantities 3 the range holds four
    // values, radius to surfaceAccel. A refused run gives the radius alone.
    return {values, values + 1 + run.reportedQuantities};
}

namespace {

constexpr std::size_t kFirstScaled = 3;  // the report's surface gravity, then E and P(0)

std::vector<double> scaled(std::vector<double> values, std::size_t first, double gravConstant) {
    // With the edition's own G the values keep their exact bits, since no multiplication takes
    // place.
    if (gravConstant != kEditionGravConstant) {
        const double factor = gravConstant / kEditionGravConstant;
        // A report that stopped before the first scaled value is shorter than `first`, so the loop
        // does nothing.
        for (std::size_t i = first; i < values.size(); ++i) {
            values[i] *= factor;
        }
    }
    return values;
}

}  // namespace

std::vector<double> reportedValues(const EditionRun& run, double gravConstant) {
    return scaled(reportedValues(run), kFirstScaled, gravConstant);
}

std::vector<double> accelerations(const EditionRun& run, double gravConstant) {
    return scaled(run.accelerations, 0, gravConstant);
}

EditionRun runEdition(Edition edition, double radius, std::span<const EditionEntry> entries,
                      std::span<const double> queries) {
    EditionRun run;
    run.edition = edition;
    run.entryCount = entries.size();
    run.report.radius = radius;
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(radius > 0.0) || !std::isfinite(radius)) {
        run.refusal = Refusal::radius;
        return run;
    }
    if (entries.size() > static_cast<std::size_t>(kTableSize)) {
        run.refusal = Refusal::tooManyEntries;
        return run;
    }
    // Held until the run is complete, since every stage reads or writes the shared model; the
    // checks above do not need it.
    const std::lock_guard lock(bodyModelInUse);
    if (edition == Edition::v12) {
        compute<BodyModel12>(kEdition12, radius, entries, queries, run);
    } else {
        compute<BodyModel20>(kEdition20, radius, entries, queries, run);
    }
    return run;
}

}  // namespace pondera
