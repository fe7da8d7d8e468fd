#pragma once
// The layered Earth of the tests, read from its one copy, docs/layered_earth.txt (lines "r D" and
// comments); PONDERA_LAYERED_EARTH names the file.
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pondera::testing {

inline std::vector<std::pair<double, double>> layeredEarth() {
    std::ifstream file(PONDERA_LAYERED_EARTH);
    std::vector<std::pair<double, double>> rows;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        double radius = 0.0;
        double density = 0.0;
        if (!line.starts_with('#') && fields >> radius >> density) {
            rows.emplace_back(radius, density);
        }
    }
    return rows;
}

}  // namespace pondera::testing
