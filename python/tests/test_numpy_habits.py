"""What numpy users expect of the module: NaN, dtypes, units, signatures, pickles, constructors."""
import copy
import inspect
import math
import os
import pathlib
import pickle
import re
import shutil
import subprocess
import sys
import warnings

import numpy as np
import pytest

import pondera

EARTH = pondera.Body.from_table([0, 3.48e6, 3.48e6, 6.371e6], [13000, 9900, 5500, 3300])
POINT_FUNCTIONS = ["density", "enclosed_mass", "gravity", "pressure"]


@pytest.mark.parametrize("name", POINT_FUNCTIONS)
def test_nan_gives_nan_and_leaves_the_other_points_alone(name):
    function = getattr(EARTH, name)
    given = np.array([[1e6, math.nan], [math.nan, 5e6]])
    out = function(given)
    assert out.shape == given.shape and np.isnan(out[0, 1]) and np.isnan(out[1, 0])
    assert (out[0, 0], out[1, 1]) == (function(1e6), function(5e6))
    assert math.isnan(function(math.nan)) and math.isnan(function(np.float32("nan")))


def test_an_edition_answers_nan_with_nan():
    result = pondera.edition20([0, 6.371e6], [5519, 5519], 6.371e6)
    out = result.gravity([1e6, math.nan, 2e6])
    assert np.isnan(out[1]) and out[[0, 2]].tolist() == [result.gravity(1e6), result.gravity(2e6)]
    assert math.isnan(result.gravity(math.nan))


@pytest.mark.parametrize("dtype", [np.float16, np.float32, np.float64, np.longdouble, ">f4", "<f8", ">f8"])
def test_every_float_dtype_is_taken(dtype):
    radii = np.array([0, 1e3, 2.5e4, 6e4], dtype=dtype)  # within float16
    exact = radii.astype(np.float64)
    assert EARTH.gravity(radii).tolist() == EARTH.gravity(exact).tolist()
    body = pondera.Body.from_table(np.array([0, 6e4], dtype=dtype), np.array([5500, 3000], dtype=dtype))
    assert body.mass == pondera.Body.from_table([0.0, float(np.array(6e4, dtype=dtype))], [5500, 3000]).mass


KM_TABLE = ([0, 3480, 3480, 6371], [13, 9.9, 5.5, 3.3])
SI_TABLE = ([0, 3.48e6, 3.48e6, 6.371e6], [13000, 9900, 5500, 3300])


def test_the_units_are_those_of_the_command_line(tmp_path):
    si = pondera.Body.from_table(*SI_TABLE)
    assert pondera.Body.from_table(*KM_TABLE, length_unit="km", density_unit="g/cm3").summary() == si.summary()
    kilometres = pondera.Body.from_table(SI_TABLE[0], KM_TABLE[1], 6371e3, density_unit="g/cm3")
    assert kilometres.summary() == si.summary()
    table = tmp_path / "km.txt"
    table.write_text("".join(f"{r} {d}\n" for r, d in zip(*KM_TABLE)))
    from_file = pondera.Body.from_file(table, 6371, length_unit="km", density_unit="g/cm3")
    assert from_file.summary() == si.summary()
    assert [a.tolist() for a in from_file.edition_table()] == [a.tolist() for a in si.edition_table()]
    layers = pondera.Body.from_layers([3480, 6371], [[13], [5.5, -1]], length_unit="km", density_unit="g/cm3")
    assert layers.summary() == pondera.Body.from_layers([3.48e6, 6.371e6], [[13000], [5500, -1000]]).summary()
    for edition in (pondera.edition12, pondera.edition20):
        assert edition(*KM_TABLE, 6371, length_unit="km", density_unit="g/cm3").mass == edition(*SI_TABLE, 6.371e6).mass


@pytest.mark.parametrize(
    "call,exception,message",
    [
        (lambda: pondera.Body.from_table([0, 1], [1, 1], length_unit="mi"), ValueError,
         "length_unit: must be 'm' or 'km', not 'mi'"),
        (lambda: pondera.Body.from_table([0, 1], [1, 1], density_unit=1000), TypeError,
         "density_unit: must be a str, not int"),
        (lambda: pondera.Body.from_table([0, 1], [1e306, 1], density_unit="g/cm3"), ValueError,
         "a value beyond the range of a double in m or kg/m^3"),
        (lambda: pondera.Body.from_layers([1e306], [[1]], length_unit="km"), ValueError,
         "a value beyond the range of a double in m or kg/m^3"),
        (lambda: pondera.Body.model("prem", length_unit="km"), ValueError, "a model gives its own"),
        (lambda: pondera.Body.from_file(pondera_source("share/pondera/prem.json"), density_unit="g/cm3"), ValueError,
         "prem.json: radius=, length_unit= and density_unit= are for a two-column table; a model gives its own"),
        (lambda: pondera.edition20([0, 1], [1e306, 1], 1, density_unit="g/cm3"), ValueError,
         "a value beyond the range of a double"),
    ],
)
def test_a_unit_refused(call, exception, message):
    with pytest.raises(exception, match=re.escape(message)):
        call()


def pondera_source(path):
    from conftest import SOURCE

    return SOURCE / path


@pytest.mark.parametrize(
    "made",
    [
        lambda: pondera.Body(),
        lambda: pondera.Body([0], [1]),
        lambda: pondera.Body.__new__(pondera.Body),
        lambda: pondera.EditionResult.__new__(pondera.EditionResult),
        lambda: pondera.Failure.__new__(pondera.Failure),
        lambda: type("Mine", (pondera.Body,), {})(),
    ],
)
def test_no_object_is_made_unbuilt(made):
    with pytest.raises(TypeError, match="cannot be made directly: "):
        made()
    with pytest.raises(TypeError, match=re.escape("use Body.from_table, Body.from_file, Body.model or Body.from_layers")):
        pondera.Body()


