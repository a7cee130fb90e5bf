# Sourced by the test scripts that run the window.
#
# start_workspace: a temporary folder in $work, removed when the script ends, together with the
# processes still named by $editor_pid and $xvfb_pid then. The editor is killed outright: it is
# still running only when a check failed, and its display goes with it.
start_workspace() {
  work=$(mktemp -d)
  xvfb_pid="" editor_pid=""
  trap end_workspace EXIT
}
end_workspace() {
  [ -z "$editor_pid" ] || kill -KILL "$editor_pid" 2> /dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}

# start_xvfb FOLDER [DEPTH] starts a private Xvfb screen of 1280 x 1024 (24 bits a pixel unless
# given), sets xvfb_pid and exports DISPLAY; on failure it says why on standard error and returns 1.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "1280x1024x${2:-24}" -nolisten tcp 3> "$1/display.txt" \
    2> "$1/xvfb.txt" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display.txt" ] && break; sleep 0.1; done
  [ -s "$1/display.txt" ] || { echo "Xvfb did not start: $(cat "$1/xvfb.txt")" >&2; return 1; }
  export DISPLAY=":$(head -1 "$1/display.txt")"
}
