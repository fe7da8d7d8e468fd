// pondera's table and model files on arbitrary bytes: read, ordered, the exact body and its
// points, and both editions on it where they take it. A first byte from 1 to 3 forces a model
// format; otherwise the content tells it. Nothing may crash; every summary of a body whose values are
// finite doubles must be computed (the moment-of-inertia factor of a body with mass).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "layered/editions.hpp"
#include "layered/layered_body.hpp"
#include "layered/model_file.hpp"
#include "layered/table_text.hpp"

using namespace pondera::layered;

namespace {

void expectInRangeComputed(const Summary& summary, double radius, double densest) {
    // Far inside the range of a double: the values must be numbers.
    if (radius > 1e-30 && radius < 1e30 && densest < 1e30 && densest > 0.0 &&
        !(std::isfinite(summary.mass) && std::isfinite(summary.potentialEnergy) &&
          std::isfinite(summary.centralPressure) &&
          (summary.mass == 0.0 || std::isfinite(summary.momentOfInertiaFactor)))) {
        std::fprintf(stderr, "a body in range gave a value that is not a number\n");
        std::abort();
    }
}

void fuzzModel(std::string_view text, InputFormat format) {
    LineReader in(text);
    const auto read = readModel(in, format);
    if (!std::holds_alternative<Model>(read)) {
        return;
    }
    const Model& model = std::get<Model>(read);
    const LayeredBody body = bodyOf(model, pondera::kEditionGravConstant);
    const Summary summary = body.summary();
    for (double r : {0.0, model.radius * 0.5, model.radius, model.radius * 2.0}) {
        body.at(r);
    }
    double densest = 0.0;
    for (const TableEntry& row : model.rows) {
        densest = std::fmax(densest, row.density);
    }
    if (!model.rows.empty()) {
        expectInRangeComputed(summary, model.radius, densest);
    }
    const auto table = editionTable(model, 20);
    if (const auto* rows = std::get_if<std::vector<TableEntry>>(&table)) {
        const EditionInput input{*rows, std::nullopt};
        EditionTrack track(pondera::Edition::v20, model.radius, input);
        track.block(std::vector<double>{model.radius * 0.5});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto formats = inputFormats();  // the first byte 1, 2, ... forces the format of that entry
    if (!text.empty() && text[0] >= 1 && static_cast<std::size_t>(text[0]) < formats.size() &&
        formats[static_cast<std::size_t>(text[0])].read != nullptr) {
        fuzzModel(text.substr(1), formats[static_cast<std::size_t>(text[0])].format);
        return 0;
    }
    if (const InputFormat format = detectFormat(text); format != InputFormat::table) {
        fuzzModel(text, format);
        return 0;
    }
    LineReader in(text);
    auto read = readTable(in, std::nullopt);
    if (!std::holds_alternative<Table>(read)) {
        return 0;
    }
    Table table = std::get<Table>(std::move(read));
    double radius = 0.0;
    for (const TableEntry& row : table.rows) {
        radius = std::fmax(radius, row.radius);
    }
    if (!(radius > 0.0)) {
        return 0;
    }
    const std::vector<TableEntry> typed = table.rows.size() <= 20 ? table.rows : std::vector<TableEntry>{};
    const OrderedTable ordered = orderTable(std::move(table));
    double densest = 0.0;
    for (const TableEntry& row : ordered.rows) {
        densest = std::fmax(densest, row.density);
    }
    const LayeredBody body(ordered.rows, radius, pondera::kEditionGravConstant);
    const Summary summary = body.summary();
    const std::vector<double> points = {0.0, radius * 0.5, radius, radius * 2.0};
    for (double r : points) {
        body.at(r);
    }
    expectInRangeComputed(summary, radius, densest);
    if (!typed.empty()) {
        const EditionInput input{typed, std::nullopt};
        for (const pondera::Edition edition : kEditions) {
            EditionTrack(edition, radius, input).block(points);
        }
    }
    return 0;
}
