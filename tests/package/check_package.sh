#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in an optimised build tree and checks it the way
# a user's system would meet it: control fields and file list, the unpacked
# programs, lintian, the AppStream entry, the manual pages and the completion.
#   tests/package/check_package.sh [BUILD_DIR]     (default: build)
# Besides the packaging tools it uses sox (the fixture) and ffprobe (reading
# the MP3 independently), both installed by scripts/setup.sh.
set -uo pipefail

BUILD=$(realpath "${1:-build}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-package-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILURES=0

pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# ---------------------------------------------------------------- the package
echo "== building the package in $BUILD"
if ! cmake --build "$BUILD" --target package >"$WORK/package.log" 2>&1; then
  cat "$WORK/package.log"
  fail "cmake --build --target package"
  exit 1
fi
VERSION=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
DEB="$BUILD/kestrune_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$DEB" ] || { fail "package $DEB was not written"; exit 1; }
pass "package built: ${DEB#"$BUILD"/}"

# -------------------------------------------------------- control fields
field() { dpkg-deb -f "$DEB" "$1"; }
echo "== dpkg-deb -I"
dpkg-deb -I "$DEB" control
check "Package is kestrune" test "$(field Package)" = kestrune
check "Version is $VERSION" test "$(field Version)" = "$VERSION"
check "Architecture is the machine's" test "$(field Architecture)" = "$(dpkg --print-architecture)"
check "Section is sound" test "$(field Section)" = sound
check "Maintainer has an address" grep -qE '^.+ <[^@ ]+@[^@ ]+>$' <<<"$(field Maintainer)"
check "Homepage is set" grep -qE '^https://' <<<"$(field Homepage)"
check "Description has a synopsis and a long text" \
  test "$(field Description | head -1)" != "" -a "$(field Description | wc -l)" -gt 2
# Worked out by dpkg-shlibdeps from what the programs and the library link.
depends=$(field Depends)
for lib in libc6 libstdc++6 libflac libsox libmp3lame libqt6widgets6; do
  check "Depends names $lib" grep -q "\b$lib" <<<"$depends"
done
check "Recommends Qt's own translations" grep -q "qt6-translations-l10n" <<<"$(field Recommends)"

# -------------------------------------------------------- file list
expected_files="./usr/bin/kestrune
./usr/bin/kestrune-batch
./usr/lib/kestrune/liblame_enc.so
./usr/share/applications/kestrune.desktop
./usr/share/bash-completion/completions/kestrune-batch
./usr/share/doc/kestrune/changelog.gz
./usr/share/doc/kestrune/copyright
./usr/share/icons/hicolor/scalable/apps/kestrune.svg
./usr/share/kestrune/translations/kestrune_de.qm
./usr/share/kestrune/translations/kestrune_ru.qm
./usr/share/man/man1/kestrune-batch.1.gz
./usr/share/man/man1/kestrune.1.gz
./usr/share/metainfo/org.kestrune.Kestrune.metainfo.xml"
contents=$(dpkg-deb -c "$DEB")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort)
if [ "$files" = "$expected_files" ]; then
  pass "file list"
else
  fail "file list differs:"
  diff <(echo "$expected_files") <(echo "$files")
fi
check "every entry belongs to root" test -z "$(awk '$2 != "root/root"' <<<"$contents")"
check "programs are executable" test "$(awk '$6 ~ /usr\/bin\/./ && $1 != "-rwxr-xr-x"' <<<"$contents")" = ""

# -------------------------------------------------------- unpacked programs
ROOT="$WORK/root"
dpkg -x "$DEB" "$ROOT" || fail "dpkg -x"
BATCH="$ROOT/usr/bin/kestrune-batch"
check "unpacked kestrune-batch --version shows $VERSION" \
  test "$("$BATCH" --version)" = "kestrune-batch $VERSION"

# A private home, so the user's settings and music folder stay untouched.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$HOME"
sox -q -n -r 44100 -c 2 -b 16 "$WORK/tone.flac" synth 2 sine 440 || fail "sox could not write the fixture"
if "$BATCH" -b 128 -r 22050 -c mono -o "$WORK/out" "$WORK/tone.flac" >"$WORK/batch.log" 2>&1; then
  pass "unpacked kestrune-batch converts a FLAC file"
else
  cat "$WORK/batch.log"
  fail "unpacked kestrune-batch converts a FLAC file"
fi
# ffprobe reads the MP3 independently of our encoder.
stream=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels,bit_rate \
  -of default=noprint_wrappers=1 "$WORK/out/tone.mp3" 2>&1)
check "its MP3 is 128 kbit/s mono 22050 Hz" \
  test "$(sort <<<"$stream" | tr '\n' ' ')" = "bit_rate=128000 channels=1 codec_name=mp3 sample_rate=22050 "

