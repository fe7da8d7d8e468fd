#pragma once
// A whole session of one edition over arbitrary input, checked for its end and its record form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/session_check.hpp"

inline int fuzzSession(pondera::Edition edition, const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const pondera::testing::SessionResult result = pondera::testing::runSession(edition, input);
    const std::string problem = pondera::testing::checkSession(result.output, result.status);
    if (!problem.empty()) {
        std::fprintf(stderr, "edition %s: %s\n", pondera::testing::editionName(edition), problem.c_str());
        std::abort();
    }
    return 0;
}
