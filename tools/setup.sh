#!/usr/bin/env bash
# Installs the Debian packages that are missing. Safe to run again.
#   tools/setup.sh run    what building and running the programs needs (packages-run.txt)
#   tools/setup.sh        that and what the tests need (packages.txt)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

lists=("$here/packages-run.txt")
[ "${1:-all}" = run ] || lists+=("$here/packages.txt")

mapfile -t wanted < <(cat "${lists[@]}" | grep -v -e '^#' -e '^$')
missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
