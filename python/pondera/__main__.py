"""python -m pondera: the command-line program pondera."""
from ._programs import pondera

pondera()
