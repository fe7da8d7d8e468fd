"""The module's own behaviour: the shapes of the point functions, bad input, threads, help."""
import ast
import concurrent.futures
import contextlib
import math
import pathlib
import random
import re
import subprocess
import sys
import warnings

import numpy as np
import pytest

import pondera

EARTH = pondera.Body.from_table([0, 3.48e6, 3.48e6, 6.371e6], [13000, 9900, 5500, 3300])
RADII = np.linspace(0, 1.2 * EARTH.radius, 12)
POINT_FUNCTIONS = ["density", "enclosed_mass", "gravity", "pressure"]


@pytest.mark.parametrize("name", POINT_FUNCTIONS)
@pytest.mark.parametrize(
    "given",
    [
        RADII,
        RADII.reshape(3, 4),
        RADII.reshape(2, 3, 2)[:, ::2, :],  # not contiguous
        RADII[::-1],  # negative strides
        RADII.astype(np.float32),
        RADII.astype(np.int64),
        RADII.astype(np.uint32),
        RADII.astype(">f8"),  # not the machine's byte order
        RADII.astype(np.longdouble),
        RADII.tolist(),
        [int(r) for r in RADII[:3]] + [float(r) for r in RADII[3:]],  # a list of ints and floats
        np.array(RADII, dtype=object),
        np.array(2e6),
        RADII[:0],
        np.zeros((0, 3)),
    ],
    ids=["1d", "2d", "strided", "reversed", "float32", "int64", "uint32", "big_endian", "longdouble", "list", "mixed_list", "objects",
         "0d", "empty", "empty_2d"],
)
def test_an_array_gives_an_array_of_its_shape(name, given):
    function = getattr(EARTH, name)
    values = np.asarray(given, dtype=np.float64)
    out = function(given)
    assert isinstance(out, np.ndarray) and out.dtype == np.float64 and out.shape == values.shape
    assert out.tolist() == np.reshape([function(float(r)) for r in values.flat], values.shape).tolist()


@pytest.mark.parametrize("given", [2e6, 2000000, np.float64(2e6), np.float32(2e6), np.int32(2000000)])
def test_a_number_gives_a_float(given):
    assert type(EARTH.gravity(given)) is float and EARTH.gravity(given) == EARTH.gravity(float(np.float32(given)))


def test_the_values_at_known_points():
    assert EARTH.density(0) == 13000 and EARTH.density(3.48e6) == 9900 and EARTH.density(7e6) == 0
    assert EARTH.enclosed_mass(1e7) == EARTH.mass and EARTH.gravity(0) == 0
    assert EARTH.gravity(EARTH.radius) == EARTH.surface_gravity
    assert EARTH.pressure(0) == EARTH.central_pressure and EARTH.pressure(EARTH.radius) == 0
    assert EARTH.mean_density == EARTH.mass / EARTH.volume
    assert EARTH.summary()["mass"] == EARTH.mass


def test_the_constant_is_the_one_asked_for():
    editions = pondera.Body.from_table([0], [5519], 6.371e6, G=pondera.EDITION_G)
    plain = pondera.Body.from_table([0], [5519], 6.371e6)
    assert (pondera.G, pondera.CODATA_G, pondera.EDITION_G) == (6.6743e-11, 6.6743e-11, 6.6372e-11)
    assert (plain.G, editions.G, editions.mass) == (pondera.CODATA_G, pondera.EDITION_G, plain.mass)
    assert plain.surface_gravity == pytest.approx(editions.surface_gravity * pondera.CODATA_G / pondera.EDITION_G, rel=1e-15)
    own = pondera.edition20([0], [5519], 6.371e6)
    other = pondera.edition20([0], [5519], 6.371e6, G=pondera.CODATA_G)
    assert other.mass == own.mass and other.G == pondera.CODATA_G
    assert other.central_pressure == pytest.approx(own.central_pressure * pondera.CODATA_G / pondera.EDITION_G, rel=1e-15)
    assert other.gravity(1e6) == pytest.approx(own.gravity(1e6) * pondera.CODATA_G / pondera.EDITION_G, rel=1e-15)


def test_tables_in_any_order_make_one_body():
    r, d = [0, 3.48e6, 3.48e6, 6.371e6], [13000, 9900, 5500, 3300]
    inwards = pondera.Body.from_table(r[::-1], d[::-1])
    shuffled = pondera.Body.from_table([6.371e6, 0, 3.48e6, 3.48e6], [3300, 13000, 9900, 5500])
    assert inwards.summary() == shuffled.summary() == EARTH.summary()
    assert pondera.edition20(r[::-1], d[::-1], 6.371e6).mass == pondera.edition20(r, d, 6.371e6).mass


