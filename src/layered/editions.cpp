#include "layered/editions.hpp"

#include <fmt/format.h>

#include "core/edition.hpp"
#include "decimal/conversion.hpp"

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

EditionResult runEdition(int edition, const std::string& radiusText, std::span<const TableRow> rows,
                         std::span<const double> points) {
    EditionResult result{edition, std::nullopt, {}, {}, std::nullopt};
    const std::optional<double> radius = convertNumber(radiusText);
    if (!radius || !(*radius > 0.0)) {
        result.unavailable = fmt::format("its number entry does not take R = '{}'", quoted(radiusText));
        return result;
    }
    if (rows.size() > static_cast<std::size_t>(kTableSize)) {
        result.unavailable = fmt::format("the table has {} rows; it takes at most {}", rows.size(), kTableSize);
        return result;
    }
    // Each row through the edition's own number entry.
    std::vector<EditionEntry> entries;
    for (const TableRow& row : rows) {
        const std::optional<double> r = convertNumber(row.radiusText);
        const std::optional<double> d = convertNumber(row.densityText);
        if (!r || !d) {
            result.unavailable = fmt::format("line {}: its number entry does not take '{}'", row.line,
                                             quoted(!r ? row.radiusText : row.densityText));
            return result;
        }
        entries.push_back({*r, *d});
    }
    const EditionRun run = pondera::runEdition(edition == 12 ? Edition::v12 : Edition::v20, *radius, entries, points);
    if (run.refusal == Refusal::entry) {
        result.unavailable = fmt::format("line {}: it answers bad parameter", rows[run.refusedEntry].line);
        return result;
    }
    result.summary = summaryOf(run);
    result.gravity = run.accelerations;
    if (run.failure) {
        const pondera::EditionFailure& failure = *run.failure;
        result.failure = layered::EditionFailure{std::string(failure.message()), failure.code(),
                                                 std::string(stageName(failure.stage)), failure.queryRadius};
    }
    return result;
}

}  // namespace pondera::layered
