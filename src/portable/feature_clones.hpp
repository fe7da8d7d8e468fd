#pragma once
// PONDERA_ALSO_FOR("avx2") before a hot function: where the compiler and the system can choose a
// function's machine code when the program starts (GCC on x86-64 Linux), a second build of it for
// processors with that feature, taken where the processor has it. Both builds do the same IEEE
// operations in the same order (contraction into fused multiply-adds stays off; std::fma is exact
// in both), so the bits are the same; only the speed differs.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define PONDERA_ALSO_FOR(feature) __attribute__((target_clones(feature, "default")))
#endif
#endif
#ifndef PONDERA_ALSO_FOR
#define PONDERA_ALSO_FOR(feature)
#endif
