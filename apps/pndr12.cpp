// pndr12: gravity of a spherical body of variable density, by direct integration (edition 1.2).
#include "dialogue/dialogue12.hpp"

int main() { pondera::runDialogue12(); }
