#pragma once
// For tests and fuzzers only: everything a run keeps, back to its initial values, so that several
// sessions can run in one process. The programs never reset anything.
#include "console/reader.hpp"
#include "console/writer.hpp"
#include "dialogue/body_model.hpp"
#include "dialogue/table.hpp"

namespace pondera {

void resetDialogue12();
void resetDialogue20();

template <class Model>
void resetSession() {
    bodyModel<Model> = Model{};
    tableLoop = TableLoop{};
    consoleWriter() = ConsoleWriter{};
    consoleReader() = ConsoleReader{};
}

}  // namespace pondera
