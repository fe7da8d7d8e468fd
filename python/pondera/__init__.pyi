"""The exact gravity of a spherical body whose density varies with radius, and what the two
editions of the console calculators (1.2 and 2.0) compute for the same table. SI units."""
import os
from typing import Any, Literal, Optional, Sequence, Union, overload

import numpy as np
import numpy.typing as npt

G: float
"""Today's gravitational constant (CODATA 2018), 6.67430e-11 m^3/(kg s^2): the default of the exact body."""
CODATA_G: float
"""The CODATA 2018 value, 6.67430e-11 m^3/(kg s^2)."""
EDITION_G: float
"""The editions' own gravitational constant, 6.6372e-11 m^3/(kg s^2), with which they compute."""
MODELS: dict[str, str]
"""The models built in, each name with what it is."""

__version__: str

_Numbers = Union[npt.ArrayLike, Sequence[float]]
_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
# A number gives a float; an array (0-dimensional too) or a sequence an array of its shape.
_Scalar = Union[float, int, np.floating[Any], np.integer[Any]]
_Array = Union[npt.NDArray[Any], Sequence[Any]]
_LengthUnit = Literal["m", "km"]
_DensityUnit = Literal["kg/m3", "g/cm3"]

class Failure:
    """Why an edition stopped: the failure report the program prints."""

    @property
    def kind(self) -> Literal["invalid_operation", "divide_by_zero", "overflow"]: ...
    @property
    def code(self) -> int:
        """The report's error code: 2136, 2100 or 2101."""
    @property
    def stage(self) -> Literal[
        "volume", "mass", "surface_gravity", "potential_energy", "central_pressure", "query"
    ]:
        """What the edition was computing when it stopped."""
    @property
    def r(self) -> Optional[float]:
        """The query radius, for a failure at a query; else None."""
    @property
    def message(self) -> str:
        """The report's message, trailing blanks kept."""
    @property
    def report(self) -> str:
        """The exact text the program prints."""

class EditionError(ArithmeticError):
    """An edition stopped with its failure report."""

    failure: Failure

class Body:
    """A spherical body whose density is linear in r between table radii (or polynomial in layers),
    and its exact gravity."""

    @staticmethod
    def from_table(
        r: _Numbers,
        density: _Numbers,
        radius: Optional[float] = None,
        *,
        length_unit: _LengthUnit = "m",
        density_unit: _DensityUnit = "kg/m3",
        G: float = ...,
    ) -> Body:
        """The body of a density table: density[i] kg/m^3 at radius r[i] m, linear between; a radius
        given twice is a density jump."""
    @staticmethod
    def from_file(
        path: _Path,
        radius: Optional[float] = None,
        *,
        length_unit: _LengthUnit = "m",
        density_unit: _DensityUnit = "kg/m3",
        G: float = ...,
    ) -> Body:
        """The body of a file the command line reads."""
    @staticmethod
    def model(
        name: str, *, length_unit: _LengthUnit = "m", density_unit: _DensityUnit = "kg/m3", G: float = ...
    ) -> Body:
        """A built-in model by name, such as "prem"."""
    @staticmethod
    def from_layers(
        tops: _Numbers,
        coefficients: Sequence[Sequence[float]],
        scale: Optional[float] = None,
        *,
        length_unit: _LengthUnit = "m",
        density_unit: _DensityUnit = "kg/m3",
        G: float = ...,
    ) -> Body:
        """A body of polynomial layers, SI."""
    @property
    def radius(self) -> float:
        """Outside radius R, m."""
    @property
    def volume(self) -> float:
        """Volume, m^3."""
    @property
    def mass(self) -> float:
        """Mass, kg."""
    @property
    def mean_density(self) -> float:
        """Mass over volume, kg/m^3."""
    @property
    def surface_gravity(self) -> float:
        """g(R), m/s^2."""
    @property
    def potential_energy(self) -> float:
        """Gravitational potential energy, J (negative)."""
    @property
    def central_pressure(self) -> float:
        """P(0), Pa."""
    @property
    def moment_of_inertia_factor(self) -> float:
        """I / (M R^2); NaN for a body without mass."""
    @property
    def moment_of_inertia(self) -> float:
        """I, kg m^2: the moment of inertia about an axis through the centre."""
    @property
    def G(self) -> float:
        """The gravitational constant the body was made with."""
    @overload
    def density(self, r: _Scalar) -> float: ...
    @overload
    def density(self, r: _Array) -> npt.NDArray[np.float64]: ...
    @overload
    def enclosed_mass(self, r: _Scalar) -> float: ...
    @overload
    def enclosed_mass(self, r: _Array) -> npt.NDArray[np.float64]: ...
    @overload
    def gravity(self, r: _Scalar) -> float: ...
    @overload
    def gravity(self, r: _Array) -> npt.NDArray[np.float64]: ...
    @overload
    def pressure(self, r: _Scalar) -> float: ...
    @overload
    def pressure(self, r: _Array) -> npt.NDArray[np.float64]: ...
    @overload
    def potential(self, r: _Scalar) -> float: ...
    @overload
    def potential(self, r: _Array) -> npt.NDArray[np.float64]: ...
    def edition_table(self) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]:
        """The (r, density) table pondera gives the editions for this body."""
    def summary(self) -> dict[str, Optional[float]]:
        """The body's quantities as `pondera --format json` gives them."""
    def figure(self, omega: float, gm: Optional[float] = None, order: int = 1) -> dict[str, Optional[float]]:
        """The hydrostatic figure (order 2 adds j4), keyed as `pondera figure --format json`."""
    def love_numbers(
        self, degree: int = 2, kind: Literal["tidal", "load"] = "tidal", ocean: Literal["crust", "fluid", "as-is"] = "crust"
    ) -> dict[str, Union[str, int, Optional[float]]]:
        """The static elastic Love numbers, keyed as `pondera love --format json`."""

