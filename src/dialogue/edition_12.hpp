#pragma once
// The dialogue of edition 1.2.

namespace pondera {

[[noreturn]] void runEdition12();
// Back to the state of a fresh process, for running several sessions in one.
void resetEdition12();

}  // namespace pondera
