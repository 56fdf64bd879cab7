#!/usr/bin/env bash
# Runs the fuzzing harnesses of a fuzzing build one after the other, each for the given time.
# Usage: [FUZZ_FLAGS="..."] tests/fuzz/run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]
# FUZZ_FLAGS adds libFuzzer options to every run, such as "-fork=1 -ignore_crashes=1" to fuzz on
# past a known fault.
# Each harness grows its corpus in BUILD_DIR/fuzz/<target>/corpus (seeded from
# tests/fuzz/<target>/corpus, which stays untouched) and saves the inputs that break it in
# BUILD_DIR/fuzz/<target>/crashes. A harness that stops on an input is reported, and the others
# still run; the script fails when any did.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:?seconds}
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xml site textfile ini zip po picture)

# Stacks with file names, and UBSan's findings stop the run like ASan's.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

# The harnesses' homes, in memory where the system has room for them: the writers under test
# sync every file, which a disk pays for in time.
scratch=$(mktemp -d /dev/shm/zanvo-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ZANVO_FUZZ_SCRATCH="$scratch"

failed=()
for target in "${targets[@]}"; do
  program="$build/bin/fuzz_$target"
  work="$build/fuzz/$target"
  mkdir -p "$work/corpus" "$work/crashes"
  options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=65536
           -artifact_prefix="$work/crashes/" -print_final_stats=1)
  [ -f "$here/$target/$target.dict" ] && options+=(-dict="$here/$target/$target.dict")
  # shellcheck disable=SC2206 # the flags are words on purpose
  options+=(${FUZZ_FLAGS:-})
  echo "=== fuzz_$target for ${seconds}s (log: $work/run.log)"
  touch "$work/started"
  if "$program" "${options[@]}" "$work/corpus" "$here/$target/corpus" >"$work/run.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "$work/run.log" | tail -2
    # With -ignore_crashes the run goes on past the inputs it saves.
    found=$(find "$work/crashes" -type f -newer "$work/started")
    if [ -n "$found" ]; then
      failed+=("$target")
      echo "!!! fuzz_$target saved inputs that broke it:"
      echo "$found"
    fi
  else
    failed+=("$target")
    echo "!!! fuzz_$target stopped on an input; the end of its log:"
    tail -n 40 "$work/run.log"
    find "$work/crashes" -type f -newer "$work/started"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Harnesses that stopped on an input: ${failed[*]}"
  echo "Replay one: $build/bin/fuzz_<target> <crash file>"
  exit 1
fi
echo "No harness stopped."
