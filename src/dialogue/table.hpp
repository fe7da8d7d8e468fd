#pragma once
// The density table stage: instructions, one (r, D) pair per prompt, and the ordering by radius.
// Each operation works on the shared fields of the program's one record; the templates only name
// which record that is.
#include <cstdint>

#include "dialogue/body_model.hpp"
#include "dialogue/state.hpp"

namespace pondera {

// Diminishing-gap insertion sort (gap halved each pass) of radii(1..count), moving each order
// element with its radius. Its handling of equal radii is part of the results.
void sortEntries(double* radii, std::int16_t* order, std::int16_t count);

void writeInstructions();

// The table loop's own values: the holders keep their contents between prompts and tables.
struct TableLoop {
    double radius = 0.0;
    double density = 0.0;
    std::int16_t nextEntry = 1;
};
inline TableLoop tableLoop;

enum class EntryResult { Rejected, Accepted, Full };

void startTable(BodyModelCommon& table);
EntryResult acceptEntry(BodyModelCommon& table, double r, double d);
// False for an empty table; otherwise orders it and fills sortedDensity.
bool finishTable(BodyModelCommon& table);

State runInstructions(BodyModelCommon& table);
State runAskEntry(BodyModelCommon& table);
State runTableEnd(BodyModelCommon& table);

template <class Model>
void startTable() {
    startTable(bodyModel<Model>);
}

template <class Model>
EntryResult acceptEntry(double r, double d) {
    return acceptEntry(bodyModel<Model>, r, d);
}

template <class Model>
bool finishTable() {
    return finishTable(bodyModel<Model>);
}

}  // namespace pondera
