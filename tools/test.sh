#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: once as is, once under
# AddressSanitizer + UndefinedBehaviorSanitizer (a clang build that also holds the fuzz
# targets, which then run a few seconds each), and the threaded tests under
# ThreadSanitizer. The builds are the presets of CMakePresets.json. Any failure, sanitizer
# report or fuzzing finding fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh

jobs=$(nproc)
failed=()

step() {
    echo
    echo "== $* ($(date +%T))"
}

# build_preset <preset> <its build folder>
build_preset() {
    cmake --preset "$1" >/dev/null
    cmake --build "$2" -j"$jobs"
}

run_suite() {
    local name=$1 dir=$2; shift 2
    if ! ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@"; then
        failed+=("$name")
    fi
}

step "formatting"
if ! tools/check-format.sh; then
    failed+=("formatting")
fi

step "build"
build_preset default build
run_suite "tests" build

step "build with AddressSanitizer and UndefinedBehaviorSanitizer (clang, with the fuzz targets)"
build_preset asan build-asan
run_suite "tests under ASan+UBSan" build-asan

step "fuzz targets, a few seconds each on their corpus"
if ! tools/fuzz.sh --seconds 3; then
    failed+=("fuzzing")
fi

step "build with ThreadSanitizer"
# Only what the threaded tests need: the target of a test's name builds its program; a test
# that runs a part of a program names the program in its command (ctest shows a command
# only once its program is there, or where a launcher starts it).
cmake --preset tsan >/dev/null
mapfile -t threaded < <(ctest --test-dir build-tsan -L threads --show-only=json-v1 | python3 -c '
import json, os, sys
build = os.path.realpath("build-tsan")
programs = set()
for test in json.load(sys.stdin)["tests"]:
    words = [w for w in test.get("command") or [] if os.path.realpath(w).startswith(build + os.sep)]
    programs.add(os.path.basename(words[0]) if words else test["name"])
print("\n".join(sorted(programs)))')
if [ ${#threaded[@]} -gt 0 ]; then
    cmake --build build-tsan -j"$jobs" --target "${threaded[@]}"
fi
run_suite "threaded tests under TSan" build-tsan -L threads

echo
if [ ${#failed[@]} -eq 0 ]; then
    echo "romhold: all test runs passed ($SECONDS s)"
else
    echo "romhold: FAILED: ${failed[*]} ($SECONDS s)"
    exit 1
fi
