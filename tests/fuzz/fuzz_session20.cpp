// Whole sessions of edition 2.0.
#include "session_fuzzer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return fuzzSession(20, data, size); }
