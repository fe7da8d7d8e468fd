"""The whole public API as a typed program uses it: `mypy --strict` must accept it (CI runs it)."""
import os
import pathlib
import pickle
from typing import Optional

import numpy as np
import numpy.typing as npt

import pondera


def use(table: pathlib.Path) -> None:
    version: str = pondera.__version__
    constants: tuple[float, float, float] = (pondera.G, pondera.CODATA_G, pondera.EDITION_G)
    models: dict[str, str] = pondera.MODELS
    bodies = [
        pondera.Body.from_table([0, 3480, 3480, 6371], [13, 9.9, 5.5, 3.3], length_unit="km", density_unit="g/cm3"),
        pondera.Body.from_table(np.array([0.0, 6.371e6]), np.array([5519.0, 5519.0]), 6.371e6, G=pondera.CODATA_G),
        pondera.Body.from_file(table, length_unit="m", density_unit="kg/m3"),
        pondera.Body.from_file(os.fsencode(table), 6.371e6),
        pondera.Body.model("prem"),
        pondera.Body.from_layers([3.48e6, 6.371e6], [[13000.0], [5500.0, -1000.0]], scale=6.371e6, G=pondera.G),
    ]
    for body in bodies:
        quantities: list[float] = [
            body.radius, body.volume, body.mass, body.mean_density, body.surface_gravity,
            body.potential_energy, body.central_pressure, body.moment_of_inertia, body.moment_of_inertia_factor,
            body.G,
        ]
        at_a_point: float = body.gravity(1e6) + body.density(np.float32(1e6)) + body.pressure(2) + body.enclosed_mass(1.0)
        radii: npt.NDArray[np.float64] = np.linspace(0.0, body.radius, 5)
        profile: npt.NDArray[np.float64] = body.gravity(radii) + body.density([0.0, 1.0, 2.0, 3.0, 4.0])
        profile += body.enclosed_mass(radii) + body.pressure(radii) + body.potential(radii) + body.potential(0.0)
        summary: dict[str, Optional[float]] = body.summary()
        same: bool = pickle.loads(pickle.dumps(body)).summary() == summary
        print(version, constants, models, quantities, at_a_point, profile, same)
    r, density = bodies[0].edition_table()
    for result in (pondera.edition12(r, density, 6.371e6), pondera.edition20(r / 1000, density, 6371, length_unit="km")):
        edition: int = result.edition
        values: list[Optional[float]] = [
            result.radius, result.volume, result.mass, result.mean_density, result.surface_gravity,
            result.potential_energy, result.central_pressure,
        ]
        g: float = result.G
        try:
            answers: npt.NDArray[np.float64] = result.gravity([1e6, 2e6]) + result.gravity(3e6)
        except pondera.EditionError as error:
            failure: pondera.Failure = error.failure
            where: Optional[float] = failure.r
            print(failure.kind, failure.code, failure.stage, failure.message, failure.report, where)
        else:
            print(edition, values, g, answers)
        if result.failure is not None:
            print(result.failure.report)
    if hasattr(pondera, "fit"):  # a build with GMP
        bounds: dict[str, object] = pondera.fit(6.371e6, 5.972e24, 0.3307, bound="rho(0)")
        layers: dict[str, object] = pondera.two_layer(6.371e6, 5.972e24, 0.3307, rho_mantle=4000)
        print(bounds, layers)


if __name__ == "__main__":
    import sys

    use(pathlib.Path(sys.argv[1]))
