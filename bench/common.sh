# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the benchmark scripts: sourced, not run, by a script whose first
# argument is the bench build tree.

BUILD=${1:?usage: run.sh BUILD_DIR}
PROGRAM="$BUILD/bin/kestrune-batch"
# The length of the long test file, and the runs of which the fastest counts.
SECONDS_OF_AUDIO=${KESTRUNE_BENCH_SECONDS:-180}
RUNS=${KESTRUNE_BENCH_RUNS:-3}

# Stops the benchmark when a peer or tool it needs is missing.
require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool (make setup installs it)"; exit 1; }
  done
}

# A scratch folder removed on exit, with HOME and the settings folder inside it,
# so no run reads or writes the user's own Config.ini.
make_bench_home() {
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config"
  mkdir -p "$HOME"
}

# Best "Time elapsed" of one file's conversion at 128 kbit/s into $WORK/out,
# as kestrune-batch's log reports it, over $RUNS runs of $PROGRAM.
best_elapsed() { # source [options]
  local source=$1 best=""
  shift
  for _ in $(seq "$RUNS"); do
    rm -rf "$WORK/out"
    local secs
    secs=$("$PROGRAM" -o "$WORK/out" -b 128 "$@" "$source" | sed -n 's/.*Time elapsed \([0-9.]*\) secs.*/\1/p')
    best=$(echo "$secs ${best:-999999}" | awk '{print ($1<$2)?$1:$2}')
  done
  echo "$best"
}

# Wall-clock and CPU seconds (user + system, children included) of the
# fastest of RUNS runs of a command, each into an empty $WORK/out. On a busy
# machine the CPU time shows what the wall-clock time cannot: how much work
# each tool needs.
best_time() {
  local best="999999 0"
  for _ in $(seq "$RUNS"); do
    rm -rf "$WORK/out" && mkdir -p "$WORK/out"
    local TIMEFORMAT='%R %U %S' measured
    measured=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    best=$(echo "$measured $best" | awk '{ if ($1 < $4) print $1, $2 + $3; else print $4, $5 }')
  done
  echo "$best"
}

# Music-like material: a chord with a slow tremolo over a little pink noise.
make_source() { # file seconds
  sox -q -n -r 44100 -c 2 -b 16 "$1" synth "$2" sine 220 sine 277 sine 330 pinknoise \
    remix 1,2,3v0.5 1,2,4v0.5 tremolo 0.5 40 gain -9
}
