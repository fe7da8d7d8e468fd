"""Executes a notebook with Debian's nbclient and fails on the first cell that raises. The kernel
runs in the notebook's own folder, as in Jupyter, so its relative paths hold from any directory; its
figures (PONDERA_FIGURES) and the executed copy go to FOLDER, never over the notebook itself.
Usage: run_notebook.py NOTEBOOK FOLDER"""
import os
import pathlib
import sys

import nbclient
import nbformat

if len(sys.argv) != 3:
    sys.exit(__doc__.splitlines()[-1])
notebook, folder = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
os.environ.setdefault("PYDEVD_DISABLE_FILE_VALIDATION", "1")  # the kernel's debugger, which is not used
os.environ.setdefault("PONDERA_FIGURES", str(folder))
folder.mkdir(parents=True, exist_ok=True)
result = folder / notebook.name
if result == notebook:
    result = folder / f"{notebook.stem}.executed{notebook.suffix}"
nb = nbformat.read(notebook, as_version=4)
nbclient.NotebookClient(nb, kernel_name="python3", timeout=600,
                        resources={"metadata": {"path": str(notebook.parent)}}).execute()
nbformat.write(nb, result)
print(f"{notebook}: executed; the result is {result}, its figures in {os.environ['PONDERA_FIGURES']}")
