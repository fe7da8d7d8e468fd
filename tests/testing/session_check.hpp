#pragma once
// What every session's output must look like, whatever was typed.
#include <string>
#include <vector>

#include "core/edition.hpp"

namespace pondera::testing {

// Empty when `output` and `status` form a well-formed run: CR LF line ends only, no infinity or
// not-a-number text, every number field ten characters of the scientific form, and an end that is
// either the stop line (status 0) or a failure report (status 1). Otherwise, what is wrong.
std::string checkSession(const std::string& output, int status);

// A whole session of pndr12 or pndr20 run in this process.
struct SessionResult {
    std::string output;
    int status;
    std::vector<std::string> writes;  // each write call's bytes
};
SessionResult runSession(Edition edition, const std::string& input);

// "1.2" or "2.0", for messages.
const char* editionName(Edition edition);

}  // namespace pondera::testing
