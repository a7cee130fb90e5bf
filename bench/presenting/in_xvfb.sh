#!/usr/bin/env bash
# Runs a command in its own Xvfb display of 2880 x 2160, room for a window of 2560 x 1920.
#   in_xvfb.sh COMMAND [ARGUMENT...]
set -euo pipefail
command -v Xvfb > /dev/null || { echo "in_xvfb.sh: Xvfb is missing" >&2; exit 1; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 2880x2160x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2> /dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=":$(head -1 "$work/display")" SDL_VIDEODRIVER=x11 "$@"
