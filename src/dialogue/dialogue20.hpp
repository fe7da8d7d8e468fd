#pragma once
// The dialogue of edition 2.0: the shared driver bound to this edition's report, queries and quantities.

namespace pondera {

[[noreturn]] void runDialogue20();

}  // namespace pondera
