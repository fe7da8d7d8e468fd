#pragma once
// The dialogue of edition 1.2: the shared driver bound to this edition's report, queries and quantities.

namespace pondera {

// Edition 1.2 prints each value as soon as it has it (its integrals take long), and keeps them
// for the queries.
struct Report12 {
    double volume = 0.0;
    double mass = 0.0;
    double surfaceAccel = 0.0;
    double energy = 0.0;
    double pressure = 0.0;
};
inline Report12 report12;

[[noreturn]] void runDialogue12();

}  // namespace pondera
