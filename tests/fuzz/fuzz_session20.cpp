// Whole sessions of edition 2.0.
#include "session_fuzzer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return fuzzSession(pondera::Edition::v20, data, size); }
