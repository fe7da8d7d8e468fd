#pragma once
// The dialogue of edition 1.2: the shared driver bound to this edition's report, queries and quantities.

namespace pondera {

[[noreturn]] void runDialogue12();

}  // namespace pondera
