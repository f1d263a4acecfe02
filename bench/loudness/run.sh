#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets the cost of measuring the loudness (ReplayGain) against the conversion
# of the same 3-minute file at quality 9: the meter timed on its own over as
# much audio, and the conversion's wall-clock and CPU time with and without
# ReplayGain.
set -euo pipefail

source "$(dirname "$0")/../common.sh"
require_tools sox
make_bench_home

source="$WORK/track.flac"
make_source "$source" "$SECONDS_OF_AUDIO"
mkdir -p "$HOME/.config/Kestrune"
printf '[MP3]\nQuality=9\n' >"$HOME/.config/Kestrune/Config.ini"

# Wall-clock and CPU seconds; on a busy machine the CPU time is the steadier.
read -r w_plain c_plain < <(best_time "$PROGRAM" -o "$WORK/out" -b 128 --no-tags --no-replaygain "$source")
read -r w_measured c_measured < <(best_time "$PROGRAM" -o "$WORK/out" -b 128 --no-tags "$source")
t_meter=$("$BUILD/bin/bench_loudness" "$SECONDS_OF_AUDIO" $((RUNS * 3)))

awk -v s="$SECONDS_OF_AUDIO" -v wp="$w_plain" -v cp="$c_plain" -v wm="$w_measured" -v cm="$c_measured" -v t="$t_meter" 'BEGIN {
  printf "%ds track at quality 9: conversion %.2fs wall, %.2fs CPU without ReplayGain; %.2fs wall, %.2fs CPU with it\n", s, wp, cp, wm, cm
  printf "loudness meter alone %.1f ms = %.2f%% of the conversion'"'"'s CPU time, %.2f%% of its wall time (goal: at most 3%%)\n", t * 1000, 100 * t / cp, 100 * t / wp
}'
