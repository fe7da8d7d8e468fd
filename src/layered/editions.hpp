#pragma once
// The two editions beside an exact body: what they are given, and each one's run through the
// body's points, block by block, as the core's result.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/edition.hpp"
#include "layered/layered_body.hpp"

namespace pondera::layered {

// What the editions are given: the rows as typed (or a model's sampling), or why they get none.
struct EditionInput {
    std::vector<TableEntry> typed;
    std::optional<std::string> unavailable;
    bool sampled = false;  // typed is sampledTable's, not the model itself
};

// The editions in the order every front end shows them.
inline constexpr Edition kEditions[] = {Edition::v12, Edition::v20};

// One edition through a body: its report first, then its acceleration at each block of points as
// they come, until it stops. Points are not kept: a profile may have millions.
class EditionTrack {
public:
    EditionTrack(Edition edition, double radius, const EditionInput& input);

    // A(r) at each radius, as far as the edition gets; nothing from the point where it stops.
    std::vector<std::optional<double>> block(std::span<const double> radii);

    Edition edition() const { return run_.edition; }
    // The core's run: the report, and the failure that stopped it (at a point, too).
    const EditionRun& run() const { return run_; }
    // Why it computes nothing, or nothing when it computes.
    std::optional<std::string> unavailable() const;
    // Whether it is to compute more.
    bool running() const { return unavailable_.empty() && run_.refusal == Refusal::none && !run_.failure; }

private:
    const EditionInput& input_;
    std::string unavailable_;
    EditionRun run_;
};

}  // namespace pondera::layered
