#pragma once
// The dialogue's state machine, the same for both editions. An edition supplies its body model type,
// its name and banner title, its report, and for the shared query state where the typed radius is
// kept, the divisor of the ratio and its acceleration.
#include <string_view>

#include "console/io.hpp"
#include "console/writer.hpp"
#include "model/body_model.hpp"
#include "dialogue/report_stage.hpp"
#include "dialogue/state.hpp"
#include "dialogue/table_stage.hpp"

namespace pondera {

void writeBanner(std::string_view title, bool warnsOfComputingTime);
State runAskRadius(double& bodyRadius);

template <class Edition>
[[noreturn]] void runDialogue() {
    using Model = typename Edition::Model;
    setProgramName(Edition::kProgramName);
    State state = State::Banner;
    for (;;) {
        switch (state) {
        case State::Banner:
            writeBanner(Edition::kTitle, Edition::kWarnsOfComputingTime);
            state = State::AskRadius;
            break;
        case State::AskRadius:
            state = runAskRadius(bodyModel<Model>.bodyRadius);
            break;
        case State::Instructions:
            state = runInstructions(bodyModel<Model>);
            break;
        case State::AskEntry:
            state = runAskEntry(bodyModel<Model>);
            break;
        case State::TableEnd:
            state = runTableEnd(bodyModel<Model>);
            break;
        case State::Report:
            state = Edition::runReport();
            break;
        case State::AskQuery:
            state = runAskQuery<Edition>();
            break;
        case State::Stopped:
            consoleWriter().stopProgram();
        }
    }
}

}  // namespace pondera
