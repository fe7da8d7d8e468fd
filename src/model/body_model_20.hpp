#pragma once
#include <cstdint>

#include "model/body_model.hpp"

namespace pondera {

// Edition 2.0 uses the shell theorem: its integrands need the body's mass and surface acceleration.
struct BodyModel20 : BodyModelCommon {
    std::int16_t quantityKind = 0;  // 1 potential energy, 2 pressure
    double bodyMass = 0.0;
    double surfaceAccel = 0.0;
};

}  // namespace pondera
