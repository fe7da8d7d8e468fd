"""The module against the programs: pondera's JSON value for value, the editions' printed report
and failure reports byte for byte."""
import json
import re
import subprocess

import pytest

import pondera
from conftest import SOURCE, run

# Every table the command line's cases read that it takes, with the options it is given.
TABLES = [
    (SOURCE / "docs/layered_earth.txt", []),
    (SOURCE / "tests/pondera/constant_body_compare/input", ["-R", "6371000"]),
    (SOURCE / "tests/pondera/two_layers_profile_csv/input", []),
    (SOURCE / "tests/pondera/written_from_the_surface_inwards/input", []),
    (SOURCE / "tests/pondera/too_many_rows_for_the_editions/input", []),
    (SOURCE / "tests/pondera/zero_density_compare/input", ["-R", "6371000"]),
    (SOURCE / "tests/pondera/dense_tiny_body_json/input", ["-R", "1e-100"]),
    (SOURCE / "tests/pondera/tiny_body_inertia_json/input", ["-R", "1e-80"]),
    (SOURCE / "tests/pondera/subnormal_first_radius_json/input", []),
    (SOURCE / "tests/pondera/csv_header_compare/table", []),
    (SOURCE / "tests/pondera/nd_file_text/table", []),
    (SOURCE / "share/pondera/prem.json", []),
    (SOURCE / "tests/pondera/csv_summary_compare/input", []),
    (SOURCE / "tests/pondera/editions_number_syntax/input", []),
    (SOURCE / "tests/pondera/equal_radii_written_outside_in/input", ["-R", "2"]),
]
# The cases whose table pondera refuses.
REFUSED = sorted(p for p in (SOURCE / "tests/pondera").glob("*/input") if (p.parent / "expected.err").exists()
                 and not (p.parent / "args").exists())
CONSTANTS = [([], pondera.G), (["--codata"], pondera.CODATA_G), (["--edition-g"], pondera.EDITION_G),
             (["-G", "1e-10"], 1e-10)]


def radius_of(options):
    return float(options[1]) if options[:1] == ["-R"] else None


def summary_in(out):
    """pondera's JSON summary without its units, which the module's summary leaves to its doc."""
    summary = json.loads(out)
    assert set(summary.pop("units")) >= {key for key in summary if key != "points" and not key.startswith("edition_")}
    return summary


def json_of(pondera_program, table, options):
    out, status = run([pondera_program, str(table), "--format", "json", *options])
    assert status == 0
    return summary_in(out)


@pytest.mark.parametrize("table,options", TABLES, ids=[t.parent.name + "/" + t.name for t, _ in TABLES])
@pytest.mark.parametrize("constant,G", CONSTANTS, ids=["default_G", "codata", "editions_G", "other_G"])
def test_summary_is_the_json_of_pondera(pondera_program, table, options, constant, G):
    body = pondera.Body.from_file(table, radius_of(options), G=G)
    assert body.summary() == json_of(pondera_program, table, options + constant)


@pytest.mark.parametrize("name", sorted(pondera.MODELS))
@pytest.mark.parametrize("constant,G", CONSTANTS, ids=["default_G", "codata", "editions_G", "other_G"])
def test_a_model_built_in_is_that_of_pondera(pondera_program, name, constant, G):
    out, status = run([pondera_program, "--model", name, "--format", "json", *constant])
    assert status == 0
    assert pondera.Body.model(name, G=G).summary() == summary_in(out)


@pytest.mark.parametrize("table", REFUSED, ids=[t.parent.name for t in REFUSED])
def test_a_refused_table_has_the_message_of_pondera(pondera_program, table):
    done = subprocess.run([pondera_program, str(table)], capture_output=True, check=False)
    assert done.returncode == 1
    # The module names its own parameter where the command line names its option.
    message = done.stderr.decode().removeprefix("pondera: ").rstrip("\n").replace("with -R", "with radius=")
    with pytest.raises(ValueError) as error:
        pondera.Body.from_file(table)
    assert str(error.value) == message


