#pragma once
// What every session's output must look like, whatever was typed.
#include <string>
#include <vector>

namespace pondera::testing {

// Empty when `output` and `status` form a well-formed run: CR LF line ends only, no infinity or
// not-a-number text, every number field ten characters of the scientific form, and an end that is
// either the stop line (status 0) or a failure report (status 1). Otherwise, what is wrong.
std::string checkSession(const std::string& output, int status);

// A whole session of pndr12 (edition 12) or pndr20 (edition 20) run in this process.
struct SessionResult {
    std::string output;
    int status;
    std::vector<std::string> writes;  // each write call's bytes
};
SessionResult runSession(int edition, const std::string& input);

}  // namespace pondera::testing
