#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a build tree for SECONDS each (default 300):
# first each kept regression input once, then fuzzing from the seeds, the
# regression inputs and the tree's own growing corpus. Prints executions and
# coverage per target; fails on the first crash, leak, hang or sanitizer report.
#   fuzz/run.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-300}
here=$(cd "$(dirname "$0")" && pwd)
bench="$here/../../shared/flac-test-files"
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks inside system libraries (fontconfig under Qt) are theirs, as in the tests.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../tests/lsan.supp:print_suppressions=0}

# target, seed folders (those that exist are used)
declare -A seeds=(
  [fuzz_probe]="$here/seeds/flac $bench/subset $bench/uncommon $bench/faulty"
  [fuzz_decode]="$here/seeds/flac $bench/subset $bench/uncommon $bench/faulty"
  [fuzz_config_ini]="$here/seeds/config_ini"
  [fuzz_cli]="$here/seeds/cli"
  [fuzz_cue]="$here/seeds/cue"
  [fuzz_profile_records]="$here/seeds/profile_records"
)
# Audio inputs are cut short: a few frames say all a decoder can learn, and
# the probe reads only the first blocks.
declare -A max_len=([fuzz_probe]=65536 [fuzz_decode]=16384)

summary=()
for target in fuzz_probe fuzz_decode fuzz_config_ini fuzz_cli fuzz_cue fuzz_profile_records; do
  program="$build/bin/$target"
  [[ -x "$program" ]] || { echo "$target: not built, skipped"; continue; }
  regressions="$here/regressions/$target"
  corpus="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  if compgen -G "$regressions/*" > /dev/null; then
    "$program" -runs=1 "$regressions"/* > "$artifacts/regressions.log" 2>&1 ||
      { cat "$artifacts/regressions.log"; echo "$target: a kept regression input fails again"; exit 1; }
  fi
  dirs=()
  for dir in ${seeds[$target]} "$regressions"; do
    [[ -d "$dir" ]] && dirs+=("$dir")
  done
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1
           -artifact_prefix="$artifacts/")
  [[ -n "${max_len[$target]:-}" ]] && options+=(-max_len="${max_len[$target]}")
  log="$artifacts/last-run.log"
  if ! "$program" "${options[@]}" "$corpus" "${dirs[@]}" > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target: failed; the input is in $artifacts (keep it under fuzz/regressions/$target once fixed)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1)
  summary+=("$(printf '%-22s %10s runs  %s  corpus %s' "$target" "$runs" "$cov" "$(ls "$corpus" | wc -l)")")
done
printf '%s\n' "${summary[@]}"