def bodies(tmp_path):
    table = tmp_path / "t.txt"
    table.write_text("6.371e6 3300\n3.48e6 5500\n3.48e6 9900\n0 13000\n")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return [
            EARTH,
            pondera.Body.from_table([4, 2, 2, 2, 0], [6, 5, 4, 3, 1], G=pondera.CODATA_G),  # taken otherwise than typed
            pondera.Body.from_table(range(30), [1] * 30),  # too long for the editions
            pondera.Body.from_file(table),
            pondera.Body.model("prem"),
            pondera.Body.from_layers([1, 2], [[3, -1], [2]], scale=3),
        ]


def same_body(a, b):
    assert a.summary() == b.summary() and repr(a) == repr(b)
    radii = np.linspace(0, a.radius * 1.1, 101)
    assert a.gravity(radii).tolist() == b.gravity(radii).tolist()
    assert a.pressure(radii).tolist() == b.pressure(radii).tolist()
    try:
        expected = [column.tolist() for column in a.edition_table()]
    except ValueError as error:
        with pytest.raises(ValueError, match=re.escape(str(error))):
            b.edition_table()
    else:
        assert [column.tolist() for column in b.edition_table()] == expected


def test_a_body_pickles_as_what_it_is_made_of(tmp_path):
    for body in bodies(tmp_path):
        for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
            same_body(body, pickle.loads(pickle.dumps(body, protocol)))
        same_body(body, copy.deepcopy(body))
    description = EARTH.__reduce__()[1][0]
    assert description["r"].tolist() == SI_TABLE[0] and description["G"] == pondera.G


@pytest.mark.parametrize(
    "description,message",
    [
        ({"r": [0, 2, 1], "density": [1, 1, 1], "radius": 2, "G": pondera.G, "edition_table": "none"},
         "in ascending order"),
        ({"r": [0], "density": [-1], "radius": 1, "G": pondera.G, "edition_table": "none"}, "negative density"),
        ({"r": [0], "density": [1], "radius": 1, "G": 0, "edition_table": "none"}, "G: must be a positive number"),
        ({"r": [0], "density": [1], "radius": 1, "G": pondera.G}, "without 'edition_table'"),
        ({"tops": [2, 1], "coefficients": [[1], [1]], "scale": 2, "radius": 1, "G": pondera.G}, "the tops must rise"),
    ],
)
def test_a_description_is_checked_as_the_constructors_check(description, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        pondera._restore_body(description)


SIGNATURES = [
    (pondera.Body.from_table, "(r, density, radius=None, *, length_unit='m', density_unit='kg/m3', G=6.6743e-11)"),
    (pondera.Body.from_file, "(path, radius=None, *, length_unit='m', density_unit='kg/m3', G=6.6743e-11)"),
    (pondera.Body.model, "(name, *, length_unit='m', density_unit='kg/m3', G=6.6743e-11)"),
    (pondera.Body.from_layers, "(tops, coefficients, scale=None, *, length_unit='m', density_unit='kg/m3', G=6.6743e-11)"),
    (EARTH.gravity, "(r)"),
    (pondera.EditionResult.gravity, "(self, q)"),
    (pondera.edition12, "(r, density, radius, *, length_unit='m', density_unit='kg/m3', G=None)"),
    (pondera.edition20, "(r, density, radius, *, length_unit='m', density_unit='kg/m3', G=None)"),
]


def test_inspect_sees_every_parameter():
    for function, expected in SIGNATURES:
        assert str(inspect.signature(function)) == expected
    for name in POINT_FUNCTIONS + ["edition_table", "summary"]:
        inspect.signature(getattr(pondera.Body, name))
    for name in ("fit", "two_layer"):  # a build with GMP
        if hasattr(pondera, name):
            assert "radius, mass=None, moi=None" in str(inspect.signature(getattr(pondera, name)))
    for function, signature in SIGNATURES[:4] + SIGNATURES[6:]:  # and each takes the keywords it names
        parameters = inspect.signature(function).parameters.values()
        keywords = {p.name for p in parameters if p.kind is inspect.Parameter.KEYWORD_ONLY}
        assert keywords == {"length_unit", "density_unit", "G"}, signature


def test_the_version_is_the_projects():
    from conftest import SOURCE

    project = re.search(r"project\(pondera VERSION ([0-9.]+)", (SOURCE / "CMakeLists.txt").read_text())
    assert pondera.__version__ == project.group(1)


def imported(code, where, **environment):
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60, check=False,
                          cwd=where, env={**os.environ, **environment})
    return done.returncode, done.stderr


def test_an_interpreter_without_numpy_is_told_so(tmp_path):
    status, error = imported("import sys; sys.modules['numpy'] = None; import pondera", tmp_path)
    assert status != 0 and "ImportError: pondera needs numpy, which this interpreter" in error


def test_an_interpreter_the_extension_is_not_for_is_told_so(tmp_path):
    package = pathlib.Path(pondera.__file__).parent
    copy_of = tmp_path / "pondera"
    shutil.copytree(package, copy_of, ignore=shutil.ignore_patterns("bin", "__pycache__"))
    for extension in copy_of.glob("_pondera.*"):
        extension.rename(copy_of / "_pondera.cpython-399-other.so")
    status, error = imported("import pondera", tmp_path, PYTHONPATH=str(tmp_path))
    assert status != 0 and "_pondera.cpython-399-other.so, which is not for this interpreter" in error
