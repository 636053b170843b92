#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: package-test.sh MAKE_DEMO_HOME
# scripts/package builds the Debian package; its files are where a Debian user looks for them,
# its desktop entry and metadata pass their validators, and the programs unpacked from it run:
# the validation tool answers its version query, the utility reports headless and opens its window
# on a demo home.
set -euo pipefail
make_demo_home="$1"
source "$(dirname "$0")/../../scripts/lib.sh"
# The package builds the product once more while the other tests run: a few jobs of its own.
export JOBS="${AUV_PACKAGE_JOBS:-4}"
if ! command -v dpkg-buildpackage > /dev/null || ! command -v dh > /dev/null; then
  echo "dpkg-buildpackage or debhelper is not installed: the package cannot be built here"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
source "$ROOT/scripts/display.sh"
work="$(mktemp -d)"
trap 'stop_display_processes; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The package builds from the packages the scripts install, no others.
build_depends="$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$ROOT/debian/control" | sed 's/^Build-Depends://; /^[A-Z]/d' \
  | tr ',' '\n' | sed 's/(.*)//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$')"
[ -n "$build_depends" ] || fail "no build dependencies read from debian/control"
for package in $build_depends; do
  [ "$package" = debhelper-compat ] && package=debhelper
  printf '%s\n' "${PACKAGES[@]}" | tr ' ' '\n' | grep -qx -- "$package" \
    || fail "debian/control builds with $package, which scripts/lib.sh does not install"
done

"$ROOT/scripts/package" "$work/dist" > "$work/package.log" 2>&1 || { cat "$work/package.log"; exit 1; }
deb="$(ls "$work"/dist/auvalidation_*_*.deb)"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/files"
app=/usr/lib/auvalidation/Kalto.app/Contents
while read -r path; do
  grep -qx "$path" "$work/files" || fail "the package has no $path"
done <<FILES
/usr/bin/auvalidation
/usr/bin/tesmo
$app/Pelto/Kalto
$app/Tools/AUValidation.app/Contents/Pelto/AUValidation
$app/Tools/AUValidation.app/Contents/Resources/MainMenu.ui
$app/Tools/AUValidation.app/Contents/Resources/Localizable_de.qm
$app/Tools/AUValidation.app/Contents/Resources/Tesmo.app/Contents/Pelto/tesmo
/usr/share/applications/com.orvex.AUValidation.desktop
/usr/share/metainfo/com.orvex.AUValidation.metainfo.xml
/usr/share/icons/hicolor/scalable/apps/com.orvex.AUValidation.svg
/usr/share/icons/hicolor/16x16/apps/com.orvex.AUValidation.png
/usr/share/icons/hicolor/48x48/apps/com.orvex.AUValidation.png
/usr/share/icons/hicolor/256x256/apps/com.orvex.AUValidation.png
/usr/share/man/man1/auvalidation.1.gz
/usr/share/man/man1/tesmo.1.gz
FILES
# The stand-in host stays in the private tree, where the utility hands off to it.
for path in /usr/bin/kalto /usr/share/man/man1/kalto.1.gz; do
  grep -qx "$path" "$work/files" && fail "the package puts the stand-in host's $path where users look"
done
[ "$(dpkg-deb -f "$deb" Package)" = auvalidation ] || fail "the binary package is not named auvalidation"
grep -q '^Depends: .*libqt6widgets6' <(dpkg-deb -f "$deb") \
  || fail "the package's dependencies were not computed from its programs: $(dpkg-deb -f "$deb" Depends)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/com.orvex.AUValidation.desktop" \
  || fail "the desktop entry does not validate"
grep -qx 'Exec=auvalidation' "$root/usr/share/applications/com.orvex.AUValidation.desktop" \
  || fail "the desktop entry does not start the utility's command"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.orvex.AUValidation.metainfo.xml" \
  || fail "the AppStream metadata does not validate"

# The bundle's window icons are links to the desktop's icons; each must lead to the image.
for size in 16 32 64 256; do
  [ -s "$root$app/Tools/AUValidation.app/Contents/Resources/AUValidation-$size.png" ] \
    || fail "the bundle's window icon AUValidation-$size.png does not lead to an image"
done

grep -qx 'tesmo version [0-9]*\.[0-9]*\.[0-9]*' <<< "$("$root/usr/bin/tesmo" -vers)" \
  || fail "the packaged validation tool does not answer its version query"

home="$work/home"
"$make_demo_home" "$home" > /dev/null
# Headless, without a display, through its command: a report a strict reader takes, exit 1 for
# the demo's failed components, and the host's files as they were.
before="$(md5sum "$home"/Library/Caches/Kalto/* "$home"/Library/Caches/Kalto/.[!.]*)"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" "$root/usr/bin/auvalidation" --report json \
  > "$work/report.json" 2> "$work/report.err" || status=$?
[ "$status" -eq 1 ] || fail "the packaged utility's headless report exited $status: $(cat "$work/report.err")"
python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); assert r["schema"] == 1 and r["components"]' \
  "$work/report.json" || fail "the packaged utility's JSON report does not read back"
[ "$before" = "$(md5sum "$home"/Library/Caches/Kalto/* "$home"/Library/Caches/Kalto/.[!.]*)" ] \
  || fail "the headless report changed the host's files"
"$root/usr/bin/auvalidation" --help | grep -q -- '--report' || fail "auvalidation --help does not list --report"

# The utility started through its command finds its bundle, layouts and texts.
unset DISPLAY WAYLAND_DISPLAY
start_virtual_display
UTILITY="$root/usr/bin/auvalidation"
start_utility "$home" de_DE.UTF-8
if id="$(wait_for_window AU-Validierung)"; then
  capture_window "$id" "$work/window.png"
  [ -s "$work/window.png" ] || fail "no picture of the packaged utility's window"
else
  fail "the packaged utility opened no window titled \"AU-Validierung\""
fi
stop_utility

[ "$failures" -eq 0 ]
