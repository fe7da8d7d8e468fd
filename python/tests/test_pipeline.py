"""The module on the library's one preparation and schema: its messages, the new quantities and
the editions' G."""
import math

import numpy as np
import pytest

import pondera
from conftest import SOURCE


def test_a_negative_radius_for_a_file_is_refused_as_not_positive():
    with pytest.raises(ValueError, match=r"^radius: must be a positive number, not -1$"):
        pondera.Body.from_file(SOURCE / "docs/layered_earth.txt", radius=-1.0)


def test_a_layer_negative_at_the_centre_is_refused():
    with pytest.raises(ValueError, match=r"^coefficients\[0\]: negative density: -1 at r = 0$"):
        pondera.Body.from_layers([1000.0], [[-1.0, 100.0]])


# Overflow at the central pressure: the values before it are given (those proportional to G
# scaled to the G asked for), nothing past it.
@pytest.mark.parametrize("edition", [pondera.edition12, pondera.edition20])
def test_an_edition_failing_at_its_central_pressure_with_another_G(edition):
    own = edition([0], [3e162], 1e-3)
    other = edition([0], [3e162], 1e-3, G=1e-10)
    for result in (own, other):
        assert result.failure.stage == "central_pressure" and result.failure.kind == "overflow"
        assert result.central_pressure is None
    assert other.mass == own.mass and other.volume == own.volume
    assert other.surface_gravity == own.surface_gravity * (1e-10 / pondera.EDITION_G)
    assert other.potential_energy == own.potential_energy * (1e-10 / pondera.EDITION_G)


def test_the_potential_of_a_uniform_sphere():
    radius, density = 6.371e6, 5514.0
    body = pondera.Body.from_table([0, radius], [density, density])
    gm = pondera.G * body.mass
    r = np.array([0.0, radius / 2, radius, 2 * radius])
    inside = -gm * (3 * radius**2 - r[:3] ** 2) / (2 * radius**3)
    expected = np.concatenate([inside, [-gm / r[3]]])
    assert np.allclose(body.potential(r), expected, rtol=1e-13, atol=0)
    assert body.potential(radius) == pytest.approx(-gm / radius, rel=1e-14)


def test_the_moment_of_inertia_beside_its_factor():
    body = pondera.Body.model("prem")
    assert body.moment_of_inertia == pytest.approx(body.moment_of_inertia_factor * body.mass * body.radius**2, rel=1e-15)
    assert body.summary()["moment_of_inertia"] == body.moment_of_inertia


def test_every_summary_key_is_an_attribute():
    body = pondera.Body.model("prem")
    summary = body.summary()
    assert summary.pop("gravitational_constant") == body.G
    for key, value in summary.items():
        assert getattr(body, key) == value or (value is None and math.isnan(getattr(body, key)))


def test_a_file_named_dash_is_a_file_not_standard_input(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "-").write_text("0 5000\n1000 5000\n")
    assert pondera.Body.from_file("-").radius == 1000.0


# -0 read as a table radius is 0 in the table the editions are given.
def test_a_radius_written_minus_0_is_0(tmp_path):
    table = tmp_path / "table.txt"
    table.write_text("-0 5000\n1000 5000\n")
    for body in (pondera.Body.from_file(table), pondera.Body.from_table([-0.0, 1000.0], [5000.0, 5000.0])):
        r, _ = body.edition_table()
        assert math.copysign(1.0, r[0]) == 1.0
