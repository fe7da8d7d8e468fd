"""The exact gravity of a spherical body whose density varies with radius, and what the two
editions of the console calculators (1.2 and 2.0) compute for the same table.

    >>> import pondera
    >>> earth = pondera.Body.from_table([0, 6.371e6], [5519, 5519])
    >>> round(earth.surface_gravity, 6)
    9.8302
    >>> earth.gravity([0, 6.371e6 / 2]).round(6)
    array([0.    , 4.9151])
    >>> pondera.edition20([0], [5519], 6.371e6).mass
    5.97...e+24

SI units throughout: metres, kg/m^3, kg, m/s^2, J, Pa; the constructors take length_unit= and
density_unit= for tables in other units.
"""
import sys as _sys

try:
    import numpy as _numpy  # noqa: F401  the extension's arrays are numpy's
except ImportError as _error:
    raise ImportError(
        f"pondera needs numpy, which this interpreter ({_sys.executable}) cannot import: "
        "install it (pip install numpy, or apt-get install python3-numpy)"
    ) from _error


def _not_built_for() -> str:
    import importlib.machinery
    import pathlib

    here = pathlib.Path(__file__).resolve().parent
    built = sorted(p.name for p in here.glob("_pondera*") if not p.name.endswith((".py", ".pyi")))
    wanted = importlib.machinery.EXTENSION_SUFFIXES[0]
    return (
        f"pondera's extension in {here} is {', '.join(built) or 'missing'}, which is not for this "
        f"interpreter ({_sys.executable}, Python {_sys.version.split()[0]}, which loads _pondera{wanted}): "
        "install pondera with this interpreter (python -m pip install .)"
    )


try:
    from ._pondera import (
        CODATA_G,
        EDITION_G,
        G,
        MODELS,
        Body,
        EditionError,
        EditionResult,
        Failure,
        __version__,
        edition12,
        edition20,
    )
except ModuleNotFoundError as _error:
    if _error.name != f"{__name__}._pondera":
        raise
    raise ImportError(_not_built_for()) from None
from . import _pondera

__all__ = ["Body", "CODATA_G", "EDITION_G", "EditionError", "EditionResult", "Failure", "G", "MODELS", "edition12", "edition20"]
if hasattr(_pondera, "fit"):  # built with GMP
    from ._pondera import fit, two_layer

    __all__ += ["fit", "two_layer"]

# The public names are pondera's, wherever they are defined: reprs, help and pickles say so.
for _name in __all__:
    _value = globals()[_name]
    if isinstance(_value, type) or callable(_value):
        try:
            _value.__module__ = __name__
        except (AttributeError, TypeError):
            pass
del _name, _value


def _restore_body(description: dict) -> "Body":  # type: ignore[type-arg]
    """A body from the description it pickles as."""
    return Body._from_description(description)
