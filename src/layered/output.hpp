#pragma once
// The exact answers, and beside them what the editions compute, as text, CSV or JSON, written as
// they come: the summary first, then each point, so that no format holds the points in memory.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layered/editions.hpp"
#include "layered/layered_body.hpp"
#include "layered/preparation.hpp"
#include "layered/quantities.hpp"
#include "layered/stream.hpp"

namespace pondera::layered {

enum class Format { text, csv, json };
enum class Units { si, earth };  // earth: km, g/cm^3, GPa and Earth masses in the text

struct ReportStart {
    double gravConstant;
    Summary exact;
    std::span<const EditionTrack> editions;  // for --compare: each edition, its points still to come
    bool points;                             // whether points follow (--at, --profile)
};

// The name of a stage as the output writes it: "volume", ..., "surface_gravity", "query".
std::string_view stageName(Stage stage);

// Why an edition shows fewer values than asked for, or nothing when it shows them all.
std::string editionNote(const EditionTrack& edition);

class ReportWriter {
public:
    // Writes the summary, or for CSV with points the column names.
    ReportWriter(Output& out, Format format, Units units, const ReportStart& start);

    // One point, with each edition's gravity there, where it computed one.
    void point(const BodyPoint& exact, std::span<const std::optional<double>> editionGravity);

    // The end, with the editions as they finished (a failure at a point is known only now).
    void finish();

private:
    void textSummary();
    void textErrorStatement();
    void csvSummary();
    void jsonSummary();

    Output& out_;
    Format format_;
    Units units_;
    const ReportStart& start_;
    std::size_t pointsWritten_ = 0;
};

// What a report shows besides the summary.
struct ReportRequest {
    Format format = Format::text;
    Units units = Units::si;
    bool compare = false;         // each edition beside the exact values
    std::vector<double> at;       // points at these radii
    std::optional<long> profile;  // then N + 1 evenly spaced points from 0 to R
};

// The report of a body: the summary, then the points in blocks, each edition beside them.
void writeReport(Output& out, const ReportRequest& request, const PreparedBody& body);

}  // namespace pondera::layered
