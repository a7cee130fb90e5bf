#!/usr/bin/env bash
# Runs qepedit on a copy of a picture set in its own Xvfb display and clicks its buttons with the
# X pointer, computed from the window's geometry and the 4:3 letterbox.
#   run_case.sh CASE QEPEDIT SET
#   speed_save_quit  "+" beside "S Frame", SAVE, QUIT: only the speed byte of picture 0 goes up,
#                    the window's title is the set's name, with "*" between "+" and SAVE, and
#                    what was redrawn in parts looks as a whole redraw does
#   terminate        "+", then SIGTERM: ends as QUIT does, the file untouched
#   depth16          speed_save_quit on a 16-bit screen, whose pixels the window converts as it
#                    copies them
#   no_display       no display and no driver named: the window cannot open, status 1 at once
#   message_box      a failure and the usage text, asked for by the launcher's variable: shown
#                    in a message box, which SIGTERM ends with the same status; standard error
#                    redirected without the variable: no box
#   close_question   closing the window with "*" in its title asks first; Escape keeps editing,
#                    SIGTERM during the question ends as QUIT; without "*" it closes at once
#   fullscreen       F11 on an X server without a window manager fills the screen with the whole
#                    picture, as the headless editor shows it; F11 again gives the window back
#   keys             Up, Ctrl+S, Ctrl+Q act as "+" beside "S Frame", SAVE and QUIT; the screen
#                    outside the stage is the headless editor's after the same keys
# Exit status 77: skipped, Xvfb or xdotool is missing.
set -euo pipefail
case_name=$1 qepedit=$(realpath "$2") set_file=$3
source "$(dirname "$0")/../support/xvfb.sh"

start_workspace
fail() {
  echo "FAIL: $*" >&2
  for f in out err; do [ ! -s "$work/$f.txt" ] || { echo "--- std$f:"; cat "$work/$f.txt"; } >&2; done
  exit 1
}

