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
# Opened from a file manager: in the set's folder, by the bare names, so that the title holds the
# name; a gui.fnt beside a downloaded set is not the editor's (this one would end it with
# run-time error 100).
set_folder="$work/level one"
mkdir "$set_folder"
cp "$sample" "$set_folder/walkin.qep"
cp "${sample%.qep}.col" "$set_folder/walkin.col"
printf 'x' > "$set_folder/gui.fnt"
run_launched() {  # WINDOW_TITLE LAUNCHER_ARGUMENTS...: runs the launcher until its window shows
  local title=$1
  shift
  SDL_VIDEODRIVER=x11 "$launcher" "$@" > "$work/out.txt" 2> "$work/err.txt" &
  editor_pid=$!
  timeout 20 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" > /dev/null ||
    fail "no window titled '$title' appeared"
}
end_launched() {
  kill -TERM "$editor_pid"
  status=0
  wait "$editor_pid" || status=$?
  editor_pid=""
  [ "$status" -eq 0 ] || fail "window: status $status after SIGTERM, not 0"
  [ "$(head -1 "$work/out.txt")" = "QEP Editor V0.3b" ] || fail "window: no banner"
}
run_launched walkin.qep "$set_folder/walkin.qep"
command_line=$(tr '\0' ' ' < "/proc/$editor_pid/cmdline")
[ "$command_line" = "$work/prefix/bin/qepedit walkin.qep walkin.col " ] ||
  fail "the launcher ran: $command_line"
[ "$(readlink "/proc/$editor_pid/cwd")" = "$set_folder" ] || fail "not started in the set's folder"
tr '\0' '\n' < "/proc/$editor_pid/environ" |
  grep -qx "QEPEDIT_DATA_DIR=$work/prefix/share/qepedit" || fail "the launcher named no data folder"
end_launched

# From the menu, without a set: a file chooser (a stand-in zenity here) for the set, then for its
# palette, offered the one of the same name; cancelling ends quietly. The stand-in answers its
# Nth question with line N of answers.txt, and cancels where there is none.
chooser=$work/chooser
mkdir "$chooser"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s/asked.txt"\n' "$chooser" > "$chooser/zenity"
printf 'answer=$(sed -n "$(grep -c . "%s/asked.txt")p" "%s/answers.txt")\n' "$chooser" "$chooser" \
  >> "$chooser/zenity"
printf '[ -n "$answer" ] || exit 1\necho "$answer"\n' >> "$chooser/zenity"
chmod +x "$chooser/zenity"
: > "$chooser/answers.txt"
status=0
PATH="$chooser:$PATH" timeout 10 "$launcher" > "$work/out.txt" 2> "$work/err.txt" || status=$?
[ "$status" -eq 0 ] || fail "a cancelled chooser: status $status, not 0"
[ ! -s "$work/out.txt" ] && [ ! -s "$work/err.txt" ] || fail "a cancelled chooser wrote something"
grep -q -- '--file-selection' "$chooser/asked.txt" || fail "no chooser was offered"
rm "$chooser/asked.txt"
printf '%s\n' "$set_folder/walkin.qep" "$set_folder/walkin.col" > "$chooser/answers.txt"
PATH="$chooser:$PATH" run_launched walkin.qep
sed -n 2p "$chooser/asked.txt" | grep -qF -- "--filename=$set_folder/walkin.col" ||
  fail "the palette chooser did not offer walkin.col: $(cat "$chooser/asked.txt")"
command_line=$(tr '\0' ' ' < "/proc/$editor_pid/cmdline")
[ "$command_line" = "$work/prefix/bin/qepedit walkin.qep walkin.col " ] ||
  fail "the chosen files ran: $command_line"
end_launched
