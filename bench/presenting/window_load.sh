#!/usr/bin/env bash
# qepedit in an Xvfb window at 640 x 480 and at 2560 x 1920 (its default size on a desktop of
# 1024 x 768 and of 2880 x 2160), the animation playing, first still and then with the X pointer
# circling over the picture (xdotool, 100 moves a second). Prints the CPU of the editor and of
# the X server as a percentage of one core, and the editor's resident memory, each beside its goal.
#   window_load.sh QEPEDIT SET [PALETTE] [SECONDS]   (10 seconds a run unless given)
set -euo pipefail
qepedit=$(realpath "$1") set_file=$2 palette=${3:-} seconds=${4:-10}
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "window_load.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid="" editor_pid="" mover_pid=""
stop() { for pid in "$@"; do [ -z "$pid" ] || kill "$pid" 2> /dev/null || true; done; }
cleanup() { stop "$mover_pid" "$editor_pid" "$xvfb_pid"; rm -rf "$work"; }
trap cleanup EXIT
cp "$set_file" "$work/set.qep"
parameters=(set.qep)
if [ -n "$palette" ]; then cp "$palette" "$work/set.col"; parameters+=(set.col); fi
cd "$work"
hz=$(getconf CLK_TCK)

# Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
resident_mib() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
percent() { awk -v t="$1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }
within() { awk -v v="$1" -v goal="$2" 'BEGIN { print (v <= goal ? "met" : "MISSED") }'; }

# One xdotool process for the whole run: a circle of radius r around the picture's centre.
circle_moves() {
  local cx=$1 cy=$2 r=$3 count=$4
  awk -v cx="$cx" -v cy="$cy" -v r="$r" -v n="$count" 'BEGIN {
    for (i = 0; i < n; i++) {
      a = i * 3.14159265 / 50
      printf "mousemove %d %d sleep 0.01 ", cx + r * cos(a), cy + r * sin(a)
    } }'
}

measure() {
  local screen=$1 rss_goal=$2
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3> display.txt 2> /dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 display.txt)" SDL_VIDEODRIVER=x11
  rm -f display.txt
  "$qepedit" "${parameters[@]}" > /dev/null &
  editor_pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$editor_pid" | head -1) ||
    { echo "window_load.sh: no window appeared" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove 0 0
  sleep 2

  local moving editor_before server_before editor_used server_used cpu_goal
  for moving in still moving; do
    if [ "$moving" = moving ]; then
      cpu_goal=2
      # shellcheck disable=SC2046
      xdotool $(circle_moves $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) $((HEIGHT / 3)) \
                             $((seconds * 100 + 200))) &
      mover_pid=$!
      sleep 1
    else
      cpu_goal=1
    fi
    editor_before=$(cpu_ticks "$editor_pid") server_before=$(cpu_ticks "$xvfb_pid")
    sleep "$seconds"
    editor_used=$(($(cpu_ticks "$editor_pid") - editor_before))
    server_used=$(($(cpu_ticks "$xvfb_pid") - server_before))
    local cpu rss
    cpu=$(percent "$editor_used") rss=$(resident_mib "$editor_pid")
    printf '%4d x %-4d %-6s  CPU %5s%% of a core (goal at most %d%%: %s), X server %5s%%;' \
      "$WIDTH" "$HEIGHT" "$moving" "$cpu" "$cpu_goal" "$(within "$cpu" "$cpu_goal")" \
      "$(percent "$server_used")"
    printf '  resident %5s MiB (goal at most %d MiB: %s)\n' "$rss" "$rss_goal" \
      "$(within "$rss" "$rss_goal")"
    stop "$mover_pid"
    mover_pid=""
  done
  kill -TERM "$editor_pid"
  wait "$editor_pid" || true
  stop "$xvfb_pid"
  wait "$xvfb_pid" 2> /dev/null || true
  editor_pid="" xvfb_pid=""
}

echo "qepedit over $seconds s a run, the animation playing:"
measure 1024x768 12
measure 2880x2160 34
