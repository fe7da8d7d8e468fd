#pragma once
// The dialogue's state machine, the same for both editions. An edition supplies its record type,
// its banner title and its report and query stage.
#include <string_view>

#include "console/io.hpp"
#include "console/writer.hpp"
#include "dialogue/body_model.hpp"
#include "dialogue/state.hpp"
#include "dialogue/table.hpp"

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
            state = Edition::runAskQuery();
            break;
        case State::Stopped:
            consoleWriter().stopProgram();
        }
    }
}

}  // namespace pondera
