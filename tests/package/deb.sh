#!/usr/bin/env bash
# The Debian package and the tarball, made by cpack from the build: lintian finds no error and no
# warning, the package holds what a desktop user needs, and the tarball holds the same tree.
#   deb.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G "DEB;TGZ" -B "$work" > "$work/cpack.txt" 2>&1) ||
  fail "cpack: $(cat "$work/cpack.txt")"
deb=$(ls "$work"/*.deb) tgz=$(ls "$work"/*.tar.gz)

lintian --info "$deb" > "$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
! grep -Eq '^[EW]: ' "$work/lintian.txt" || fail "lintian: $(grep -E '^[EW]: ' "$work/lintian.txt")"

[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "section is not graphics"
# dpkg-shlibdeps names each library the programs link, the C++ runtime among them, once.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/^ *//; s/[ (].*//' | sort)
for library in libsdl2-2.0-0 libpng16-16 libimagequant0 zlib1g libstdc++6; do
  grep -qx "$library" <<<"$depends" || fail "no dependency on $library: $depends"
done
repeated=$(uniq -d <<<"$depends")
[ -z "$repeated" ] || fail "named more than once in Depends: $repeated"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||; s|/$||' | sort > "$work/deb.txt"
for file in usr/bin/qepedit usr/bin/qepedit-headless usr/bin/qeptool \
            usr/share/qepedit/gui.fnt usr/share/qepedit/narrow.vsp \
            usr/share/doc/qepedit/copyright usr/share/doc/qepedit/changelog.gz \
            usr/share/doc/qepedit/examples/sample.qep usr/share/man/man1/qeptool.1.gz \
            usr/share/applications/org.qepedit.qepedit.desktop usr/libexec/qepedit/qepedit-open \
            usr/share/icons/hicolor/16x16/apps/org.qepedit.qepedit.png \
            usr/share/icons/hicolor/256x256/apps/org.qepedit.qepedit.png \
            usr/share/icons/hicolor/scalable/apps/org.qepedit.qepedit.svg \
            usr/share/mime/packages/qepedit.xml usr/share/thumbnailers/qepedit.thumbnailer \
            usr/share/metainfo/org.qepedit.qepedit.metainfo.xml \
            usr/share/bash-completion/completions/qeptool; do
  grep -qx "$file" "$work/deb.txt" || fail "the package has no $file"
done
grep -q 'Exec=/usr/libexec/qepedit/qepedit-open %f' <(dpkg-deb --fsys-tarfile "$deb" |
  tar -xO ./usr/share/applications/org.qepedit.qepedit.desktop) || fail "the desktop entry's Exec"

tar -tzf "$tgz" | sed 's|^[^/]*/||; s|/$||' | grep . | sort > "$work/tgz.txt"
diff "$work/deb.txt" "$work/tgz.txt" > "$work/diff.txt" ||
  fail "the tarball differs: $(cat "$work/diff.txt")"
