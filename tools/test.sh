#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

tools/build.sh build -DROMHOLD_WERROR=$werror
ctest --test-dir build --output-on-failure -j"$(nproc)"
