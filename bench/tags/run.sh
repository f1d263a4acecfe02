#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets the cost of copying tags and a 500 KB front cover against the
# conversion of the same 3-minute file: the copy timed on its own, and the
# file's own "Time elapsed" with and without copying.
set -euo pipefail

source "$(dirname "$0")/../common.sh"
require_tools sox metaflac
make_bench_home

source="$WORK/album-track.flac"
make_source "$source" "$SECONDS_OF_AUDIO"
head -c 512000 /dev/urandom >"$WORK/cover.jpg"
metaflac --no-utf8-convert --set-tag="TITLE=Ærø – 東京" --set-tag="ARTIST=First Artist" --set-tag="ARTIST=Second Artist" \
  --set-tag="ALBUM=Album" --set-tag=TRACKNUMBER=3 --set-tag=TRACKTOTAL=12 --set-tag=DATE=2019-05-17 \
  --set-tag=GENRE=Jazz --import-picture-from="3|image/jpeg|Front|500x500x24|$WORK/cover.jpg" "$source"

t_plain=$(best_elapsed "$source" --no-tags)
cp "$WORK/out/album-track.mp3" "$WORK/untagged.mp3"
t_tagged=$(best_elapsed "$source")
t_copy=$("$BUILD/bin/bench_tag_copy" "$source" "$WORK/untagged.mp3" $((RUNS * 5)))

awk -v s="$SECONDS_OF_AUDIO" -v p="$t_plain" -v t="$t_tagged" -v c="$t_copy" 'BEGIN {
  printf "%ds track, 500 KB cover: conversion %.2fs without tags, %.2fs with tags\n", s, p, t
  printf "tag copy alone %.1f ms = %.2f%% of the conversion (goal: below 2%%)\n", c * 1000, 100 * c / p
}'
