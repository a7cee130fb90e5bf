#!/usr/bin/env bash
# Runs the script on a copy of the sample set, under the checker when one is given, and
# fails on any report, on an exit status other than 0, or when the set was not saved.
#   run_editor.sh QEPEDIT_HEADLESS SET PALETTE SCRIPT [CHECKER]
set -euo pipefail
runner=$(realpath "$1") set_file=$(realpath "$2") palette=$(realpath "$3") script=$(realpath "$4")
checker=${5:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$set_file" "$work/set.qep"
cp "$palette" "$work/set.col"
cd "$work"

command=("$runner" --script "$script" --max-passes 2000 set.qep set.col)
if [ "$checker" = valgrind ]; then
  # Everything the program allocates lives in its tables and is released by the normal end, so
  # any leak at all is a fault.
  command=(valgrind --quiet --error-exitcode=99 --leak-check=full
           --show-leak-kinds=definite,indirect,possible
           --errors-for-leak-kinds=definite,indirect,possible "${command[@]}")
fi
status=0
"${command[@]}" > out.txt 2> err.txt || status=$?
if [ "$status" -ne 0 ] || [ -s err.txt ]; then
  echo "FAIL: exit status $status; standard error:" >&2
  cat err.txt >&2
  exit 1
fi
grep -q '^QEP Editor ' out.txt || { echo "FAIL: no banner after QUIT" >&2; exit 1; }
if cmp -s set.qep "$set_file"; then
  echo "FAIL: SAVE did not write the edited set" >&2
  exit 1
fi
echo "run clean${checker:+ under $checker}: $(wc -c < set.qep) bytes saved"
