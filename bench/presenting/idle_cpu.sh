#!/usr/bin/env bash
# The CPU qepedit uses while idle (the animation playing, no input) in an Xvfb window at its
# default size, as a percentage of one core. Goal: at most 3%.
#   idle_cpu.sh QEPEDIT SET [PALETTE] [SECONDS]   (10 seconds unless given)
set -euo pipefail
qepedit=$(realpath "$1") set_file=$2 palette=${3:-} seconds=${4:-10}

work=$(mktemp -d)
xvfb_pid="" editor_pid=""
cleanup() {
  [ -z "$editor_pid" ] || kill "$editor_pid" 2> /dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$set_file" "$work/set.qep"
parameters=(set.qep)
if [ -n "$palette" ]; then cp "$palette" "$work/set.col"; parameters+=(set.col); fi
cd "$work"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> display.txt 2> /dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 display.txt)" SDL_VIDEODRIVER=x11

"$qepedit" "${parameters[@]}" > /dev/null &
editor_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^qepedit$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 2

# Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$editor_pid/stat"; }
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
awk -v used="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    -v w="$WIDTH" -v h="$HEIGHT" \
    'BEGIN { printf "qepedit idle: %.1f%% of one core over %d s in a %d x %d window\n", 100 * used / hz / s, s, w, h }'
kill -TERM "$editor_pid"
wait "$editor_pid"
editor_pid=""