class EditionResult:
    """What an edition computes for a table, as far as it got."""

    @property
    def edition(self) -> Literal[12, 20]: ...
    @property
    def radius(self) -> Optional[float]: ...
    @property
    def volume(self) -> Optional[float]: ...
    @property
    def mass(self) -> Optional[float]: ...
    @property
    def mean_density(self) -> Optional[float]: ...
    @property
    def surface_gravity(self) -> Optional[float]: ...
    @property
    def potential_energy(self) -> Optional[float]: ...
    @property
    def central_pressure(self) -> Optional[float]: ...
    @property
    def failure(self) -> Optional[Failure]: ...
    @property
    def G(self) -> float: ...
    @overload
    def gravity(self, q: _Scalar) -> float: ...
    @overload
    def gravity(self, q: _Array) -> npt.NDArray[np.float64]: ...

def edition20(
    r: _Numbers,
    density: _Numbers,
    radius: float,
    *,
    length_unit: _LengthUnit = "m",
    density_unit: _DensityUnit = "kg/m3",
    G: Optional[float] = None,
) -> EditionResult:
    """What edition 2.0 computes for the table (at most 20 rows)."""

def edition12(
    r: _Numbers,
    density: _Numbers,
    radius: float,
    *,
    length_unit: _LengthUnit = "m",
    density_unit: _DensityUnit = "kg/m3",
    G: Optional[float] = None,
) -> EditionResult:
    """What edition 1.2 computes for the table (at most 20 rows)."""

_Decimal = Union[float, int, str]

def fit(
    radius: _Decimal,
    mass: Optional[_Decimal] = None,
    moi: Union[_Decimal, tuple[_Decimal, _Decimal], None] = None,
    constraints: Optional[dict[str, object]] = None,
    bound: str = "rho(0)",
    *,
    mean_density: Optional[_Decimal] = None,
) -> dict[str, object]:
    """The least and greatest value of the bound over every density profile that fits the radius,
    the mass (or mean_density) and the moment of inertia factor, proven in exact arithmetic, with
    both extreme models and the certificates (the keys of pondera fit's JSON). Only in a build with
    GMP."""

def two_layer(
    radius: _Decimal,
    mass: Optional[_Decimal] = None,
    moi: Optional[_Decimal] = None,
    *,
    rho_mantle: Optional[_Decimal] = None,
    core_radius: Optional[_Decimal] = None,
    crust: Optional[tuple[_Decimal, _Decimal]] = None,
    mean_density: Optional[_Decimal] = None,
) -> dict[str, object]:
    """The uniform core and mantle (under a crust, if given) that fit the data, from the mantle's
    density or the core's radius. Only in a build with GMP."""
