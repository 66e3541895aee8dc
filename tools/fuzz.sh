#!/usr/bin/env bash
# Builds the libFuzzer targets in build-asan (the preset "asan": clang, AddressSanitizer,
# UndefinedBehaviorSanitizer), then runs each on its corpus for a given time or number of
# inputs.
#
#   tools/fuzz.sh [--seconds N | --runs N] [--seeds] [target...]
#
# --seconds N   run each target N seconds (default 60)
# --runs N      run each target on N inputs instead
# --seeds       write the seed corpus in the tree anew (tests/fuzz/corpus) before running
# target...     only these (default: every target, e.g. fuzz_mount_table fuzz_info_gb)
#
# The seeds in tests/fuzz/corpus/<target> are only read; inputs the fuzzer finds go to
# build-asan/corpus/<target>. Any finding (crash, sanitizer report, leak, time-out) fails
# the run, with the input that caused it kept in build-asan/findings/<target>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=60
runs=""
seeds=0
targets=()
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --seeds) seeds=1; shift ;;
        -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done

build=build-asan
all=(fuzz_mount_table fuzz_command_blocks fuzz_game_tables fuzz_dat_reader fuzz_cli_arguments
     fuzz_info_md fuzz_info_sms fuzz_info_msx fuzz_info_sfc fuzz_info_gb fuzz_info_gba)
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

cmake --preset asan >/dev/null
seeder=()
[ $seeds -eq 1 ] && seeder=(romhold-fuzz-seeds)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" "${seeder[@]}"

corpus=tests/fuzz/corpus
if [ $seeds -eq 1 ]; then
    rm -rf "$corpus"
    "$build/tests/fuzz/romhold-fuzz-seeds" "$corpus"
fi

supp=$root/tools/sanitizers
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

failed=()
for target in "${targets[@]}"; do
    found=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$found" "$findings" "$corpus/$target"
    limit=(-max_total_time="$seconds")
    [ -n "$runs" ] && limit=(-runs="$runs")
    echo "== $target"
    if ! "$build/tests/fuzz/$target" "${limit[@]}" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$found" "$corpus/$target" 2>"$build/$target.log"; then
        tail -40 "$build/$target.log"
        failed+=("$target")
    else
        grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$build/$target.log" || true
    fi
done

if [ ${#failed[@]} -eq 0 ]; then
    echo "fuzz: no finding in ${#targets[@]} target(s)"
else
    echo "fuzz: FINDINGS in ${failed[*]} (inputs in $build/findings)"
    exit 1
fi
