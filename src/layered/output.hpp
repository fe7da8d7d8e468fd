#pragma once
// The exact answers, and beside them what the editions compute, as text, CSV or JSON.
#include <ostream>
#include <vector>

#include "layered/editions.hpp"
#include "layered/layered_body.hpp"

namespace pondera::layered {

struct Report {
    double gravConstant;
    Summary exact;
    std::vector<RadialPoint> points;      // for --at and --profile
    std::vector<EditionResult> editions;  // for --compare
};

void writeText(std::ostream& out, const Report& report);
void writeCsv(std::ostream& out, const Report& report);
void writeJson(std::ostream& out, const Report& report);

}  // namespace pondera::layered
