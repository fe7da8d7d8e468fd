// Whole sessions of edition 1.2.
#include "session_fuzzer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return fuzzSession(12, data, size); }
