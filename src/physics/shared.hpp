#pragma once
// The formulas both editions share: the volume and the mass of a thin shell.
#include "model/body_model.hpp"
#include "numeric/density.hpp"

namespace pondera {

// V = ((R^3 * pi) * 4) / 3, the cube formed by multiplication.
template <class Model, class Real>
Real volumeOfBody() {
    const Model& model = bodyModel<Model>;
    const Real r = model.bodyRadius;
    return ((((r * r) * r) * Real(model.pi)) * Real(4.0)) / Real(3.0);
}

// m(s) = (((s * pi) * s) * rho(s)) * 4: the mass of a thin shell per metre of thickness.
template <class Model, class Real>
Real shellMass(Real s) {
    const Real area = (s * Real(bodyModel<Model>.pi)) * s;
    return (area * densityAt<Model>(s)) * Real(4.0);
}

}  // namespace pondera
