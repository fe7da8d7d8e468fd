"""The programs and folders the tests compare the module with, from the build (CTest sets them)."""
import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("PONDERA_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))


def program(variable):
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} is not set: run the tests through ctest")
    return path


def run(argv, stdin=b""):
    """A program's standard output and exit status."""
    done = subprocess.run(argv, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    return done.stdout, done.returncode


@pytest.fixture
def pondera_program():
    return program("PONDERA_PROGRAM")


@pytest.fixture
def edition_program():
    return {12: program("PNDR12_PROGRAM"), 20: program("PNDR20_PROGRAM")}
