#pragma once
// Everything a run keeps, back to its initial values, so that several sessions can run in one
// process. The programs never reset anything.
#include "console/reader.hpp"
#include "console/writer.hpp"
#include "dialogue/dialogue12.hpp"
#include "dialogue/dialogue20.hpp"
#include "dialogue/table_stage.hpp"
#include "model/body_model_12.hpp"
#include "model/body_model_20.hpp"
#include "model/table.hpp"

namespace pondera::testing {

template <class Model>
void resetSession() {
    bodyModel<Model> = Model{};
    entryHolders = EntryHolders{};
    tableCursor = TableCursor{};
    consoleWriter() = ConsoleWriter{};
    consoleReader() = ConsoleReader{};
}

inline void resetDialogue12() {
    report12 = EditionReport{};
    resetSession<BodyModel12>();
}

inline void resetDialogue20() {
    report20 = Report20{};
    resetSession<BodyModel20>();
}

}  // namespace pondera::testing