def test_linear_layers_are_the_table_of_their_ends():
    layers = pondera.Body.from_layers([3.48e6, 6.371e6], [[13000, -3100 * 6.371e6 / 3.48e6], [7200, -3900]])
    table = pondera.Body.from_table([0, 3.48e6, 3.48e6, 6.371e6], [13000, 9900, 7200 - 3900 * 3.48e6 / 6.371e6, 3300])
    for key, value in table.summary().items():
        assert layers.summary()[key] == pytest.approx(value, rel=1e-13), key
    assert layers.gravity(RADII) == pytest.approx(table.gravity(RADII), rel=1e-13)


def test_a_uniform_layer_has_the_closed_forms():
    body = pondera.Body.from_layers([6.371e6], [[5519.0]], G=pondera.CODATA_G)
    mass = 4 / 3 * math.pi * 6.371e6**3 * 5519
    assert body.mass == pytest.approx(mass, rel=1e-15)
    assert body.central_pressure == pytest.approx(2 / 3 * math.pi * pondera.CODATA_G * 5519**2 * 6.371e6**2, rel=1e-14)
    assert body.moment_of_inertia_factor == pytest.approx(0.4, rel=1e-15)


nan, inf = math.nan, math.inf
BAD = [
    # what is called, the exception, its message
    (lambda: EARTH.pressure(-1), ValueError, "r: must be numbers, 0 or more, not -1"),
    (lambda: EARTH.gravity(np.array([[1.0, 2.0], [-1.0, 3.0]])), ValueError, "r[1, 0]: must be numbers, 0 or more"),
    (lambda: EARTH.gravity(2**1100), ValueError, "r: number out of range"),
    (lambda: pondera.Body.from_table([0], [1], 1, G=2**1100), ValueError, "G: number out of range"),
    (lambda: pondera.Body.from_table([0], [1], 2**1100), ValueError, "radius: number out of range"),
    (lambda: pondera.edition20([0], [1], 1).gravity(2**1100), ValueError, "q: number out of range"),
    (lambda: EARTH.density(inf), ValueError, "r: must be numbers, 0 or more, not inf"),
    (lambda: EARTH.gravity([10**400]), ValueError, "r: number out of range"),
    (lambda: EARTH.gravity("1e6"), TypeError, "r: must be a number or an array of numbers, not str"),
    (lambda: EARTH.gravity(None), TypeError, "not NoneType"),
    (lambda: EARTH.gravity(True), TypeError, "not an array of bool"),
    (lambda: EARTH.gravity([1, "2"]), TypeError, "not an array of strings"),
    (lambda: EARTH.gravity([1, None]), TypeError, "not a sequence holding NoneType"),
    (lambda: EARTH.gravity([1, [2, 3]]), TypeError, "not list"),
    (lambda: EARTH.gravity(np.array([1j])), TypeError, "not an array of complex numbers"),
    (lambda: EARTH.gravity({1: 2}), TypeError, "not dict"),
    (lambda: EARTH.gravity(r for r in RADII), TypeError, "not generator"),
    (lambda: EARTH.gravity(bytearray(b"12")), TypeError, "not bytearray"),
    (lambda: EARTH.gravity(np.array(["2020-01-01"], dtype="datetime64[D]")), TypeError, "not an array of datetime64"),
    (lambda: EARTH.gravity(np.zeros(2, dtype=[("a", "f8")])), TypeError, "not an array of [('a', '<f8')]"),
    (lambda: pondera.Body.from_table([], []), ValueError, "empty table: no line holds a radius and a density"),
    (lambda: pondera.Body.from_table([0, 1], [1]), ValueError, "r and density differ in length: 2 and 1"),
    (lambda: pondera.Body.from_table([[0, 1]], [[1, 1]]), ValueError, "r: must be one-dimensional"),
    (lambda: pondera.Body.from_table([0, nan], [1, 1]), ValueError, "r[1]: not a number: 'nan'"),
    (lambda: pondera.Body.from_table([0, 1], [1, inf]), ValueError, "density[1]: not a number: 'inf'"),
    (lambda: pondera.Body.from_table([0, 1], [1, -3]), ValueError, "density[1]: negative density: '-3'"),
    (lambda: pondera.Body.from_table([0, 9], [1, 1], 5), ValueError, "r[1]: radius outside 0..R (R = 5): 9"),
    (lambda: pondera.Body.from_table([0, -1], [1, 1]), ValueError, "r[1]: negative radius: -1"),
    (lambda: pondera.Body.from_table([0], [1]), ValueError, "every radius is 0"),
    (lambda: pondera.Body.from_table([0], [1], 0), ValueError, "radius: must be a positive number, not 0"),
    (lambda: pondera.Body.from_table([0], [1], 1, G=-1), ValueError, "G: must be a positive number, not -1"),
    (lambda: pondera.Body.from_table([0], [1], 1, G="x"), TypeError, "G: must be a number, not str"),
    (lambda: pondera.Body.from_table([0], [1e308], 1e300), ValueError, "the body's quantities leave the range"),
    (lambda: pondera.Body.from_table("0 1", [1]), TypeError, "r: must be a number or an array of numbers"),
    (lambda: pondera.edition20(range(21), [1] * 21, 30), ValueError,
     "edition 2.0: the table has 21 rows; it takes at most 20"),
    (lambda: pondera.edition12(range(21), [1] * 21, 30), ValueError, "edition 1.2: the table has 21 rows"),
    (lambda: pondera.edition20([0], [1], nan), ValueError, "radius: must be a positive number, not nan"),
    (lambda: pondera.edition20([0], [1], None), TypeError, "radius: must be a number, not NoneType"),
    (lambda: pondera.edition20([0], [1], 1).gravity(-1), ValueError, "q: must be numbers, 0 or more, not -1"),
    (lambda: pondera.edition20([0], [1], 1).gravity([0, -1]), ValueError, "q[1]: must be numbers, 0 or more"),
    (lambda: pondera.Body.model("no such"), ValueError, "no model named 'no such': the models are prem"),
    (lambda: pondera.Body.model(1), TypeError, "name: must be a str, not int"),
    (lambda: pondera.Body.from_table(range(21), [1] * 21, 30).edition_table(), ValueError,
     "no table for the editions: the table has 21 rows; it takes at most 20"),
    (lambda: pondera.Body.from_file(12.5), TypeError, ""),
    (lambda: pondera.Body.from_layers([2, 1], [[1], [1]]), ValueError, "tops[1]: the tops must rise: 1 after 2"),
    (lambda: pondera.Body.from_layers([1, 2], [[1]]), ValueError, "tops and coefficients differ in length: 2 and 1"),
    (lambda: pondera.Body.from_layers([0], [[1]]), ValueError, "tops[0]: must be a positive number, not 0"),
    (lambda: pondera.Body.from_layers([1], [[1, -5]]), ValueError, "coefficients[0]: negative density: -0.015625"),
    (lambda: pondera.Body.from_layers([1], [[1, nan]]), ValueError, "coefficients[0]: not a number: 'nan'"),
    (lambda: pondera.Body.from_layers([1], [[1] * 18]), ValueError, "coefficients[0]: degree 17; at most 16"),
    (lambda: pondera.Body.from_layers([1], [[1]], scale=-1), ValueError, "scale: must be a positive number, not -1"),
    (lambda: pondera.Body.from_layers([1], "ab"), TypeError, "coefficients: must be a sequence of sequences"),
    (lambda: pondera.Body.from_layers([1], [["a"]]), TypeError, "coefficients[0]: must be a number or an array"),
]


