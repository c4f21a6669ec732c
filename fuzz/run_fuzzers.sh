#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build, each for a bounded time, at most
# FUZZ_PARALLEL at once, and prints per target: executions, final coverage
# (cov/ft) and whether it found a fault (with the saved input).
# Usage: run_fuzzers.sh <fuzz build folder> <seconds per target> [target...]
#
# Each target grows its own working corpus in <build>/corpus/<target>, seeded
# from tests/fuzz/<target>; a failing input (crash, leak, timeout or
# out-of-memory) is saved under <build>/crashes/<target>/, never in the
# source tree.
# To keep one as a regression case, copy it into tests/fuzz/<target>/.
set -uo pipefail

build=${1:?fuzz build folder}
seconds=${2:?seconds per target}
shift 2
parallel=${FUZZ_PARALLEL:-4}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Absolute, because each target runs inside the build folder: whatever
# libFuzzer writes beside itself (crash-, leak-, timeout-, oom- files of a
# run, fuzz-N.log of a worker) lands there and never in the source tree.
build=$(cd "$build" && pwd) || exit 1
bin="$build/fuzz"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(grep -v '^$' "$bin/targets.txt")
fi

# Nothing a target does needs a network; where a private namespace can be
# had, the targets run inside one all the same.
wrap=()
if unshare --net true 2>/dev/null; then
  wrap=(unshare --net --)
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/tests/lsan.supp:print_suppressions=0}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

run_one() {
  local t=$1
  local corpus="$build/corpus/$t" crashes="$build/crashes/$t/" log="$build/logs/$t.log"
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  # The seed folder is read only: new inputs go to the working corpus.
  (cd "$build" && "${wrap[@]}" "$bin/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 \
    -rss_limit_mb=4096 -artifact_prefix="$crashes" "$corpus" "$here/tests/fuzz/$t" >"$log" 2>&1)
  echo $? >"$log.rc"
}
export -f run_one
export build bin seconds here
export wrap_str="${wrap[*]}"

printf '%s\n' "${targets[@]}" |
  xargs -P "$parallel" -I{} bash -c 'wrap=($wrap_str); run_one "$1"' _ {}

status=0
printf '%-26s %14s %8s %8s  %s\n' target executions cov ft result
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: [0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  rc=$(cat "$log.rc" 2>/dev/null || echo ?)
  if [ "$rc" = 0 ]; then
    result=ok
  else
    status=1
    saved=$(grep -o "Test unit written to .*" "$log" | tail -1 | sed 's/Test unit written to //')
    reason=$(grep -m1 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|.*: [a-z].*fault|ERROR: libFuzzer)' "$log")
    result="FAULT (rc $rc) ${reason:-see $log} input: ${saved:-none}"
  fi
  printf '%-26s %14s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit $status
