#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in an optimised build tree and checks it the way
# a user's system would meet it: control fields and file list, the unpacked
# programs, lintian, the licence fields, the desktop entry and the AppStream
# entry, the icons, the manual pages, the completions for bash, zsh and fish,
# and a second clean build that must give the same package, byte for byte.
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

# -------------------------------------------------------- maintainer scripts
# The private library needs no ldconfig, and nothing stays behind on removal.
control_members=$(dpkg-deb --ctrl-tarfile "$DEB" | tar -t | sed 's:^\./::' | grep -v '^$' | sort | tr '\n' ' ')
check "no maintainer scripts (control members: $control_members)" test "$control_members" = "control md5sums "

# -------------------------------------------------------- file list
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
LIBDIR=$(cache_value CMAKE_INSTALL_LIBDIR)
icon_files=$(for size in 16 22 24 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${size}x${size}/apps/kestrune.png"; done)
expected_files=$(LC_ALL=C sort <<EOF
./usr/bin/kestrune
./usr/bin/kestrune-batch
./usr/$LIBDIR/kestrune/liblame_enc.so
./usr/share/applications/org.kestrune.Kestrune.desktop
./usr/share/bash-completion/completions/kestrune-batch
./usr/share/doc/kestrune/changelog.gz
./usr/share/doc/kestrune/copyright
$icon_files
./usr/share/icons/hicolor/scalable/apps/kestrune.svg
./usr/share/fish/vendor_completions.d/kestrune-batch.fish
./usr/share/kestrune/translations/kestrune_de.qm
./usr/share/kestrune/translations/kestrune_ru.qm
./usr/share/lintian/overrides/kestrune
./usr/share/man/man1/kestrune-batch.1.gz
./usr/share/man/man1/kestrune.1.gz
./usr/share/metainfo/org.kestrune.Kestrune.metainfo.xml
./usr/share/zsh/vendor-completions/_kestrune-batch
EOF
)
contents=$(dpkg-deb -c "$DEB")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | LC_ALL=C sort)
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
# Info tags are shown too: those of hardening count as faults.
echo "== lintian"
lintian_out=$(lintian --fail-on warning --display-info --tag-display-limit 0 "$DEB" 2>&1)
lintian_status=$?
[ -n "$lintian_out" ] && echo "$lintian_out"
check "lintian reports no error or warning" test "$lintian_status" -eq 0 -a -z "$(grep -E '^(E|W): ' <<<"$lintian_out")"
check "lintian reports no hardening tag" test -z "$(grep -E '^.: kestrune: hardening-' <<<"$lintian_out")"
# The one override stays narrow: the programs themselves do call the checked
# functions, so their fortify flags are seen to work.
for program in kestrune kestrune-batch; do
  check "$program calls glibc's checked functions" grep -q '__[a-z_]*_chk$' <(objdump -T "$ROOT/usr/bin/$program")
done

# -------------------------------------------------------- licence
copyright="$ROOT/usr/share/doc/kestrune/copyright"
check "copyright is in the machine-readable format" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright"
check "copyright licenses every file under GPL-3.0-or-later" \
  grep -qzP 'Files: \*\nCopyright: [^\n]+\nLicense: GPL-3\.0-or-later\n' "$copyright"
check "copyright points at the licence text" grep -q '/usr/share/common-licenses/GPL-3' "$copyright"

