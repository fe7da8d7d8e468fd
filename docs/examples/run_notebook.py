"""Executes a notebook with Debian's nbclient, in the folder given (its figures land there), and
fails on the first cell that raises. Usage: run_notebook.py NOTEBOOK FOLDER"""
import os
import pathlib
import sys

import nbclient
import nbformat

notebook, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
os.environ.setdefault("PYDEVD_DISABLE_FILE_VALIDATION", "1")  # the kernel's debugger, which is not used
folder.mkdir(parents=True, exist_ok=True)
nb = nbformat.read(notebook, as_version=4)
nbclient.NotebookClient(nb, kernel_name="python3", timeout=600, resources={"metadata": {"path": str(folder)}}).execute()
nbformat.write(nb, folder / notebook.name)
print(f"{notebook}: executed; the result and its figures are in {folder}")