# find_box TITLE: the id of the dialog among the windows titled TITLE, in $box ("" after 10 s)
# (xdotool's search does not read UTF-8 names).
find_box() {
  box=""
  for _ in $(seq 100); do
    for id in $(xwininfo -root -tree | grep -F " \"$1\": " | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
      xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q DIALOG && box=$id
    done
    [ -z "$box" ] || return 0
    sleep 0.1
  done
}

# press_in_box KEY: the key sent to the box's window (where no window manager gives focus, it
# may be elsewhere).
press_in_box() { xdotool key --window "$box" "$1"; }

# Whether the box has gone within two seconds: the display server takes down the windows of a
# process that has ended in its own time.
box_gone() {
  for _ in $(seq 20); do
    xwininfo -id "$box" > /dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

wait_for_end() {
  for _ in $(seq 100); do kill -0 "$editor_pid" 2> /dev/null || break; sleep 0.1; done
  status=0
  wait "$editor_pid" || status=$?
  editor_pid=""
}

cp "$set_file" "$work/set.qep"
cp "$set_file" "$work/original.qep"
cd "$work"
unset WAYLAND_DISPLAY

if [ "$case_name" = no_display ]; then
  # SDL would fall back to a driver that shows nothing, and the editor would run unseen. The
  # runtime folder is one a desktop login provides: without one the Wayland library adds a line
  # of its own.
  mkdir -m 700 run
  status=0
  env -u DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/run" timeout 10 "$qepedit" set.qep \
    > out.txt 2> err.txt || status=$?
  [ "$status" -ne 124 ] || fail "still running after 10 seconds without a display"
  [ "$status" -eq 1 ] || fail "exit status $status, not 1"
  [ "$(wc -l < err.txt)" -eq 1 ] && grep -q '^qepedit: cannot open a window: .' err.txt ||
    fail "standard error is not the one line 'qepedit: cannot open a window: ...'"
  [ ! -s out.txt ] || fail "standard output is not empty"
  cmp -s set.qep original.qep || fail "the set file changed"
  exit 0
fi

if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "Xvfb or xdotool is missing: skipped"
  exit 77
fi
command -v import > /dev/null || fail "import (ImageMagick) is missing; scripts/setup installs it"
unset SDL_VIDEODRIVER

depth=24
if [ "$case_name" = depth16 ]; then depth=16 case_name=speed_save_quit; fi
# A screen of 1280 x 1024: the default window is 3 x (320 x 240).
start_xvfb "$work" "$depth" || fail "no X display"

if [ "$case_name" = message_box ]; then
  # Standard error redirected, as a script that logs its errors does: never a box, the end at once.
  status=0
  timeout 10 "$qepedit" missing.qep > out.txt 2> err.txt || status=$?
  [ "$status" -eq 1 ] || fail "redirected: status $status, not 1 at once"
  [ "$(cat err.txt)" = "File not found:missing.qep" ] || fail "redirected: no message"
  # As the launcher starts it: the failure, or the usage text, waits in a message box until it is
  # dismissed, and the program then ends as it would have; SIGTERM ends the first box.
  # The third run is the editor copied alone, without its support files: the window is open when
  # the pointer image is missing, and the box stands over it.
  export QEPEDIT_MESSAGE_BOXES=1
  # SDL shows a box with no window under it through zenity where it can; here its own box is
  # tested, as on a desktop without zenity.
  mkdir without-zenity && printf '#!/bin/sh\nexit 127\n' > without-zenity/zenity
  chmod +x without-zenity/zenity
  export PATH="$work/without-zenity:$PATH"
  mkdir -p alone/bin && cp "$qepedit" alone/bin/qepedit
  missing_support="Support file narrow.vsp not found in $work, $work/alone/bin"
  missing_support+=", $work/alone/share/qepedit"
  [ "$QEP_CONFIGURED_DATA_DIR" = "$work/alone/share/qepedit" ] ||
    missing_support+=", $QEP_CONFIGURED_DATA_DIR"
  runs=("$qepedit|missing.qep|1|File not found:missing.qep" "$qepedit||0|QEPEDitor V0.3b")
  [ -e "$QEP_CONFIGURED_DATA_DIR/narrow.vsp" ] ||
    runs+=("$work/alone/bin/qepedit|set.qep|2|$missing_support")
  for run in "${runs[@]}"; do
    IFS='|' read -r program parameter expected_status first_line <<< "$run"
    # shellcheck disable=SC2086  # no word at all for the usage text
    "$program" $parameter > out.txt 2> err.txt &
    editor_pid=$!
    find_box qepedit
    [ -n "$box" ] || fail "no message box for '$program $parameter'"
    sleep 0.3
    kill -0 "$editor_pid" 2> /dev/null || fail "'$parameter' ended before its box was dismissed"
    if [ "$parameter" = missing.qep ]; then
      kill -TERM "$editor_pid"
    else
      press_in_box Return
    fi
    wait_for_end
    box_gone || fail "'$parameter': the box is still shown"
    [ "$status" -eq "$expected_status" ] ||
      fail "'$parameter': status $status, not $expected_status"
    [ "$(head -q -n1 out.txt err.txt)" = "$first_line" ] ||
      fail "'$parameter' wrote no '$first_line'"
  done
  # On a terminal the message is read there: no box, and the program ends at once, also when the
  # launcher's variable is set.
  status=0
  timeout 10 script -qec "'$qepedit' missing.qep" /dev/null > tty.txt || status=$?
  [ "$status" -eq 1 ] || fail "on a terminal: status $status, not 1"
  grep -q "^File not found:missing.qep" tty.txt || fail "on a terminal: no message"
  exit 0
fi

"$qepedit" set.qep > out.txt 2> err.txt &
editor_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^set\.qep$' | head -1) ||
  fail "no window appeared"
# The window's place, and the largest 4:3 rectangle centred in it, which shows the 320 x 200
# picture.
measure_window() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  if [ $((WIDTH * 3)) -ge $((HEIGHT * 4)) ]; then
    picture_h=$HEIGHT picture_w=$((HEIGHT * 4 / 3))
  else
    picture_w=$WIDTH picture_h=$((WIDTH * 3 / 4))
  fi
  picture_x=$((X + (WIDTH - picture_w) / 2)) picture_y=$((Y + (HEIGHT - picture_h) / 2))
}
measure_window
[ "$WIDTH" -eq 960 ] && [ "$HEIGHT" -eq 720 ] || fail "window is $WIDTH x $HEIGHT, not 960 x 720"
screen_x() { echo $((picture_x + (2 * $1 + 1) * picture_w / 640)); }
screen_y() { echo $((picture_y + (2 * $1 + 1) * picture_h / 400)); }

# Each button is at least 9 x 14 pixels from its top-left corner; aim 4 right of it, 7 down.
click_picture() {
  xdotool mousemove --sync "$(screen_x "$1")" "$(screen_y "$2")"
  sleep 0.3
  xdotool click 1
  sleep 0.5
}
plus_x=$((286 + 4)) plus_y=$((65 + 7))
save_x=$((130 + 4)) save_y=$((183 + 7))
quit_x=$((10 + 4)) quit_y=$((183 + 7))

# The red, green and blue of the screen at picture pixel (x, y).
colour_at() {
  local offset=$((($(screen_y "$2") * 1280 + $(screen_x "$1")) * 3))
  od -An -tu1 -j "$offset" -N3 screen.rgb
}

sleep 0.5
expect_title() {
  local title
  title=$(xdotool getwindowname "$window")
  [ "$title" = "$1" ] || fail "the window's title is '$title', not '$1'"
}
# The window's picture sampled at the centre of each display pixel, the stage painted black, as a
# PNG of 320 x 200.
picture_outside_stage() {
  import -window root -depth 8 rgb:"$1.rgb" || fail "no screenshot"
  convert -size 1280x1024 -depth 8 "rgb:$1.rgb" -crop "${picture_w}x${picture_h}+$picture_x+$picture_y" \
    +repage -sample '320x200!' -fill black -draw 'rectangle 2,14 260,181' "$1.png"
}

# headless_twin SCRIPT PASS: the headless editor's shot of that pass, the stage and the title
# painted black, as twin.png
headless_twin() {
  printf "$1" > twin-script.txt
  cp original.qep twin.qep
  "$(dirname "$qepedit")/qepedit-headless" --script twin-script.txt --shot "$2:headless.png" \
    --max-passes "$2" twin.qep > /dev/null 2>&1 || [ $? -eq 124 ] || fail "the headless twin failed"
  convert headless.png -fill black -draw 'rectangle 2,14 260,181' -draw 'rectangle 3,2 316,11' \
    twin.png
}
# same_as_twin WHAT: window.png, its title painted black, against twin.png; the picture's smoothed
# block edges may differ by a shade or two.
same_as_twin() {
  convert window.png -fill black -draw 'rectangle 3,2 316,11' window.png
  differing=$(compare -metric AE -fuzz 6% window.png twin.png null: 2>&1) || true
  [ "$differing" = 0 ] || fail "$1: $differing pixels outside the stage differ from the headless editor's"
}

if [ "$case_name" = fullscreen ]; then
  # No window manager: F11 fills the screen with the whole picture, and F11 again gives the
  # window back.
  xdotool mousemove --sync "$(screen_x 200)" "$(screen_y 170)"
  sleep 0.5
  xdotool key F11
  sleep 1
  measure_window
  [ "$X,$Y,$WIDTH,$HEIGHT" = 0,0,1280,1024 ] ||
    fail "in fullscreen the window is $WIDTH x $HEIGHT at $X,$Y, not the screen"
  # The pointer back on the same picture pixel, as in the headless twin.
  xdotool mousemove --sync "$(screen_x 200)" "$(screen_y 170)"
  sleep 0.5
  picture_outside_stage window
  headless_twin '0 move 200 170\n' 100
  same_as_twin "in fullscreen"
  xdotool key F11
  sleep 1
  measure_window
  [ "$WIDTH,$HEIGHT" = 960,720 ] || fail "after F11 again the window is $WIDTH x $HEIGHT"
  xdotool mousemove --sync "$(screen_x 200)" "$(screen_y 170)"
  sleep 0.5
  picture_outside_stage window
  same_as_twin "back in the window"
  exit 0
fi

if [ "$case_name" = keys ]; then
  # Keys go to the window under the X pointer; the pointer rests on the stage.
  xdotool mousemove --sync "$(screen_x 200)" "$(screen_y 170)"
  sleep 0.5
  xdotool key Up
  sleep 0.5
  expect_title 'set.qep*'
  xdotool key ctrl+s
  sleep 0.5
  expect_title 'set.qep'
  picture_outside_stage window
  headless_twin '0 move 200 170\n100 key Up\n700 key Ctrl+S\n' 100
  same_as_twin "after the keys"
  xdotool key ctrl+q
  wait_for_end
  [ "$status" -eq 0 ] || fail "exit status $status after Ctrl+Q, not 0"
  [ "$(head -1 out.txt)" = "QEP Editor V0.3b" ] || fail "no banner after Ctrl+Q"
  cmp -s set.qep twin.qep || fail "the window saved other bytes than the headless editor"
  cmp -s set.qep original.qep && fail "Ctrl+S saved nothing"
  exit 0
fi

click_picture "$plus_x" "$plus_y"
if [ "$case_name" = close_question ]; then
  expect_title 'set.qep*'
  "$QEP_CLOSE_WINDOW" "$window"
  find_box 'set.qep*'
  [ -n "$box" ] || fail "closing with unsaved changes asked nothing"
  press_in_box Escape
  sleep 1
  kill -0 "$editor_pid" 2> /dev/null || fail "Escape on the question did not keep the editor"
  expect_title 'set.qep*'
  "$QEP_CLOSE_WINDOW" "$window"
  find_box 'set.qep*'
  [ -n "$box" ] || fail "the second close asked nothing"
  kill -TERM "$editor_pid"
  wait_for_end
  [ "$status" -eq 0 ] || fail "SIGTERM during the question: status $status, not 0"
  [ "$(head -1 out.txt)" = "QEP Editor V0.3b" ] || fail "no banner after SIGTERM during the question"
  box_gone || fail "the question is still shown"
  cmp -s set.qep original.qep || fail "the set changed"
  # Nothing unsaved: the window closes at once.
  "$qepedit" set.qep > out.txt 2> err.txt &
  editor_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^set\.qep$' | head -1) ||
    fail "no second window appeared"
  sleep 0.5
  "$QEP_CLOSE_WINDOW" "$window"
  wait_for_end
  [ "$status" -eq 0 ] || fail "closing without changes: status $status, not 0"
  exit 0
fi
if [ "$case_name" = terminate ]; then
  kill -TERM "$editor_pid"
  wait_for_end
  [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM, not 0"
  [ "$(head -1 out.txt)" = "QEP Editor V0.3b" ] || fail "no banner after SIGTERM"
  cmp -s set.qep original.qep || fail "SIGTERM saved the set"
  exit 0
fi

expect_title 'set.qep*'
click_picture "$save_x" "$save_y"
expect_title 'set.qep'
import -window root -depth 8 rgb:screen.rgb || fail "no screenshot"
read -r title_r title_g title_b <<< "$(colour_at 200 6)"
read -r face_r face_g face_b <<< "$(colour_at 310 150)"
read -r stage_r stage_g stage_b <<< "$(colour_at 10 170)"
[ "$title_b" -ge 80 ] && [ "$title_b" -gt $((2 * title_r)) ] && [ "$title_b" -gt $((2 * title_g)) ] ||
  fail "title bar is $title_r $title_g $title_b, not dark blue"
[ "$face_r" -ge 90 ] && [ "$face_r" -le 160 ] && [ $((face_r - face_g)) -le 12 ] &&
  [ $((face_g - face_r)) -le 12 ] && [ $((face_b - face_r)) -le 12 ] && [ $((face_r - face_b)) -le 12 ] ||
  fail "window face is $face_r $face_g $face_b, not grey"
[ "$stage_r" -le 16 ] && [ "$stage_g" -le 16 ] && [ "$stage_b" -le 16 ] ||
  fail "stage is $stage_r $stage_g $stage_b, not black"

# The window has been redrawn in parts since it opened (the pointer, the pressed buttons, the
# speed, the title's "*"): outside the playing stage it must look as a whole redraw does.
# Mapping the window again makes one.
xdotool windowunmap --sync "$window"
xdotool windowmap --sync "$window"
sleep 0.5
import -window root -depth 8 rgb:redrawn.rgb || fail "no screenshot"
stage_box="$(($(screen_x 2) - 3)),$(($(screen_y 14) - 3)) $(($(screen_x 260) + 3)),$(($(screen_y 181) + 3))"
for shot in screen redrawn; do
  convert -size 1280x1024 -depth 8 "rgb:$shot.rgb" -fill black -draw "rectangle $stage_box" \
    "$shot.png"
done
differing=$(compare -metric AE screen.png redrawn.png null: 2>&1) || true
[ "$differing" = 0 ] || fail "$differing pixels outside the stage differ from a whole redraw"

click_picture "$quit_x" "$quit_y"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
[ "$(head -1 out.txt)" = "QEP Editor V0.3b" ] || fail "the banner's first line is '$(head -1 out.txt)'"

# Exactly one byte differs: the speed of picture 0, eleven bytes of header and five of the
# record's before it (cmp counts from 1 and prints octal).
differences=$(cmp -l original.qep set.qep || true)
[ "$(echo "$differences" | grep -c .)" -eq 1 ] || fail "bytes changed: ${differences:-none}"
read -r position was now <<< "$differences"
[ "$position" -eq 17 ] && [ $((8#$now)) -eq $((8#$was + 1)) ] ||
  fail "byte $position went from $((8#$was)) to $((8#$now)), not the speed byte up by one"
