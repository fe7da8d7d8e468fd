#pragma once
// The dialogue of edition 1.2: the shared driver bound to this edition's report, queries and quantities.
#include "core/edition_report.hpp"

namespace pondera {

// Edition 1.2 prints each value as soon as it has it (its integrals take long), and keeps them
// for the queries.
inline EditionReport report12;

[[noreturn]] void runDialogue12();

}  // namespace pondera
