"""The programs and folders the tests compare the module with: from the build (CTest sets them), or
the programs installed with the package."""
import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("PONDERA_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))


def program(variable, name):
    path = os.environ.get(variable)
    if path:
        return path
    import pondera

    installed = pathlib.Path(pondera.__file__).parent / "bin" / name
    if not installed.exists():
        pytest.skip(f"{variable} is not set and {installed} does not exist: run the tests through ctest")
    return str(installed)


def run(argv, stdin=b""):
    """A program's standard output and exit status."""
    done = subprocess.run(argv, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    return done.stdout, done.returncode


@pytest.fixture
def pondera_program():
    return program("PONDERA_PROGRAM", "pondera")


@pytest.fixture
def edition_program():
    return {12: program("PNDR12_PROGRAM", "pndr12"), 20: program("PNDR20_PROGRAM", "pndr20")}
