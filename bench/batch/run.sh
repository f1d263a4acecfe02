#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Converts generated audio with kestrune-batch and with two peers doing the
# same work (same filters, rate, bitrate and quality), each peer run per file
# under `xargs -P <cores>`, and prints kestrune-batch's time as a ratio to each
# peer's, all measured in this run: a set of short files and one long file.
# Then kestrune-batch's scaling over -j 1 .. cores on the short files, and on
# the long file, whose encoding -j splits over that many threads, at the
# default quality 9 and at quality 2.
set -euo pipefail
SHORT_FILES=${KESTRUNE_BENCH_FILES:-8}
SHORT_SECONDS=${KESTRUNE_BENCH_SHORT_SECONDS:-30}
CORES=$(nproc)

source "$(dirname "$0")/../common.sh"
require_tools flac sox lame ffmpeg
make_bench_home

ours() { # folder [options]
  local folder=$1
  shift
  "$PROGRAM" -o "$WORK/out" -b 128 -r auto -c auto "$@" "$folder"
}

pipeline_one() { # source
  flac -s -d -c "$1" | sox -q -t wav - -t wav - rate 44100 lowpass 7000 highpass 100 | \
    lame --silent -q 9 --cbr -b 128 - "$WORK/out/$(basename "$1" .flac).mp3"
}

ffmpeg_one() { # source
  ffmpeg -nostdin -v error -y -i "$1" -af "lowpass=f=7000,highpass=f=100" -ar 44100 \
    -c:a libmp3lame -b:a 128k -compression_level 9 "$WORK/out/$(basename "$1" .flac).mp3"
}
export -f pipeline_one ffmpeg_one
export WORK

each_file() { # function folder
  find "$2" -name '*.flac' -print0 | xargs -0 -P "$CORES" -I{} bash -c "$1 \"\$1\"" _ {}
}

mkdir -p "$WORK/short" "$WORK/long"
make_source "$WORK/short/1.flac" "$SHORT_SECONDS"
for i in $(seq 2 "$SHORT_FILES"); do cp "$WORK/short/1.flac" "$WORK/short/$i.flac"; done
make_source "$WORK/long/long.flac" "$SECONDS_OF_AUDIO"

printf 'kestrune-batch (default -j %s) against xargs -P %s per file; ratios are our time / the peer'"'"'s\n' \
  "$CORES" "$CORES"
printf '%-24s %10s %14s %10s %11s %11s %12s\n' set kestrune "flac|sox|lame" ffmpeg ours/pipe ours/ffmpeg ours/faster
for set in short long; do
  folder="$WORK/$set"
  read -r t_ours c_ours <<<"$(best_time ours "$folder")"
  [ "$(find "$WORK/out" -name '*.mp3' | wc -l)" -eq "$(find "$folder" -name '*.flac' | wc -l)" ] ||
    { echo "kestrune-batch did not write every MP3"; exit 1; }
  read -r t_pipe c_pipe <<<"$(best_time each_file pipeline_one "$folder")"
  read -r t_ffmpeg c_ffmpeg <<<"$(best_time each_file ffmpeg_one "$folder")"
  if [ "$set" = short ]; then label="$SHORT_FILES files of ${SHORT_SECONDS} s"; else label="1 file of ${SECONDS_OF_AUDIO} s"; fi
  if [ "$set" = long ]; then t_pipe_long=$t_pipe t_ffmpeg_long=$t_ffmpeg; fi
  awk -v l="$label" -v a="$t_ours" -v b="$t_pipe" -v c="$t_ffmpeg" \
    'BEGIN { printf "%-24s %9.2fs %13.2fs %9.2fs %10.2fx %10.2fx %11.2fx\n", l, a, b, c, a/b, a/c, a/(b<c?b:c) }'
  awk -v l="  CPU time" -v a="$c_ours" -v b="$c_pipe" -v c="$c_ffmpeg" \
    'BEGIN { printf "%-24s %9.2fs %13.2fs %9.2fs %10.2fx %10.2fx %11.2fx\n", l, a, b, c, a/b, a/c, a/(b<c?b:c) }'
done
echo "Targets: the short files at most 0.75 of the faster peer; the long file at most 0.65 of"
echo "flac|sox|lame and 0.5 of ffmpeg."

echo
echo "kestrune-batch on the $SHORT_FILES files by job count"
printf '%-6s %10s %10s %10s\n' jobs time speed-up "CPU time"
t_one=""
for jobs in $(seq 1 "$CORES"); do
  read -r t c <<<"$(best_time ours "$WORK/short" -j "$jobs")"
  t_one=${t_one:-$t}
  awk -v j="$jobs" -v t="$t" -v o="$t_one" -v c="$c" 'BEGIN { printf "%-6s %9.2fs %9.2fx %9.2fs\n", j, t, o/t, c }'
done

# The long file by thread budget: time, speed-up over -j 1, CPU time and the
# ratios to the peers' times at the default settings.
long_by_budget() { # [options]
  printf '%-6s %10s %10s %10s %10s %11s\n' jobs time speed-up "CPU time" ours/pipe ours/ffmpeg
  local t_one="" t c
  for jobs in $(seq 1 "$CORES"); do
    read -r t c <<<"$(best_time ours "$WORK/long" -j "$jobs" "$@")"
    t_one=${t_one:-$t}
    awk -v j="$jobs" -v t="$t" -v o="$t_one" -v c="$c" -v p="$t_pipe_long" -v f="$t_ffmpeg_long" \
      'BEGIN { printf "%-6s %9.2fs %9.2fx %9.2fs %9.2fx %10.2fx\n", j, t, o/t, c, t/p, t/f }'
  done
}

echo
echo "kestrune-batch on the file of ${SECONDS_OF_AUDIO} s by thread budget, against the peers above"
long_by_budget
echo
echo "The same at encoder quality 2, where encoding is nearly all the work (target: at"
echo "most 0.6 of the -j 1 time on 2 cores)"
long_by_budget --quality 2
