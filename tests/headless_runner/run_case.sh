#!/usr/bin/env bash
# Runs qepedit-headless on a copy of a picture set and checks its exit status, standard error
# and files.   run_case.sh CASE QEPEDIT_HEADLESS SET
set -euo pipefail
case_name=$1 runner=$(realpath "$2") set_file=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$set_file" "$work/set.qep"
cd "$work"
fail() {
  echo "FAIL: $*" >&2
  echo "--- stderr:" >&2
  cat err.txt >&2
  exit 1
}

usage="usage: qepedit-headless [--script FILE] [--no-mouse] [--shot N:FILE.png]... [--max-passes N] [--] SET [PALETTE]"
case $case_name in
  malformed_script)
    printf '# a click\n0 move 10 20\n50 jump\n' > clicks.txt
    arguments=(--script clicks.txt set.qep) status=2
    error="qepedit-headless: clicks.txt:3: expected 'TIME move X Y', 'TIME down' or 'TIME up'" ;;
  missing_script)
    arguments=(--script nothing.txt set.qep) status=2
    error="qepedit-headless: nothing.txt: cannot read the script" ;;
  bad_option)
    arguments=(--max-passes 0 set.qep) status=2
    error=$(printf '%s\n%s' "qepedit-headless: --max-passes takes a number from 1, not 0" "$usage") ;;
  pass_limit)
    arguments=(--max-passes 5 --shot 5:five.png --shot 6:six.png set.qep) status=124
    error="qepedit-headless: pass limit reached" ;;
  held_button)
    printf '10 move 150 100\n20 down\n' > clicks.txt
    arguments=(--script clicks.txt set.qep) status=124
    error="qepedit-headless: the script ends with the button held" ;;
  *) echo "unknown case $case_name" >&2; exit 1 ;;
esac

actual=0
"$runner" "${arguments[@]}" > out.txt 2> err.txt || actual=$?
[ "$actual" -eq "$status" ] || fail "exit status $actual, not $status"
[ "$(cat err.txt)" = "$error" ] || fail "standard error is not: $error"
# The editing phase never ends here, so the banner is never printed; a refused start prints
# nothing of the program's at all.
[ ! -s out.txt ] || fail "standard output is not empty: $(cat out.txt)"
cmp -s set.qep "$set_file" || fail "the set file changed"
if [ "$case_name" = pass_limit ]; then
  [ "$(head -c 8 five.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    fail "no PNG shot of pass 5"
  [ ! -e six.png ] || fail "a sixth pass was drawn"
fi
