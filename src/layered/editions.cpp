#include "layered/editions.hpp"

#include <fmt/format.h>

#include "core/edition.hpp"

namespace pondera::layered {

EditionResult runEdition(Edition edition, double radius, std::span<const TableEntry> rows, std::span<const double> points) {
    EditionResult result{edition, std::nullopt, {}, {}, std::nullopt};
    // Refused before any copy: a table for the exact body may have millions of rows.
    if (rows.size() > static_cast<std::size_t>(kTableSize)) {
        result.unavailable = fmt::format("the table has {} rows; it takes at most {}", rows.size(), kTableSize);
        return result;
    }
    std::vector<EditionEntry> entries;
    for (const TableEntry& row : rows) {
        entries.push_back({row.radius, row.density});
    }
    const EditionRun run = pondera::runEdition(edition, radius, entries, points);
    if (run.refusal == Refusal::entry) {
        result.unavailable = fmt::format("row {}: it answers bad parameter", run.refusedEntry + 1);
        return result;
    }
    result.summary = reportedValues(run);
    result.accelerations = run.accelerations;
    if (run.failure) {
        const pondera::EditionFailure& failure = *run.failure;
        result.failure = layered::EditionFailure{std::string(failure.message()), failure.code(),
                                                 std::string(stageName(failure.stage)), failure.queryRadius};
    }
    return result;
}

}  // namespace pondera::layered