# -------------------------------------------------------- AppStream
if appstreamcli validate --no-net "$ROOT"/usr/share/metainfo/*.metainfo.xml >"$WORK/appstream.log" 2>&1; then
  pass "appstreamcli validate --no-net"
else
  cat "$WORK/appstream.log"
  fail "appstreamcli validate --no-net"
fi
check "AppStream release is $VERSION" grep -q "<release version=\"$VERSION\"" "$ROOT"/usr/share/metainfo/*.metainfo.xml
METAINFO="$ROOT/usr/share/metainfo/org.kestrune.Kestrune.metainfo.xml"
check "AppStream launchable is the installed desktop entry, named after the id" \
  test "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$METAINFO")" = org.kestrune.Kestrune.desktop
for element in '<project_license>GPL-3.0-or-later</project_license>' '<metadata_license>CC0-1.0</metadata_license>' \
  '<developer id="org.kestrune">' '<url type="bugtracker">https://' '<url type="vcs-browser">https://' \
  '<color type="primary" scheme_preference="light">#' '<color type="primary" scheme_preference="dark">#'; do
  check "AppStream has $element" grep -qF "$element" "$METAINFO"
done
if desktop-file-validate "$ROOT/usr/share/applications/org.kestrune.Kestrune.desktop" >"$WORK/desktop.log" 2>&1; then
  pass "desktop-file-validate"
else
  cat "$WORK/desktop.log"
  fail "desktop-file-validate"
fi

# -------------------------------------------------------- icons
for size in 16 22 24 32 48 64 128 256; do
  check "${size} px icon is a ${size}x${size} PNG" \
    grep -q "PNG image data, $size x $size," <(file "$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/kestrune.png")
done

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
# Every option the program's own usage text lists is documented and completed,
# so an option added to the program without them is caught here.
manual=$(MANWIDTH=200 man -l "$ROOT/usr/share/man/man1/kestrune-batch.1.gz" 2>/dev/null)
completion_file="$ROOT/usr/share/bash-completion/completions/kestrune-batch"
zsh_file="$ROOT/usr/share/zsh/vendor-completions/_kestrune-batch"
fish_file="$ROOT/usr/share/fish/vendor_completions.d/kestrune-batch.fish"
options=$("$BATCH" --help | grep -E '^\s+-' | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
[ -n "$options" ] || fail "no options found in --help"
for option in $options; do
  check "man page documents $option" grep -qE -- "(^|[ ,])$option([ ,=]|$)" <<<"$manual"
  check "bash completion offers $option" grep -qE -- "[ ']$option( |'|$)" "$completion_file"
  # zsh: '-o+' or '--output=' in an _arguments entry, or a bare '--flag['.
  check "zsh completion offers $option" grep -qE -- "(\{|,|'|\))$option(\+|=|\[|,|\})" "$zsh_file"
  if [[ $option == --* ]]; then fish_option="-l ${option#--}"; else fish_option="-s ${option#-}"; fi
  check "fish completion offers $option" grep -qE -- " $fish_option( |$)" "$fish_file"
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

# The same with fish, which loads its completion from the unpacked tree's
# vendor folder once the program is on the PATH; zsh, which cannot complete
# without a terminal, is read for its syntax, its options (above) and its
# values (below).
complete_fish() {
  (cd "$WORK/completion" && PATH="$ROOT/usr/bin:$PATH" XDG_DATA_DIRS="$ROOT/usr/share" \
    fish -c 'complete -C"$argv"' "$@" | cut -f1 | LC_ALL=C sort)
}
check "fish finds the installed completion" test "$(complete_fish kestrune-batch --ver)" = --version
check "fish completes FLAC files and folders, not other files" \
  test "$(complete_fish kestrune-batch "" | tr '\n' ' ')" = "B.FLAC a.flac album/ "
check "fish completes folders after -o" test "$(complete_fish kestrune-batch -o "" | tr '\n' ' ')" = "album/ "
check "fish completes a started value" test "$(complete_fish kestrune-batch -b 3 | tr '\n' ' ')" = "32 320 "
check "zsh reads its completion" zsh -n "$zsh_file"
check "zsh completion is registered for kestrune-batch" test "$(head -1 "$zsh_file")" = "#compdef kestrune-batch"

# The values offered are exactly those the program accepts, among the
# standard ones and a few it must refuse.
accepts() { "$BATCH" "$1" "$2" --help >/dev/null 2>&1; }
check_values() {  # check_values COMPLETER OPTION CANDIDATE...
  local completer=$1 option=$2 offered wrong=""
  shift 2
  offered=" $($completer kestrune-batch "$option" "" | tr '\n' ' ')"
  for value in "$@"; do
    local in_offer=no in_program=no
    [[ $offered == *" $value "* ]] && in_offer=yes
    accepts "$option" "$value" && in_program=yes
    [ $in_offer = $in_program ] || wrong+=" $value(offered:$in_offer accepted:$in_program)"
  done
  for value in $offered; do accepts "$option" "$value" || wrong+=" $value(offered, refused)"; done
  if [ -z "$wrong" ]; then pass "$completer of $option matches the program"; else fail "$completer of $option:$wrong"; fi
}
for completer in complete_words complete_fish; do
  check_values $completer -b 0 8 16 24 32 40 48 56 64 80 96 100 112 128 144 160 192 224 256 320 384
  check_values $completer -r auto 0 8000 11025 12000 16000 22050 24000 32000 44100 48000 88200 96000
  check_values $completer -c auto mono stereo joint dual
done
# zsh offers the values listed in its _arguments entries: the same as bash.
zsh_values() { grep -F -- "{$1+," "$zsh_file" | sed -n "s/.*:(\(.*\))'.*/\1/p" | tr ' ' '\n' | LC_ALL=C sort; }
for option in -b -r -c; do
  check "zsh values of $option are those of bash" test "$(zsh_values $option)" = "$(complete_words kestrune-batch "$option" "")"
done

# -------------------------------------------------------- reproducible
# A second clean build of the same sources, in another folder and at another
# time, must give the very same package. The folder sits beside the first, so
# the shared compiler cache serves it.
echo "== a second clean build"
SOURCE=$(cache_value CMAKE_HOME_DIRECTORY)
REBUILD="$BUILD-again"
rm -rf "$REBUILD"
trap 'rm -rf "$WORK" "$REBUILD"' EXIT
if cmake -S "$SOURCE" -B "$REBUILD" -G Ninja -DCMAKE_BUILD_TYPE="$(cache_value CMAKE_BUILD_TYPE)" \
  -DCMAKE_INSTALL_PREFIX="$(cache_value CMAKE_INSTALL_PREFIX)" -DKESTRUNE_BUILD_UI="$(cache_value KESTRUNE_BUILD_UI)" \
  -DBUILD_TESTING=OFF >"$WORK/rebuild.log" 2>&1 &&
  cmake --build "$REBUILD" --target package >>"$WORK/rebuild.log" 2>&1; then
  if cmp "$DEB" "$REBUILD/$(basename "$DEB")"; then
    pass "two clean builds give identical packages"
  else
    fail "two clean builds give different packages:"
    diff <(dpkg-deb -c "$DEB") <(dpkg-deb -c "$REBUILD/$(basename "$DEB")")
  fi
else
  tail -30 "$WORK/rebuild.log"
  fail "the second clean build"
fi

echo
if [ "$FAILURES" -eq 0 ]; then
  echo "package checks passed"
else
  echo "$FAILURES package check(s) failed"
  exit 1
fi
