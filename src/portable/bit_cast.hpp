#pragma once
// The bits of a value as another type of the same size. std::bit_cast where the standard library
// has it; otherwise the compiler's builtin that it is made of (constexpr too), or, failing both, a
// copy of the bytes.
#include <cstring>
#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#define PONDERA_BIT_CAST_STD 1
#elif defined(__has_builtin)
#if __has_builtin(__builtin_bit_cast)
#define PONDERA_BIT_CAST_BUILTIN 1
#endif
#endif

namespace pondera {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
             std::is_trivially_copyable_v<From>)
constexpr To bitCast(const From& from) noexcept {
#if defined(PONDERA_BIT_CAST_STD)
    return std::bit_cast<To>(from);
#elif defined(PONDERA_BIT_CAST_BUILTIN)
    return __builtin_bit_cast(To, from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

}  // namespace pondera
