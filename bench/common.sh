# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the benchmark scripts: sourced, not run.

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
