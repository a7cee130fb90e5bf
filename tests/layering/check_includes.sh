#!/usr/bin/env bash
# Fails, naming each file and include, when an include in ROOT/src crosses a line of the layout:
# the program's folders build only on the folders below them and on the platform; only the hosts
# use SDL, libpng or the browser's headers, and none another's headers (hosts/common holds what
# they share); nothing in src/ reaches into tools/; POSIX headers stay in the platform and the
# hosts.
# Usage: check_includes.sh ROOT
set -uo pipefail
root=${1:?usage: check_includes.sh ROOT}
cd "$root/src" || exit 2

# What each of the program's folders may include besides itself and the platform.
declare -A builds_on=(
  [driver]="pictures screen font pointing widgets"
  [pictures]=""
  [screen]="pictures"
  [font]="screen"
  [pointing]="screen"
  [widgets]="screen font pointing"
)
host_only='^(SDL[^/]*\.h|SDL2/.*|png\.h|pngconf\.h|gif_lib\.h|emscripten\.h|emscripten/.*)$'
posix='^(unistd|fcntl|dirent|pthread|poll|termios|spawn|pwd|grp|dlfcn|libgen|glob|fnmatch|sched|semaphore|syslog|utime|strings|netdb)\.h$|^(sys|arpa|netinet)/'

violations=0
complain() {
  printf '%s: #include %s: %s\n' "$1" "$2" "$3"
  violations=$((violations + 1))
}

# "a/./b/../c" as "a/c", in the shell itself: a fork for each include made this check slow.
normalise() {
  local part parts=() IFS=/
  for part in $1; do
    case $part in
      "" | .) ;;
      ..) if [ ${#parts[@]} -gt 0 ] && [ "${parts[-1]}" != .. ]; then unset 'parts[-1]'
          else parts+=(..); fi ;;
      *) parts+=("$part") ;;
    esac
  done
  normalised="${parts[*]}"
}
# The folder that counts for a path under src/: its first, or hosts/ and its second.
top_folder() {
  top=${1%%/*}
  if [ "$top" = hosts ]; then
    local rest=${1#*/}
    top=hosts/${rest%%/*}
  fi
}
include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'

while IFS= read -r file; do
  top_folder "$file"
  folder=$top
  dir=.
  [[ $file == */* ]] && dir=${file%/*}
  while IFS= read -r line; do
    name=$line
    [[ $line =~ $include_pattern ]] && name=${BASH_REMATCH[1]}
    quoted=0
    [[ $line == *\"* ]] && quoted=1
    if [[ $name =~ $host_only ]] && [[ $folder != hosts/* ]]; then
      complain "$file" "$name" "only a host uses this library"
    fi
    if [[ $name =~ $posix ]] && [[ $folder != platform && $folder != hosts/* ]]; then
      complain "$file" "$name" "a POSIX header outside the platform and the hosts"
    fi
    [ $quoted -eq 1 ] || continue
    # A quoted name resolves beside the file or from src/; anything else comes from outside.
    if [ -e "$dir/$name" ]; then
      target=$dir/$name
    elif [ -e "$name" ]; then
      target=$name
    else
      complain "$file" "$name" "not a file of src/ (tools/ and the tests stay outside)"
      continue
    fi
    normalise "$target"
    top_folder "$normalised"
    to=$top
    [ "$to" = "$folder" ] && continue
    case $folder in
      platform)
        complain "$file" "$name" "the platform includes only itself" ;;
      hosts/common)
        [ "$to" = platform ] || complain "$file" "$name" "what the hosts share includes only the platform" ;;
      hosts/*)
        [ "$to" = platform ] || [ "$to" = hosts/common ] ||
          complain "$file" "$name" "a host includes only the platform, what the hosts share and itself" ;;
      *)
        if [ "$to" != platform ] && [[ " ${builds_on[$folder]-} " != *" $to "* ]]; then
          complain "$file" "$name" "$folder does not build on $to"
        fi ;;
    esac
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find . -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\n' | sort)

if [ $violations -gt 0 ]; then
  echo "$violations include(s) cross the layout"
  exit 1
fi
echo "every include keeps to the layout"
