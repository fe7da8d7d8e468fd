#pragma once
// Everything a run keeps, back to its initial values.
#include "console/reader.hpp"
#include "console/writer.hpp"
#include "dialogue/body_model.hpp"
#include "dialogue/table.hpp"

namespace pondera {

template <class Model>
void resetSession() {
    bodyModel<Model> = Model{};
    tableLoop = TableLoop{};
    consoleWriter() = ConsoleWriter{};
    consoleReader() = ConsoleReader{};
}

}  // namespace pondera