@pytest.mark.parametrize("call,exception,message", BAD, ids=[str(i) for i in range(len(BAD))])
def test_bad_input_is_an_exception_with_the_message(call, exception, message):
    with pytest.raises(exception, match=re.escape(message)):
        call()


def test_a_jump_taken_otherwise_than_written_is_warned_of_as_pondera_does(tmp_path):
    r, d = [4, 2, 2, 2, 0], [6, 5, 4, 3, 1]
    with pytest.warns(UserWarning, match=re.escape("r[1]: warning: the rows of radius 2 are written from the surface")):
        pondera.Body.from_table(r, d)
    table = tmp_path / "t.txt"
    table.write_text("".join(f"{a} {b}\n" for a, b in zip(r, d)))
    with pytest.warns(UserWarning, match=re.escape(f"{table}:2: warning: the rows of radius 2")):
        pondera.Body.from_file(table)


def test_a_table_file_is_named_by_line(tmp_path):
    table = tmp_path / "t.txt"
    table.write_bytes(b"# r D\n0 5000\n1000,x\n")
    with pytest.raises(ValueError, match=re.escape(f"{table}:3: not a number: 'x'")):
        pondera.Body.from_file(table)
    table.write_bytes(b"0 5000\n\n9 1\n")
    with pytest.raises(ValueError, match=re.escape(f"{table}:3: radius outside 0..R (R = 5): 9")):
        pondera.Body.from_file(table, 5)
    table.write_bytes(b"\x00\xff\n")
    with pytest.raises(ValueError, match=re.escape(f"{table}:1: expected two numbers")):
        pondera.Body.from_file(str(table))
    with pytest.raises(OSError):
        pondera.Body.from_file(tmp_path / "missing.txt")
    with pytest.raises(OSError):
        pondera.Body.from_file(tmp_path)
    with pytest.raises(ValueError, match="/dev/zero:1: line longer than 65536 bytes"):  # endless: read a line at a time
        pondera.Body.from_file("/dev/zero")
    with pytest.raises(ValueError, match="embedded null byte"):
        pondera.Body.from_file(f"{table}\0x")


