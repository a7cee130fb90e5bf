#!/usr/bin/env bash
# Runs qepedit-headless on a copy of a picture set and checks its exit status, standard error
# and files.   run_case.sh CASE QEPEDIT_HEADLESS SET VERSION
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
    error="qepedit-headless: clicks.txt:3: expected 'TIME move X Y', 'TIME down', 'TIME up' or 'TIME key NAME'" ;;
  missing_script)
    arguments=(--script nothing.txt set.qep) status=2
    error="qepedit-headless: nothing.txt: cannot read the script" ;;
  bad_option)
    arguments=(--max-passes 0 set.qep) status=2
    error=$(printf '%s\n%s' "qepedit-headless: --max-passes takes a number from 1, not 0" "$usage") ;;
  script_folder)
    mkdir clicks
    arguments=(--script clicks set.qep) status=2
    error="qepedit-headless: clicks: cannot read the script: it is a folder" ;;
  script_time_overflow)
    printf '0 move 20 188\n9223372036854775 down\n' > clicks.txt
    arguments=(--script clicks.txt set.qep) status=2
    error="qepedit-headless: clicks.txt:2: the time must be a whole number of milliseconds from 0 to 1000000000000000, not '9223372036854775'" ;;
  pass_limit)
    arguments=(--max-passes 5 --shot 5:five.png --shot 6:six.png set.qep) status=124
    error=$(printf '%s\n%s' "qepedit-headless: pass limit reached" \
      "qepedit-headless: six.png not written: the run ended after pass 5, before 6") ;;
  shot_never_reached)
    # QUIT is clicked in the first passes; the run itself ends well.
    printf '0 move 20 188\n10 down\n20 up\n' > clicks.txt
    arguments=(--script clicks.txt --shot 2:two.png --shot 9000:late.png set.qep) status=1
    error="qepedit-headless: late.png not written: the run ended after pass 2, before 9000" ;;
  shot_size_limit)
    # 1 KiB: less than any shot. The runner is not ended by SIGXFSZ.
    limit=1
    arguments=(--max-passes 5 --shot 3:three.png set.qep) status=2
    error="qepedit-headless: cannot write three.png" ;;
  held_button)
    printf '10 move 150 100\n20 down\n' > clicks.txt
    arguments=(--script clicks.txt set.qep) status=124
    error="qepedit-headless: the script ends with the button held" ;;
  help|version)
    expected_first="usage: qepedit-headless [--script FILE]"
    [ "$case_name" = version ] && expected_first="qepedit-headless $4"
    actual=0
    "$runner" "--$case_name" set.qep > out.txt 2> err.txt || actual=$?
    [ "$actual" -eq 0 ] || fail "exit status $actual, not 0"
    [ ! -s err.txt ] || fail "standard error is not empty"
    head -n 1 out.txt | grep -qF -- "$expected_first" || fail "output begins: $(head -n 1 out.txt)"
    if [ "$case_name" = help ]; then
      for option in --script --no-mouse --shot --max-passes "Exit status:"; do
        grep -qF -- "$option" out.txt || fail "--help does not explain $option"
      done
    fi
    exit 0 ;;
  *) echo "unknown case $case_name" >&2; exit 1 ;;
esac

actual=0
(ulimit -f "${limit:-unlimited}"; exec "$runner" "${arguments[@]}") > out.txt 2> err.txt || actual=$?
[ "$actual" -eq "$status" ] || fail "exit status $actual, not $status"
[ "$(cat err.txt)" = "$error" ] || fail "standard error is not: $error"
# Only QUIT prints the banner; a refused start prints nothing of the program's at all.
if [ "$case_name" = shot_never_reached ]; then
  grep -q '^QEP Editor ' out.txt || fail "no banner after QUIT"
  [ -s two.png ] || fail "the shot of pass 2 is missing"
else
  [ ! -s out.txt ] || fail "standard output is not empty: $(cat out.txt)"
fi
cmp -s set.qep "$set_file" || fail "the set file changed"
if [ "$case_name" = shot_size_limit ]; then
  [ "$(ls)" = "$(printf 'err.txt\nout.txt\nset.qep')" ] || fail "files left: $(ls)"
fi
if [ "$case_name" = pass_limit ]; then
  [ "$(head -c 8 five.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    fail "no PNG shot of pass 5"
  [ ! -e six.png ] || fail "a sixth pass was drawn"
fi
