#!/usr/bin/env bash
# The fit gives the same bytes under node (Boost.Multiprecision's rationals) as natively (GMP's):
# the same exact rationals, the same doubles, for a few bodies and every kind of bound.
# Usage: fit_native.sh NATIVE_PONDERA WASM_BUILD_DIR
set -u
native=$1 build=$2
failed=0
while IFS= read -r line; do
  read -r -a args <<<"$line"
  if ! cmp -s <("$native" fit "${args[@]}" --format json 2>&1) \
              <(node "$build/apps/pondera.js" fit "${args[@]}" --format json 2>&1); then
    echo "differs: pondera fit $line"
    failed=1
  fi
done <<'FITS'
--radius 6371e3 --mean-density 5513.4 --moi 0.3307 --shells 160 --monotone --rho-max 13100 --bound mass_fraction(3464231.25)
--radius 1737.4e3 --mean-density 3344 --moi 0.3929:0.0009 --shells 40 --monotone --rho-max 8000 --bound band --bound rho(0)
--radius 3389.5e3 --mean-density 3934.1 --moi 0.3644:0.0005 --shells 30 --fix 3339.5e3-R:2900 --rho-max 8000 --bound band --bound P(0)
--radius 3389.5e3 --mass 6.4171e23 --moi 0.3644 --layers 2 --rho-mantle 3400 --bound core_radius --bound core_density
--radius 3389.5e3 --mean-density 3934.1 --moi 0.3644 --shells 20 --rho-min 5000 --bound rho(0)
FITS
[ "$failed" = 0 ] && echo "the fit's answers are the same under node as natively"
exit $failed
