#!/usr/bin/env bash
# The Python package's CI stage: a release build for Debian's interpreter, the pytest suite (through
# ctest), the install and the .deb; pip's install into a venv and the suite there, a wheel into a
# second venv, the suite and mypy there, and its uninstall; both sweeps on small sizes (their outputs
# must agree), the notebook executed, the speed ratios once. Installs nothing and needs no network.
# Debian packages it needs:
#   cmake g++ make libgtest-dev libcli11-dev libfmt-dev nlohmann-json3-dev dpkg-dev lintian
#   pybind11-dev python3-dev python3-numpy python3-pytest python3-distributed python3-matplotlib
#   python3-nbclient python3-nbformat python3-ipykernel python3-venv python3-setuptools
#   python3-wheel python3-build mypy
# Usage: python/ci.sh [BUILD_DIR]   (default build-python)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-python}
python=/usr/bin/python3
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPython3_EXECUTABLE="$python" >"$build/configure.log"
grep "Python module" "$build/configure.log"
cmake --build "$build" -j"$(nproc)" >/dev/null
module=$(find "$build/python/pondera" -maxdepth 1 -name '_pondera.*.so' | head -n 1)
[ -n "$module" ] || { echo "the Python module was not built"; exit 1; }

echo "-- the pytest suite"
ctest --test-dir "$build" -R '^python\.' --output-on-failure

echo "-- installed where $python imports"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
site=$("$python" python/install_dir.py "$work/usr")
test -f "$site/pondera/__init__.pyi" || { echo "no stub in the package in $site"; exit 1; }
PYTHONPATH=$site "$python" -c "import pondera; assert pondera.__file__.startswith('$site'), pondera.__file__"
# ~/.local: the interpreter's user site, with nothing on PYTHONPATH.
cmake --install "$build" --prefix "$work/home/.local" >/dev/null
(cd / && HOME=$work/home "$python" -c "import pondera; assert pondera.__file__.startswith('$work/home/.local/'), pondera.__file__")
(cd "$build" && rm -f pondera_*.deb && cpack -G DEB >/dev/null)
contents=$(dpkg -c "$build"/pondera_*.deb)
for file in "$(basename "$module")" __init__.py __init__.pyi py.typed; do
  grep -q "usr/lib/python3/dist-packages/pondera/$file" <<<"$contents" || { echo "the package lacks $file"; exit 1; }
done
lintian_report=$(lintian "$build"/pondera_*.deb 2>/dev/null || true)
if grep -E '^(E|W):' <<<"$lintian_report"; then
  echo "lintian found the problems above"
  exit 1
fi

echo "-- pip: installed into a venv, the suite there"
source=$PWD
suite=(-m pytest -q -p no:cacheprovider "$source/python/tests")
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install -q --no-index --no-build-isolation "$source"
(cd "$work" && venv/bin/python -c 'import pondera; print("pondera", pondera.__version__)')
"$work/venv/bin/pondera" --model prem >/dev/null
(cd "$work" && venv/bin/python "${suite[@]}")

echo "-- pip install -e: a copy of the tree, its package imported from the copy"
mkdir "$work/tree"
git ls-files -co --exclude-standard -z | tar --null -T - -cf - | tar -xf - -C "$work/tree"
"$python" -m venv --system-site-packages "$work/editable"
"$work/editable/bin/pip" install -q --no-index --no-build-isolation -e "$work/tree"
(cd / && "$work/editable/bin/python" -c "import pondera; assert pondera.__file__.startswith('$work/tree/'), pondera.__file__")
"$work/editable/bin/pondera" --model prem >/dev/null

echo "-- a wheel, installed into a second venv: the suite, mypy, the uninstall"
"$work/venv/bin/pip" wheel -q --no-index --no-build-isolation --no-deps -w "$work/wheels" "$source"
"$python" -m venv --system-site-packages "$work/second"
"$work/second/bin/pip" install -q --no-index "$work"/wheels/pondera-*.whl
(cd "$work" && second/bin/python "${suite[@]}")
(cd "$work" && second/bin/python -m mypy --strict --no-incremental "$source/python/tests/typed_use.py")
"$work/second/bin/pip" uninstall -q -y pondera
left=$(find "$work/second" -name '*pondera*')
[ -z "$left" ] || { echo "pip uninstall left:"; echo "$left"; exit 1; }

echo "-- the sweeps on small sizes"
export PYTHONPATH=$(realpath "$build/python")
small=(--bodies 2025 --tolerance 0.005)
threads=$("$python" docs/examples/sweep_threads.py "${small[@]}")
dask=$("$python" docs/examples/sweep_dask.py "${small[@]}" --workers 2 2>"$work/dask.log") || { cat "$work/dask.log"; exit 1; }
echo "$threads"
[ "$threads" = "$dask" ] || { echo "the dask sweep differs:"; echo "$dask"; exit 1; }
[ "$(wc -l <<<"$threads")" -gt 2 ] || { echo "the sweep matched no body"; exit 1; }

echo "-- the notebook, run from elsewhere"
cp docs/examples/prem.ipynb "$work/prem.ipynb"
notebook=$(realpath -m "$build/notebook")
(cd / && "$python" "$OLDPWD/docs/examples/run_notebook.py" "$OLDPWD/docs/examples/prem.ipynb" "$notebook") \
  2>"$work/notebook.log" || { cat "$work/notebook.log"; exit 1; }
test -s "$notebook/prem.png" && test -s "$notebook/prem.ipynb"
cmp -s docs/examples/prem.ipynb "$work/prem.ipynb" || { echo "the notebook runner wrote over its source"; exit 1; }

echo "-- speed"
bench/python_ratios.sh "$build" "$python"
