#pragma once
// Entering a density table into the body model: each (r, D) pair checked against the body radius and
// stored in the order typed, then the table put in ascending order of radius with its densities.
// The dialogue's table stage and every other front end enter a table through these alone.
#include <cstdint>

#include "model/body_model.hpp"

namespace pondera {

// Diminishing-gap insertion sort (gap halved each pass) of radii(1..count), moving each order
// element with its radius. Its handling of equal radii is part of the results.
void sortEntries(double* radii, std::int16_t* order, std::int16_t count);

enum class EntryResult { Rejected, Accepted, Full };

// The number of the entry the next accepted pair becomes, 1 to 20.
struct TableCursor {
    std::int16_t nextEntry = 1;
};
inline TableCursor tableCursor;

void startTable(BodyModelCommon& table);
// Rejected for r < 0, r > bodyRadius or D < 0; Full after the twentieth entry.
EntryResult acceptEntry(BodyModelCommon& table, double r, double d);
// False for an empty table; otherwise orders it and fills sortedDensity.
bool finishTable(BodyModelCommon& table);

}  // namespace pondera