# -------------------------------------------------------- lintian
echo "== lintian"
lintian_out=$(lintian --fail-on error --tag-display-limit 0 "$DEB" 2>&1)
lintian_status=$?
[ -n "$lintian_out" ] && echo "$lintian_out"
check "lintian reports no error" test "$lintian_status" -eq 0 -a -z "$(grep '^E: ' <<<"$lintian_out")"

# -------------------------------------------------------- AppStream
if appstreamcli validate --no-net "$ROOT"/usr/share/metainfo/*.metainfo.xml >"$WORK/appstream.log" 2>&1; then
  pass "appstreamcli validate --no-net"
else
  cat "$WORK/appstream.log"
  fail "appstreamcli validate --no-net"
fi
check "AppStream release is $VERSION" grep -q "<release version=\"$VERSION\"" "$ROOT"/usr/share/metainfo/*.metainfo.xml
check "AppStream launchable is the installed desktop entry" \
  test -f "$ROOT/usr/share/applications/$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' \
    "$ROOT"/usr/share/metainfo/*.metainfo.xml)"

# -------------------------------------------------------- manual pages
for page in "$ROOT"/usr/share/man/man1/*.1.gz; do
  name=$(basename "$page" .1.gz)
  groff_msgs=$(zcat "$page" | LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z 2>&1)
  man_msgs=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
  if [ -z "$groff_msgs$man_msgs" ]; then
    pass "$name.1 has no groff or man warnings"
  else
    fail "$name.1 warnings: $groff_msgs $man_msgs"
  fi
  check "$name.1 shows version $VERSION" grep -q "Kestrune $VERSION" <(MANWIDTH=80 man -l "$page" 2>/dev/null)
done

# -------------------------------------------------------- options everywhere
# Every option the program's own usage text lists is documented and completed.
manual=$(MANWIDTH=200 man -l "$ROOT/usr/share/man/man1/kestrune-batch.1.gz" 2>/dev/null)
completion_file="$ROOT/usr/share/bash-completion/completions/kestrune-batch"
options=$("$BATCH" --help | grep -E '^\s+-' | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
[ -n "$options" ] || fail "no options found in --help"
for option in $options; do
  check "man page documents $option" grep -qE -- "(^|[ ,])$option([ ,=]|$)" <<<"$manual"
  check "completion offers $option" grep -qE -- "[ ']$option( |'|$)" "$completion_file"
done

# -------------------------------------------------------- completion
# Completes "$@" (the last word being the one under the cursor) with the
# completion bash-completion finds for kestrune-batch in the unpacked tree.
complete_words() {
  (cd "$WORK/completion" && XDG_DATA_DIRS="$ROOT/usr/share" bash -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion kestrune-batch || exit 1
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    $(complete -p kestrune-batch | sed "s/.*-F \([^ ]*\) .*/\1/") kestrune-batch
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' bash "$@")
}
mkdir -p "$WORK/completion/album"
touch "$WORK/completion/a.flac" "$WORK/completion/B.FLAC" "$WORK/completion/notes.txt"
check "bash-completion finds the installed completion" test "$(complete_words kestrune-batch --ver)" = --version
check "completes FLAC files and folders, not other files" \
  test "$(complete_words kestrune-batch "" | tr '\n' ' ')" = "B.FLAC a.flac album "
check "completes folders after -o" test "$(complete_words kestrune-batch -o "" | tr '\n' ' ')" = "album "
check "completes channel modes" test "$(complete_words kestrune-batch --channels "" | tr '\n' ' ')" = "auto mono stereo "
check "completes a started value" test "$(complete_words kestrune-batch -b 3 | tr '\n' ' ')" = "32 320 "

# The values offered are exactly those the program accepts, among the
# standard ones and a few it must refuse.
accepts() { "$BATCH" "$1" "$2" --help >/dev/null 2>&1; }
check_values() {  # check_values OPTION CANDIDATE...
  local option=$1 offered wrong=""
  shift
  offered=" $(complete_words kestrune-batch "$option" "" | tr '\n' ' ')"
  for value in "$@"; do
    local in_offer=no in_program=no
    [[ $offered == *" $value "* ]] && in_offer=yes
    accepts "$option" "$value" && in_program=yes
    [ $in_offer = $in_program ] || wrong+=" $value(offered:$in_offer accepted:$in_program)"
  done
  for value in $offered; do accepts "$option" "$value" || wrong+=" $value(offered, refused)"; done
  if [ -z "$wrong" ]; then pass "completion of $option matches the program"; else fail "completion of $option:$wrong"; fi
}
check_values -b 0 8 16 24 32 40 48 56 64 80 96 100 112 128 144 160 192 224 256 320 384
check_values -r auto 0 8000 11025 12000 16000 22050 24000 32000 44100 48000 88200 96000
check_values -c auto mono stereo joint dual

echo
if [ "$FAILURES" -eq 0 ]; then
  echo "package checks passed"
else
  echo "$FAILURES package check(s) failed"
  exit 1
fi
