#pragma once
// The density table stage: instructions, one (r, D) pair per prompt, and the end of the table.
#include "model/body_model.hpp"
#include "model/table.hpp"
#include "dialogue/state.hpp"

namespace pondera {

void writeInstructions();

// The holders of the entry prompt: they keep their contents between prompts and tables.
struct EntryHolders {
    double radius = 0.0;
    double density = 0.0;
};
inline EntryHolders entryHolders;

State runInstructions(BodyModelCommon& table);
State runAskEntry(BodyModelCommon& table);
State runTableEnd(BodyModelCommon& table);

}  // namespace pondera
