#pragma once
// The exact answers, and beside them what the editions compute, as text, CSV or JSON, written as
// they come: the summary first, then each point, so that no format holds the points in memory.
#include <optional>
#include <span>
#include <vector>

#include "layered/editions.hpp"
#include "layered/layered_body.hpp"
#include "layered/stream.hpp"

namespace pondera::layered {

enum class Format { text, csv, json };
enum class Units { si, earth };  // earth: km, g/cm^3, GPa and Earth masses in the text

struct ReportStart {
    double gravConstant;
    Summary exact;
    std::vector<EditionResult> editions;  // for --compare: each edition's summary, no points yet
    bool points;                          // whether points follow (--at, --profile)
};

class ReportWriter {
public:
    // Writes the summary, or for CSV with points the column names.
    ReportWriter(Output& out, Format format, Units units, const ReportStart& start);

    // One point, with each edition's gravity there, where it computed one.
    void point(const RadialPoint& exact, std::span<const std::optional<double>> editionGravity);

    // The end, with the editions as they finished (a failure at a point is known only now).
    void finish(std::span<const EditionResult> editions);

private:
    void textSummary();
    void csvSummary();
    void jsonSummary();

    Output& out_;
    Format format_;
    Units units_;
    const ReportStart& start_;
    std::size_t pointsWritten_ = 0;
};

}  // namespace pondera::layered
