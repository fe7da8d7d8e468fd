#pragma once
// The dialogue of edition 2.0.

namespace pondera {

[[noreturn]] void runEdition20();
// Back to the state of a fresh process, for running several sessions in one.
void resetEdition20();

}  // namespace pondera
