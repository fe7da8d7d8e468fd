"""The command-line programs that come with the package: the same programs, beside the module."""
import os
import pathlib
import sys

_PROGRAMS = pathlib.Path(__file__).resolve().parent / "bin"


def _run(name: str) -> None:
    program = _PROGRAMS / name
    if not os.access(program, os.X_OK):
        sys.exit(f"{name}: not installed with this package (no {program})")
    # The program itself in this process's place: its output, exit status and signals unchanged.
    os.execv(program, [name, *sys.argv[1:]])


def pondera() -> None:
    _run("pondera")


def pndr12() -> None:
    _run("pndr12")


def pndr20() -> None:
    _run("pndr20")
