#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator on the demo
# unit: qdm-sim plays the unit on a pseudo-terminal, qdm-config connects to it.
# Extra arguments go to qdm-config. Without a display the window opens under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" --target qdm-config qdm-sim demo_descriptions

LINK="${TMPDIR:-/tmp}/qdm-demo-tty"
"$BUILD/bin/qdm-sim" --model demo/demo-unit.ini --link "$LINK" >/dev/null &
SIM=$!
trap 'kill "$SIM" 2>/dev/null; wait "$SIM" 2>/dev/null || true' EXIT

# The simulator makes the link before it reports ready; give it a few seconds.
for _ in $(seq 100); do
  [ -e "$LINK" ] && break
  kill -0 "$SIM" 2>/dev/null || { echo "qdm-sim did not start" >&2; exit 1; }
  sleep 0.1
done
[ -e "$LINK" ] || { echo "qdm-sim made no link at $LINK" >&2; exit 1; }

GUI=("$BUILD/bin/qdm-config" --dir "$BUILD/bin" --port "$LINK" CONNECT "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under Xvfb (nothing will be visible)." >&2
  xvfb-run -a -s "-screen 0 1280x800x24" "${GUI[@]}"
else
  "${GUI[@]}"
fi
