#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package Kestrune needs to build, run, test and benchmark.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ make pkg-config ccache
  # engine, probe, encoder library, settings
  libflac-dev libsox-dev libmp3lame-dev libsimpleini-dev
  # tags and cover art
  libtag1-dev
  # user interface
  qt6-base-dev qt6-svg-dev libgl-dev
  # window-manager hints on X11
  libxcb1-dev
  # tests and checks
  libgtest-dev libgmock-dev libmpg123-dev clang-format-14
  # benchmarks: the peers we compare with
  libbenchmark-dev flac sox lame ffmpeg
  # screenshots of the windows, with their title bars
  xvfb xauth openbox
  # the Debian package and its checks
  dpkg-dev appstream lintian groff man-db bash-completion zsh fish librsvg2-bin desktop-file-utils
  # cue-sheet text encodings; libebur128 is the tests' loudness reference
  libebur128-dev libuchardet-dev
  # translations (lupdate, lrelease) and Qt's own translated texts
  qt6-l10n-tools qt6-translations-l10n
  # desktop notifications over D-Bus in tests
  dbus dbus-x11
  # several shards of kestrune-batch at once in tests
  parallel
  # fuzzing: clang with libFuzzer and its sanitizer run-times
  clang-14 libclang-rt-14-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
