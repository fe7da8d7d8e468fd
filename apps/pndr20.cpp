// pndr20: gravity of a spherical body of variable density, by the shell theorem (edition 2.0).
#include "dialogue/dialogue20.hpp"

int main() { pondera::runDialogue20(); }
