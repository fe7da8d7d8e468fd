#pragma once
// The density table stage: instructions, one (r, D) pair per prompt, and the ordering by radius.
#include <cstdint>

#include "console/reader.hpp"
#include "console/writer.hpp"
#include "dialogue/body_model.hpp"
#include "dialogue/state.hpp"

namespace pondera {

// Diminishing-gap insertion sort (gap halved each pass) of radii(1..count), moving each order
// element with its radius. Its handling of equal radii is part of the results.
void sortEntries(double* radii, std::int16_t* order, std::int16_t count);

void writeInstructions();
void writeBadParameter();

// The table loop's own values: the holders keep their contents between prompts and tables.
struct TableLoop {
    double radius = 0.0;
    double density = 0.0;
    std::int16_t nextEntry = 1;
};
inline TableLoop tableLoop;

enum class EntryResult { Rejected, Accepted, Full };

template <class Model>
void startTable() {
    bodyModel<Model>.entryCount = 0;
    tableLoop.nextEntry = 1;
}

template <class Model>
EntryResult acceptEntry(double r, double d) {
    BodyTable& table = bodyModel<Model>;
    if (r < 0.0 || r > table.bodyRadius || d < 0.0) {
        return EntryResult::Rejected;
    }
    const std::int16_t k = tableLoop.nextEntry;
    table.entryCount = k;
    table.entryOrder[k - 1] = k;
    table.tableRadius[k - 1] = r;
    table.enteredDensity[k - 1] = d;
    tableLoop.nextEntry = static_cast<std::int16_t>(k + 1);
    return tableLoop.nextEntry > kTableSize ? EntryResult::Full : EntryResult::Accepted;
}

// False for an empty table; otherwise orders it and fills sortedDensity.
template <class Model>
bool finishTable() {
    BodyTable& table = bodyModel<Model>;
    const std::int16_t n = table.entryCount;
    if (n == 0) {
        return false;
    }
    if (n >= 2) {
        sortEntries(table.tableRadius.data(), table.entryOrder.data(), n);
    }
    for (int i = 0; i < n; ++i) {
        table.sortedDensity[i] = table.enteredDensity[table.entryOrder[i] - 1];
    }
    return true;
}

template <class Model>
State runInstructions() {
    writeInstructions();
    startTable<Model>();
    return State::AskEntry;
}

template <class Model>
State runAskEntry() {
    ConsoleWriter& writer = consoleWriter();
    writer.putText(" (NO after last entry or to change R) enter r,D ");
    writer.finishOpen();
    if (!consoleReader().readNumbers(tableLoop.radius, tableLoop.density)) {
        return State::TableEnd;
    }
    switch (acceptEntry<Model>(tableLoop.radius, tableLoop.density)) {
    case EntryResult::Rejected:
        writeBadParameter();
        return State::Instructions;
    case EntryResult::Full:
        return State::TableEnd;
    case EntryResult::Accepted:
        break;
    }
    return State::AskEntry;
}

template <class Model>
State runTableEnd() {
    return finishTable<Model>() ? State::Report : State::AskRadius;
}

}  // namespace pondera
