#include "layered/editions.hpp"

#include <fmt/format.h>

#include "core/edition.hpp"

namespace pondera::layered {
namespace {

// The report's values in its order, as far as the edition got.
std::vector<double> summaryOf(const EditionRun& run) {
    const EditionReport& report = run.report;
    const double values[] = {report.volume, report.mass, report.surfaceAccel, report.potentialEnergy,
                             report.centralPressure};
    std::vector<double> summary{report.radius};
    summary.insert(summary.end(), values, values + run.reportedQuantities);
    return summary;
}

}  // namespace

EditionResult runEdition(Edition edition, double radius, std::span<const TableEntry> rows, std::span<const double> points) {
    EditionResult result{edition, std::nullopt, {}, {}, std::nullopt};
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
    result.summary = summaryOf(run);
    result.accelerations = run.accelerations;
    if (run.failure) {
        const pondera::EditionFailure& failure = *run.failure;
        result.failure = layered::EditionFailure{std::string(failure.message()), failure.code(),
                                                 std::string(stageName(failure.stage)), failure.queryRadius};
    }
    return result;
}

}  // namespace pondera::layered
