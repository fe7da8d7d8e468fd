#pragma once
#include <cstdint>

#include "model/body_model.hpp"

namespace pondera {

// Edition 1.2 integrates the attraction directly: its integrands are told which quantity to form
// and at which field point.
struct BodyModel12 : BodyModelCommon {
    std::int16_t quantityKind = 0;  // 3 mass shell, 1 potential-energy shell, 2 pressure
    std::int16_t fieldKind = 0;     // 3: axial field at fieldRadius, the only mode
    double fieldRadius = 0.0;
};

}  // namespace pondera
