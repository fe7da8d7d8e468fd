"""Body.figure and Body.love_numbers give what `pondera figure` and `pondera love` print for the
same body and G."""
import json

import pytest

import pondera
from conftest import run


@pytest.fixture
def prem():
    return pondera.Body.model("prem")


def program_json(program, *args):
    out, status = run([program, *args, "--model", "prem", "--format", "json"])
    assert status == 0
    values = json.loads(out)
    del values["name"], values["units"]
    return values


def test_figure_is_the_command_lines(prem, pondera_program):
    assert prem.figure(7.292115e-5) == program_json(pondera_program, "figure", "--omega", "7.292115e-5")
    assert prem.figure(7.292115e-5, gm=3.986004418e14) == program_json(
        pondera_program, "figure", "--omega", "7.292115e-5", "--gm", "3.986004418e14"
    )
    assert prem.figure(7.292115e-5, order=2) == program_json(pondera_program, "figure", "--omega", "7.292115e-5", "--order", "2")


@pytest.mark.parametrize("kind,ocean", [("tidal", "crust"), ("load", "crust"), ("tidal", "fluid")])
def test_love_numbers_are_the_command_lines(prem, pondera_program, kind, ocean):
    expected = program_json(pondera_program, "love", f"--{kind}", "--ocean", ocean, "--degree", "3")
    assert prem.love_numbers(degree=3, kind=kind, ocean=ocean) == expected


def test_refusals(prem):
    with pytest.raises(ValueError, match="order"):
        prem.figure(7.292115e-5, order=3)
    with pytest.raises(TypeError, match="order"):
        prem.figure(7.292115e-5, order=2.0)
    with pytest.raises(ValueError, match="density at the body's centre"):
        pondera.Body.from_table([0.0, 1e6, 1e6, 2e6], [0.0, 0.0, 3000.0, 3000.0]).figure(1e-4, order=2)
    with pytest.raises(ValueError, match="kind"):
        prem.love_numbers(kind="tide")
    with pytest.raises(ValueError, match="degree"):
        prem.love_numbers(degree=1)
    with pytest.raises(ValueError, match="vp and vs"):
        pondera.Body.from_table([0.0, 1e6], [3000.0, 3000.0]).love_numbers()
