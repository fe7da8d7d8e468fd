#pragma once
// The dialogue of edition 2.0: the shared driver bound to this edition's report, queries and quantities.

namespace pondera {

// Edition 2.0 keeps M and A(R) in the body model; its report keeps the rest, and the radius typed at
// the query prompt, which this edition holds outside the body model.
struct Report20 {
    double volume = 0.0;
    double potentialEnergy = 0.0;
    double centralPressure = 0.0;
    double queryRadius = 0.0;
};
inline Report20 report20;

[[noreturn]] void runDialogue20();

}  // namespace pondera
