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

while IFS= read -r file; do
  folder=${file%%/*}
  [ "$folder" = hosts ] && folder=hosts/$(cut -d/ -f2 <<<"$file")
  while IFS= read -r line; do
    name=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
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
    if [ ! -e "$(dirname "$file")/$name" ] && [ ! -e "$name" ]; then
      complain "$file" "$name" "not a file of src/ (tools/ and the tests stay outside)"
      continue
    fi
    [ -e "$(dirname "$file")/$name" ] && target=$(dirname "$file")/$name || target=$name
    target=$(realpath -m --relative-to=. "$target")
    to=${target%%/*}
    [ "$to" = hosts ] && to=hosts/$(cut -d/ -f2 <<<"$target")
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
