#pragma once
// The body model of a run: the fields both editions share. Each edition's body model adds its own
// selectors and results (body_model_12.hpp, body_model_20.hpp).
#include <array>
#include <cstdint>

namespace pondera {

inline constexpr int kTableSize = 20;
// The gravitational constant of both editions (not today's 6.6743e-11).
inline constexpr double kEditionGravConstant = 6.6372e-11;

struct BodyModelCommon {
    double bodyRadius = 0.0;
    // Entry k of the table is element k - 1.
    std::array<double, kTableSize> tableRadius{};
    std::array<double, kTableSize> sortedDensity{};
    std::array<double, kTableSize> enteredDensity{};
    std::int16_t entryCount = 0;
    double gravConstant = kEditionGravConstant;
    double pi = 3.141592653589793;
    std::array<std::int16_t, kTableSize> entryOrder{};
};

// The one body model of a run, of the program's own edition: every routine reaches it by name.
template <class Model>
inline Model bodyModel{};

}  // namespace pondera
