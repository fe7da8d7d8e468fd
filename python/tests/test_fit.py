"""pondera.fit and pondera.two_layer: the closed forms, both proven ends with their models, and the
same answer as pondera fit's JSON."""
import json
import subprocess

import pytest

import pondera

pytestmark = pytest.mark.skipif(not hasattr(pondera, "fit"), reason="built without GMP: no fit")

EARTH = dict(radius=6371e3, mean_density=5513.4, moi=0.3307)


@pytest.mark.parametrize(
    "mean_density, moi, least_greatest, top_limit",
    [(5513.4, 0.3307, 7334.3, 4558.2), (3934.1, 0.3644, 4524.47, 3583.97), (1942.1, 0.3115, 2826.0, 1512.4)],
)
def test_closed_forms(mean_density, moi, least_greatest, top_limit):
    closed = pondera.fit(1e6, mean_density=mean_density, moi=moi, constraints={"shells": 4})["closed_forms"]
    assert closed["least_greatest_density"] == pytest.approx(mean_density * (2.5 * moi) ** -1.5, rel=1e-12)
    assert closed["least_greatest_density"] == pytest.approx(least_greatest, abs=0.05)
    assert closed["monotone_top_density_limit"] == pytest.approx(top_limit, abs=0.05)


def test_mars_two_layers():
    from_mantle = pondera.two_layer(3389.5e3, mean_density=3934.1, moi=0.3644, rho_mantle=3400)
    assert from_mantle["core_radius"] / 1e3 == pytest.approx(1989.26, abs=0.005)
    assert from_mantle["core_density"] == pytest.approx(6042.12, abs=0.005)
    from_core = pondera.two_layer(3389.5e3, mean_density=3934.1, moi=0.3644, core_radius=1830e3)
    assert from_core["mantle_density"] == pytest.approx(3439.91, abs=0.005)
    assert from_core["core_density"] == pytest.approx(6580.03, abs=0.005)
    assert from_core["model"]["layers"][0]["top"] == 1830e3


def test_both_ends_proven_with_models(pondera_program):
    constraints = {"shells": 160, "monotone": True, "rho_max": 13100}
    answer = pondera.fit(**EARTH, constraints=constraints, bound="mass_fraction(3464231.25)")
    assert answer["status"] == "feasible"
    assert answer["lower"]["value"] < answer["upper"]["value"]
    for end in (answer["lower"], answer["upper"]):
        assert end["certificate"]["checked"]
        assert end["certificate"]["proven"] == end["exact"]
        assert end["model"]["radius"] == 6371e3
    done = subprocess.run(
        [pondera_program, "fit", "--radius", "6371e3", "--mean-density", "5513.4", "--moi", "0.3307",
         "--shells", "160", "--monotone", "--rho-max", "13100", "--bound", "mass_fraction(3464231.25)",
         "--format", "json"],
        stdout=subprocess.PIPE, check=True)
    program_answer = json.loads(done.stdout)["bounds"][0]
    assert {key: answer[key] for key in program_answer} == program_answer


def test_infeasible_and_wrong_input():
    answer = pondera.fit(**EARTH, constraints={"shells": 10, "rho_max": 5000})
    assert answer["status"] == "infeasible"
    assert "rho_max" in answer["blame"] and answer["certificate"]["checked"]
    with pytest.raises(ValueError):
        pondera.fit(**EARTH, constraints={"shells": 10, "rho_maximum": 5000})
    with pytest.raises(ValueError):
        pondera.fit(**EARTH, bound="P(1)")
    with pytest.raises(TypeError):
        pondera.fit(6371e3, mean_density=[1], moi=0.33)


def test_central_pressure_is_bracketed():
    answer = pondera.fit(**EARTH, constraints={"shells": 40, "monotone": True, "rho_max": 13100}, bound="P(0)")
    lower, upper = answer["lower"], answer["upper"]
    assert lower["value"] <= lower["reached"] * (1 + 1e-12)
    assert lower["reached"] <= upper["reached"] <= upper["value"]
    assert upper["model_exact"] and not lower["model_exact"]