def test_huge_arrays_are_computed_or_refused_cleanly():
    big = np.broadcast_to(np.float64(1e6), (3_000_000,))  # no memory of its own, stride 0
    assert (EARTH.gravity(big) == EARTH.gravity(1e6)).all()
    with pytest.raises(MemoryError):
        EARTH.gravity(np.broadcast_to(np.float64(1e6), (2**42,)))


def test_threads_compute_at_once_and_agree():
    radii = np.linspace(0, EARTH.radius, 200_000)
    expected = EARTH.pressure(radii)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(EARTH.pressure, [radii] * 8))
        editions = list(pool.map(lambda _: pondera.edition12([0], [5519], 6.371e6).gravity([1e6, 2e6]), range(8)))
    assert all((r == expected).all() for r in results)
    assert all((e == editions[0]).all() for e in editions)


def test_threads_may_make_the_first_calls_at_once():
    # A fresh interpreter: nothing of the module has been called before the threads start.
    script = """
import concurrent.futures, pondera
def work(i):
    body = pondera.Body.from_table([0, 1e6 + i, 1e6 + i, 6e6], [1e4, 1e4, 4e3, 4e3])
    return body.gravity([1.0, 2e6]).sum() + body.summary()["mass"] + pondera.edition20([0], [5e3], 6e6).mass
with concurrent.futures.ThreadPoolExecutor(16) as pool:
    assert len(list(pool.map(work, range(20000)))) == 20000
"""
    subprocess.run([sys.executable, "-c", script], check=True, timeout=120)


def public(names):
    return {n for n in names if not n.startswith("_")}


def test_every_public_name_has_help_and_a_stub():
    stub = ast.parse((pathlib.Path(pondera.__file__).parent / "__init__.pyi").read_text())
    stubbed = {node.name for node in stub.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
    stubbed |= {node.target.id for node in stub.body if isinstance(node, ast.AnnAssign)}
    assert public(dir(pondera)) == public(stubbed)
    assert pondera.__doc__
    for name in public(dir(pondera)):
        value = getattr(pondera, name)
        if isinstance(value, type):
            assert value.__doc__, name
            members = {n: getattr(value, n) for n in public(vars(value))}
            stub_class = next(node for node in stub.body if getattr(node, "name", None) == name)
            assert public(vars(value)) == public({n.name for n in stub_class.body if isinstance(n, ast.FunctionDef)})
            for member, attribute in members.items():
                assert attribute.__doc__, f"{name}.{member}"
        elif callable(value):
            assert value.__doc__, name


def test_hostile_tables_raise_value_errors_only():
    rng = random.Random(22)
    extremes = [0.0, -0.0, 5e-324, 1e-300, 1.0, 6.371e6, 1e200, 1.7e308, math.inf, -1.0, math.nan]

    def value():
        return rng.choice(extremes) if rng.random() < 0.5 else 10 ** rng.uniform(-320, 308)

    for _ in range(400):
        n = rng.randint(0, 25)
        r, d = [value() for _ in range(n)], [value() for _ in range(n)]
        radius = None if rng.random() < 0.5 else value()
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            try:
                body = pondera.Body.from_table(r, d, radius, G=rng.choice([pondera.G, 1e-300, 1e300]))
                body.summary()
                for function in (body.density, body.enclosed_mass, body.gravity, body.pressure):
                    with contextlib.suppress(ValueError):
                        function(np.array([value() for _ in range(4)]))
            except ValueError:
                pass
        for edition in (pondera.edition12, pondera.edition20):
            try:
                result = edition(r, d, 1.0 if radius is None else radius)
            except ValueError:
                continue
            with contextlib.suppress(ValueError, pondera.EditionError):
                result.gravity([value() for _ in range(3)])
