#!/usr/bin/env bash
# The install as a user meets it: installed under a prefix of its own, then copied elsewhere, the
# programs run on the installed sample set from an empty current folder.
#   installed.sh BUILD_DIR CONFIGURED_DATA_DIR
# Exit status 77: skipped, Xvfb or xdotool is missing (the window part only runs with them).
set -euo pipefail
build=$(realpath "$1") configured_data=$2
source "$(dirname "$0")/../support/xvfb.sh"

start_workspace
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/out.txt "$work"/err.txt; do
    [ ! -s "$f" ] || { echo "--- $f:"; cat "$f"; } >&2
  done
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" > "$work/install.txt" ||
  fail "cmake --install: $(cat "$work/install.txt")"
mkdir "$work/empty"
cd "$work/empty"

# QUIT at once: the button's face, pressed and let go.
printf '100 move 14 190\n150 down\n200 up\n' > "$work/quit.txt"
run_headless() {  # PREFIX: the editor on the sample set it installed
  local examples=$1/share/doc/qepedit/examples status=0
  "$1/bin/qepedit-headless" --script "$work/quit.txt" "$examples/sample.qep" \
    "$examples/sample.col" > "$work/out.txt" 2> "$work/err.txt" || status=$?
  return "$status"
}
for prefix in prefix copied; do
  [ "$prefix" = prefix ] || cp -a "$work/prefix" "$work/copied"
  run_headless "$work/$prefix" || fail "headless run under $prefix: status $?"
  [ "$(head -1 "$work/out.txt")" = "QEP Editor V0.3b" ] || fail "no banner under $prefix"
  [ ! -s "$work/err.txt" ] || fail "messages under $prefix"
  [ -z "$(ls -A .)" ] || fail "the run left files in the current folder: $(ls -A .)"
done

# A support file missing everywhere: one line naming it and the folders, then run-time error 2.
rm "$work/copied/share/qepedit/gui.fnt"
if [ ! -e "$configured_data/gui.fnt" ]; then
  status=0
  run_headless "$work/copied" || status=$?
  [ "$status" -eq 2 ] || fail "without gui.fnt: status $status, not 2"
  expected="Support file gui.fnt not found in $work/empty, $work/copied/bin"
  expected+=", $work/copied/share/qepedit, $configured_data"
  [ "$(sed -n 1p "$work/err.txt")" = "$expected" ] || fail "first line is not: $expected"
  sed -n 2p "$work/err.txt" | grep -Eq '^Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\.$' ||
    fail "second line is not the run-time error report"
fi

# qeptool, and the thumbnailer's own command line as a file manager runs it.
sample=$work/prefix/share/doc/qepedit/examples/sample.qep
"$work/prefix/bin/qeptool" check "$sample" > "$work/out.txt" 2> "$work/err.txt" ||
  fail "qeptool check: status $?"
exec_line=$(sed -n 's/^Exec=//p' "$work/prefix/share/thumbnailers/qepedit.thumbnailer")
exec_line=${exec_line//%s/64} exec_line=${exec_line//%i/$sample}
exec_line=${exec_line//%o/$work/thumb.png}
$exec_line > "$work/out.txt" 2> "$work/err.txt" || fail "thumbnailer '$exec_line': status $?"
[ "$(head -c 8 "$work/thumb.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  fail "the thumbnail is not a PNG"

# The window, through the desktop entry's launcher, which adds the palette beside the set.
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "Xvfb or xdotool is missing: the window was not tried"
  exit 77
fi
start_xvfb "$work" || fail "no X display"
entry=$work/prefix/share/applications/org.qepedit.qepedit.desktop
launcher=$(sed -n 's/^Exec=\(.*\) %f$/\1/p' "$entry")
[ "$launcher" = "$work/prefix/libexec/qepedit/qepedit-open" ] ||
  fail "desktop entry runs '$launcher'"
SDL_VIDEODRIVER=x11 "$launcher" "$sample" > "$work/out.txt" 2> "$work/err.txt" &
editor_pid=$!
# The window is titled with the set's name, as typed.
timeout 20 xdotool search --sync --onlyvisible --name "^${sample//./\\.}\$" > /dev/null ||
  fail "no window appeared"
command_line=$(tr '\0' ' ' < "/proc/$editor_pid/cmdline")
[ "$command_line" = "$work/prefix/bin/qepedit $sample ${sample%.qep}.col " ] ||
  fail "the launcher ran: $command_line"
kill -TERM "$editor_pid"
status=0
wait "$editor_pid" || status=$?
editor_pid=""
[ "$status" -eq 0 ] || fail "window: status $status after SIGTERM, not 0"
[ "$(head -1 "$work/out.txt")" = "QEP Editor V0.3b" ] || fail "window: no banner"
