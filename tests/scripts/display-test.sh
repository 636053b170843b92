#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: display-test.sh UTILITY MAKE_DEMO_HOME
# What scripts/demo and scripts/screenshot do without a display: the utility opens on a virtual
# display, in the user's language (English without a translation), and its window is saved as
# a picture of the window's size.
set -euo pipefail
export UTILITY="$1"
make_demo_home="$2"
source "$(dirname "$0")/../../scripts/lib.sh"
source "$ROOT/scripts/display.sh"
work="$(mktemp -d)"
trap 'stop_display_processes; rm -rf "$work"' EXIT
failures=0

unset DISPLAY WAYLAND_DISPLAY
start_virtual_display
while read -r lang title; do
  home="$work/home-$lang"
  "$make_demo_home" "$home" > /dev/null
  start_utility "$home" "$lang"
  if id="$(wait_for_window "$title")"; then
    capture_window "$id" "$work/$lang.png"
    size="$(identify -format '%wx%h' "$work/$lang.png")"
    [ "$size" = "$(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { print w "x" $2 }')" ] \
      || { echo "FAIL: the picture ($size) is not the window"; failures=$((failures + 1)); }
  else
    echo "FAIL: with LANG=$lang no window titled \"$title\": $(xwininfo -root -tree | grep AUValidation)"
    failures=$((failures + 1))
  fi
  stop_utility
done <<'CASES'
de_DE.UTF-8 AU-Validierung
fr_FR.UTF-8 AU Validation
CASES
[ "$failures" -eq 0 ]
