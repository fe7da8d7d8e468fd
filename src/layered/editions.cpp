/*
 * Runs one edition over a body: the constructor's run, without radii, settles the report or a
 * refusal, and block() then runs it again for the radii given.
 */
#include "layered/editions.hpp"

namespace pondera::layered {

// The input is held by reference and read again by block(), so it must outlive the track.
EditionTrack::EditionTrack(Edition edition, double radius, const EditionInput& input) : input_(input) {
    run_.edition = edition;
    run_.report.radius = radius;
    if (input.unavailable) {
        unavailable_ = *input.unavailable;
        return;
    }
    run_ = runEdition(edition, radius, input.typed, {});
}

std::optional<std::string> EditionTrack::unavailable() const {
    if (!unavailable_.empty()) {
        return unavailable_;
    }
    if (run_.refusal != Refusal::none) {
        return refusalReason(run_);
    }
    return std::nullopt;
}

std::vector<std::optional<double>> EditionTrack::block(std::span<const double> radii) {
    std::vector<std::optional<double>> accelerations(radii.size());
    if (!running()) {
        return accelerations;
    }
    const EditionRun answer = runEdition(run_.edition, run_.report.radius, input_.typed, radii);
    std::copy(answer.accelerations.begin(), answer.accelerations.end(), accelerations.begin());
    // Only the failure is carried over; once set, running() is false and later blocks hold no
    // values.
    run_.failure = answer.failure;
    return accelerations;
}

}  // namespace pondera::layered
