#!/usr/bin/env bash
# A brand-new minimal Debian 12, as a new user has it: clones this checkout's committed state into
# it, runs the README's install line and its two set-up commands, then .ci/run: every stage, the
# stages named, or none with --readme-only. Stops at the first thing that fails. Needs root and
# mmdebstrap.
# Usage: tests/fresh_machine.sh [--readme-only | STAGE...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ci_stages=("$@")
run_ci=yes
if [ "${1:-}" = --readme-only ]; then
  run_ci=no
  ci_stages=()
fi

# The README's own words: the install line and the command after each set-up heading.
readme=$root/README.md
install_line=$(grep -o '`apt-get install [^`]*`' "$readme" | head -n 1 | tr -d '`')
command_after() {
  awk -v heading="$1" 'found && /^    / { sub(/^    /, ""); print; exit } index($0, heading) == 1 { found = 1 }' "$readme"
}
run_command=$(command_after 'Build and run `pndr20`:')
test_command=$(command_after 'Build and pass the tests:')
for text in "$install_line" "$run_command" "$test_command"; do
  [ -n "$text" ] || { echo "the README's set-up section has changed: update this script"; exit 1; }
done

work=$(mktemp -d /var/tmp/pondera-fresh.XXXXXX)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/pondera"
# Behind a proxy that inspects TLS, the registries are reached only through the local certificate
# authorities the host trusts: the fresh machine is given them too, and nothing else of the host.
mkdir "$work/local-ca"
cp /usr/local/share/ca-certificates/*.crt "$work/local-ca/" 2>/dev/null || true

cat >"$work/inside.sh" <<EOF
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
cd /root/pondera
echo "== fresh machine: ${install_line}"
apt-get update -qq
${install_line/apt-get install/apt-get install -y -qq} >/dev/null
echo "== fresh machine: build and run pndr20"
start=\$(date +%s)
printf 'NO\\n' | { ${run_command}; } | tail -n 2
echo "(\$((\$(date +%s) - start)) s)"
echo "== fresh machine: build and pass the tests"
start=\$(date +%s)
${test_command} | tail -n 4
echo "(\$((\$(date +%s) - start)) s)"
if [ "${run_ci}" = yes ]; then
  echo "== fresh machine: .ci/run ${ci_stages[*]}"
  unset NODE_EXTRA_CA_CERTS
  if compgen -G '/root/local-ca/*.crt' >/dev/null; then
    apt-get install -y -qq --no-install-recommends ca-certificates >/dev/null
    cp /root/local-ca/*.crt /usr/local/share/ca-certificates/
    update-ca-certificates >/dev/null
    export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
  fi
  start=\$(date +%s)
  # The set-up's build is the readme stage's: the wasm stage checks the page against its pondera.
  PONDERA_FRESH_MACHINE=1 bash .ci/run ${ci_stages[*]} </dev/null
  echo "(\$((\$(date +%s) - start)) s)"
fi
EOF

mmdebstrap --quiet --variant=minbase \
  --customize-hook="copy-in $work/pondera /root" \
  --customize-hook="copy-in $work/inside.sh $work/local-ca /root" \
  --customize-hook='chroot "$1" bash /root/inside.sh' \
  bookworm /dev/null
echo "fresh machine: all passed"
