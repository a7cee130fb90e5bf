#!/usr/bin/env bash
# What the desktop reads, checked by the tools its specifications come with, on an install tree:
# the desktop entry, the AppStream data, the file type, the manual pages, the shell completion.
#   desktop_files.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/usr" > /dev/null
share=$work/usr/share

desktop-file-validate "$share/applications/org.qepedit.qepedit.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.qepedit.qepedit.metainfo.xml" ||
  fail "appstreamcli validate"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
grep -q "<release version=\"$version\"" "$share/metainfo/org.qepedit.qepedit.metainfo.xml" ||
  fail "the release is not the project's version $version"

# The file type: well-formed, and a database built from it knows the name pattern and both
# magics.
xmllint --noout "$share/mime/packages/qepedit.xml" || fail "xmllint"
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/qepedit.xml" "$work/mime/packages/"
XDG_DATA_DIRS=$work update-mime-database "$work/mime" 2> "$work/mime.txt" ||
  fail "update-mime-database: $(cat "$work/mime.txt")"
[ ! -s "$work/mime.txt" ] || fail "update-mime-database: $(cat "$work/mime.txt")"
grep -qx '50:application/x-qep:\*\.qep' "$work/mime/globs2" || fail "no *.qep glob"
for magic in QEPv3 QEPv4; do
  grep -aq "$magic" "$work/mime/magic" || fail "no $magic magic"
done

# Every manual page renders without a warning from groff.
for page in qepedit qepedit-headless qeptool; do
  file=$share/man/man1/$page.1.gz
  [ -f "$file" ] || fail "no manual page $page"
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 > "$work/page.txt")
  [ -z "$warnings" ] || fail "$page: $warnings"
  grep -q "^NAME" "$work/page.txt" || fail "$page renders without a NAME section"
done

# The completion, sourced in a non-interactive shell.
completion=$share/bash-completion/completions/qeptool
mkdir "$work/sets" && touch "$work/sets/walk.qep" "$work/sets/walk.col" "$work/sets/walk.png"
complete_words() {  # WORD...: the completions of the last word
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _qeptool
           printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "$@"
}
cd "$work/sets"
check() {  # EXPECTED WORD...
  local expected=$1 got
  shift
  got=$(complete_words "$@")
  [ "$got" = "$expected" ] || fail "completing '$*' gives '$got', not '$expected'"
}
check "export " qeptool ex
check "thumbnail " qeptool help th
check "walk.qep " qeptool info ""
check "walk.png " qeptool thumbnail -s 64 walk.qep ""
check "--palette --png " qeptool export walk.qep --p
check "walk.col walk.png walk.qep " qeptool export walk.qep --palette ""
