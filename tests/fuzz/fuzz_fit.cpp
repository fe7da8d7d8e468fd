// pondera fit's request and answer on arbitrary bytes: lines are the radius, the mean density, k,
// the shells (at most 24 here, to keep each run short), rho-min, rho-max, a fixed layer, a bound
// and the layers; an empty line leaves that option out. Nothing may crash or be undefined.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fit/fit_report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += static_cast<char>(data[i]);
        }
    }
    lines.resize(9);
    pondera::fit::FitTexts texts;
    texts.radius = lines[0];
    texts.meanDensity = lines[1];
    texts.moi = lines[2];
    if (!lines[3].empty()) {
        texts.shells = std::to_string(static_cast<unsigned char>(lines[3][0]) % 24 + 1);
    }
    texts.monotone = lines[3].size() > 1;
    const auto optional = [](const std::string& line) { return line.empty() ? std::nullopt : std::optional(line); };
    texts.rhoMin = optional(lines[4]);
    texts.rhoMax = optional(lines[5]);
    if (!lines[6].empty()) {
        texts.fixed.push_back(lines[6]);
    }
    texts.bounds.push_back(lines[7]);
    texts.layers = optional(lines[8]);
    const auto request = pondera::fit::parseFitRequest(texts);
    if (const auto* fit = std::get_if<pondera::fit::FitRequest>(&request)) {
        (void)pondera::fit::fitText(*fit);
    }
    return 0;
}
