#include "edition_run.hpp"

#include <mutex>
#include <string_view>

#include <fmt/format.h>

#include "layered/editions.hpp"

namespace pondera::python {
namespace {

std::string kindOf(int code) {
    switch (code) {
        case 2100: return "divide_by_zero";
        case 2101: return "overflow";
        default: return "invalid_operation";
    }
}

std::mutex editionRecord;  // the editions' one body record

}  // namespace

// Through pondera's runner on the table as text: each value written as the shortest text that
// reads back the same, which the editions' number entry takes.
EditionOutcome runEdition(int edition, const OrderedTable& table, std::span<const double> queries) {
    std::vector<layered::TableRow> rows;
    rows.reserve(table.entries.size());
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        rows.push_back({table.entries[i], shown(table.entries[i].radius), shown(table.entries[i].density),
                        table.given[i]});
    }
    layered::EditionResult result;
    {
        const std::lock_guard<std::mutex> lock(editionRecord);
        result = layered::runEdition(edition, shown(table.radius), rows, queries);
    }
    EditionOutcome outcome{std::nullopt, std::move(result.summary), std::move(result.gravity), std::nullopt};
    if (result.unavailable) {
        // The runner names a refused row by its line: here that is the row's index.
        std::string_view text = *result.unavailable;
        constexpr std::string_view kLine = "line ";
        if (text.starts_with(kLine)) {
            const std::size_t colon = text.find(':');
            outcome.refusal = fmt::format("r[{}]{}", text.substr(kLine.size(), colon - kLine.size()), text.substr(colon));
        } else {
            outcome.refusal = std::string(text);
        }
    }
    if (result.failure) {
        const layered::EditionFailure& f = *result.failure;
        const std::string report = fmt::format("\r\n? Error: {}\r\n  Error Code {}\r\n", f.message, f.code);
        outcome.failure = EditionFailure{kindOf(f.code), f.code, f.stage, f.queryRadius, f.message, report};
    }
    return outcome;
}

}  // namespace pondera::python
