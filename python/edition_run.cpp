/*
 * Turns a checked table into a run of the core and the core's answer into plain values for Python.
 * The rows are copied in their given order, the core runs the chosen edition, and the result takes
 * one of three forms: a refusal text alone, the full values, or the values reached so far with a
 * failure beside them.
 */
#include "edition_run.hpp"

#include <fmt/format.h>

#include "core/edition.hpp"
#include "layered/output.hpp"

namespace pondera::python {
namespace {

std::string refusalText(const EditionRun& run, const CheckedTable& table) {
    switch (run.refusal) {
    case Refusal::none:
        break;
    case Refusal::radius:
        return fmt::format("radius: it answers bad parameter to {}", shown(table.radius));
    case Refusal::entry:
        return fmt::format("r[{}]: it answers bad parameter", run.refusedEntry);
    case Refusal::emptyTable:
        return "empty table: no line holds a radius and a density";
    case Refusal::tooManyEntries:
        return fmt::format("the table has {} rows; it takes at most {}", table.rows.size(), kTableSize);
    }
    return {};
}

}  // namespace

EditionOutcome runEdition(int edition, const CheckedTable& table, std::span<const double> queries) {
    std::vector<EditionEntry> entries;
    entries.reserve(table.rows.size());
    for (const layered::TableEntry& row : table.rows) {
        entries.push_back({row.radius, row.density});
    }
    // Any number other than 12 selects edition 2.0, so the caller must have checked it.
    const EditionRun run =
        pondera::runEdition(edition == 12 ? Edition::v12 : Edition::v20, table.radius, entries, queries);
    EditionOutcome outcome;
    if (run.refusal != Refusal::none) {
        outcome.refusal = refusalText(run, table);
        return outcome;
    }
    // Copied before the failure is looked at, so that a run that broke off still hands over what
    // it had computed.
    outcome.report = reportedValues(run);
    outcome.accelerations = run.accelerations;
    if (run.failure) {
        const pondera::EditionFailure& f = *run.failure;
        // The texts are copied into strings, so the outcome does not depend on `run`, which ends
        // with this function.
        outcome.failure = EditionFailure{std::string(f.name()),         f.code(),           std::string(layered::stageName(f.stage)),
                                         f.queryRadius,            std::string(f.message()), f.report()};
    }
    return outcome;
}

}  // namespace pondera::python
