#!/usr/bin/env bash
# Every test of a build carries a label, and only labels of the list given: ctest -L LABEL then
# picks a whole group, and no test falls out of every group.
# Usage: check_labels.sh BUILD_DIR LABEL...
set -euo pipefail
build=$1
shift
known=" $* "
faults=0

unlabelled=$(ctest --test-dir "$build" -N -LE . | sed -n 's/^ *Test *#[0-9]*: //p')
while IFS= read -r name; do
  [ -n "$name" ] || continue
  echo "$name: no label"
  faults=$((faults + 1))
done <<<"$unlabelled"

labels=$(ctest --test-dir "$build" --print-labels | sed -n 's/^  //p')
while IFS= read -r label; do
  [ -n "$label" ] || continue
  case $known in
    *" $label "*) ;;
    *) echo "label $label: none of the groups ($*)"; faults=$((faults + 1)) ;;
  esac
done <<<"$labels"

[ "$faults" -eq 0 ] || { echo "$faults label fault(s)"; exit 1; }
