#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of the sound choices: one 3-minute file converted by kestrune-batch
# at encoder quality 9 and 2 (constant 128 kbit/s) and at VBR levels 2 and 0,
# next to `lame` with the same options (the bit reservoir off and no loudness
# analysis, as ours) on the same samples, printed as ratios. Without the speech filter our encoder
# gets exactly the decoded samples, so only decoding and the hand-offs differ.
# kestrune-batch is built by bench/batch's target.
set -euo pipefail

source "$(dirname "$0")/../common.sh"
require_tools sox lame
make_bench_home

make_source "$WORK/music.wav" "$SECONDS_OF_AUDIO"
sox -q "$WORK/music.wav" "$WORK/music.flac"

ours() { # options
  "$PROGRAM" --filter none -o "$WORK/out" "$@" "$WORK/music.flac"
}

peer() { # options
  lame --silent --nores --noreplaygain "$@" "$WORK/music.wav" "$WORK/out/music.mp3"
}

printf '%ds of 44.1 kHz stereo, no speech filter; ratios are our time / lame'"'"'s\n' "$SECONDS_OF_AUDIO"
printf '%-22s %9s %9s %7s %9s %9s %7s %8s %8s\n' setting kestrune lame ratio "CPU ours" "CPU lame" ratio \
  "KB ours" "KB lame"
kilobytes() { echo $(($(stat -c %s "$WORK/out/music.mp3") / 1024)); }
run_row() { # label "our options" "lame options"
  read -r t_ours c_ours <<<"$(best_time ours $2)"
  local k_ours k_lame
  k_ours=$(kilobytes)
  read -r t_lame c_lame <<<"$(best_time peer $3)"
  k_lame=$(kilobytes)
  awk -v l="$1" -v a="$t_ours" -v b="$t_lame" -v c="$c_ours" -v d="$c_lame" -v k="$k_ours" -v m="$k_lame" \
    'BEGIN { printf "%-22s %8.2fs %8.2fs %6.2fx %8.2fs %8.2fs %6.2fx %8d %8d\n", l, a, b, a/b, c, d, c/d, k, m }'
}
run_row "quality 9, 128 kbit/s" "--quality 9 -b 128" "-q 9 --cbr -b 128"
run_row "quality 2, 128 kbit/s" "--quality 2 -b 128" "-q 2 --cbr -b 128"
run_row "V2, quality 9" "--vbr 2 --quality 9" "-V 2 -q 9"
run_row "V0, quality 9" "--vbr 0 --quality 9" "-V 0 -q 9"
run_row "V2, quality 2" "--vbr 2 --quality 2" "-V 2 -q 2"