def test_from_table_is_from_file(pondera_program):
    table = SOURCE / "docs/layered_earth.txt"
    rows = [line.split("#")[0].split() for line in table.read_text().splitlines()]
    r, d = zip(*[(float(a), float(b)) for a, b in (row for row in rows if row)])
    assert pondera.Body.from_table(r, d).summary() == json_of(pondera_program, table, [])


@pytest.mark.parametrize("table,options", TABLES, ids=[t.parent.name + "/" + t.name for t, _ in TABLES])
def test_editions_are_what_pondera_compares(pondera_program, table, options):
    queries = [0.0, 1000.0, 3480e3, 1e7]
    document = json_of(pondera_program, table, options + ["--compare", "--at", ",".join(map(repr, queries))])
    body = pondera.Body.from_file(table, radius_of(options))
    for number, run_edition in ((12, pondera.edition12), (20, pondera.edition20)):
        expected = document[f"edition_{number}"]
        if "unavailable" in expected:
            with pytest.raises(ValueError, match=re.escape(expected["unavailable"])):
                run_edition(*body.edition_table(), body.radius)
            continue
        result = run_edition(*body.edition_table(), body.radius)
        for key in ("radius", "volume", "mass", "surface_gravity", "potential_energy", "central_pressure",
                    "mean_density"):
            assert getattr(result, key) == expected.get(key), key
        answers = [p[f"edition_{number}"]["gravity"] for p in document["points"] if f"edition_{number}" in p]
        failure = expected.get("failure")
        if failure is None:
            assert result.failure is None
            assert list(result.gravity(queries)) == answers
            continue
        stopped = result.failure
        if failure["stage"] == "query":
            assert result.failure is None
            with pytest.raises(pondera.EditionError) as error:
                result.gravity(queries)
            stopped = error.value.failure
            assert stopped.r == failure["r"]
        assert (stopped.message, stopped.code, stopped.stage) == (failure["message"], failure["code"], failure["stage"])


def session(radius, rows, queries):
    """What a person types: R, the table, NO, the queries, then NO at every level."""
    lines = [repr(radius)] + [f"{r!r},{d!r}" for r, d in rows] + ["NO"] + [repr(q) for q in queries] + ["NO"] * 3
    return ("\n".join(lines) + "\n").encode()


def printed(field):
    """A printed 10-character field as a number: ' 5.978D+24', ' 3.968-286'."""
    field = field.strip().replace("D", "E")
    return float(re.sub(r"(\d)([-+]\d{3})$", r"\1E\2", field))


BODIES = [
    ("constant", 6.371e6, [(0, 5519)], [3185500, 2e7]),
    ("two_layers", 6.371e6, [(0, 11000), (3.48e6, 11000), (3.48e6, 4500), (6.371e6, 3300)], [1e6, 3.48e6, 7e6]),
    ("all_zero", 6.371e6, [(0, 0)], [1000]),
    ("overflow", 1e200, [(0, 5519)], [1]),
]


@pytest.mark.parametrize("name,radius,rows,queries", BODIES, ids=[b[0] for b in BODIES])
@pytest.mark.parametrize("number", [12, 20])
def test_editions_are_what_the_programs_print(edition_program, number, name, radius, rows, queries):
    out, status = run([edition_program[number]], session(radius, rows, queries))
    text = out.decode("ascii")
    result = (pondera.edition12 if number == 12 else pondera.edition20)(*zip(*rows), radius)
    values = dict(re.findall(r"\r\n([VMAEP])=(.{10})", text))
    for letter, key in zip("VMAEP", ("volume", "mass", "surface_gravity", "potential_energy", "central_pressure")):
        value = getattr(result, key)
        if letter in values:
            assert value == pytest.approx(printed(values[letter]), rel=5.1e-4), key
    failure = result.failure
    if failure is None:
        try:
            answers = result.gravity(queries)
        except pondera.EditionError as error:
            failure = error.value.failure if hasattr(error, "value") else error.failure
            answers = []
        for answer, field in zip(answers, re.findall(r"A\(r\)=(.{10})", text)):
            assert answer == pytest.approx(printed(field), rel=5.1e-4)
    if failure is None:
        assert status == 0
    else:
        assert status == 1
        # A report that interrupts a line of the report is followed by that line's end.
        assert text.endswith(failure.report) or text.endswith(failure.report + "\r\n")
