#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: kill-during-save.sh SAVE_LOOP KILLS [ENTRIES] [FOLDER] [UTILITY]
#
# Saves a cache of ENTRIES entries (default 20,000) and its checksum again and again, and kills
# the saving process with SIGKILL at a random moment, KILLS times. After every kill the pair on
# disk must be complete: the checksum matches the cache and the cache holds every entry, the
# old generation or a new one. Prints the count of mismatched pairs; fails when there is one.
# FOLDER (default: a new temporary folder, removed afterwards) holds the pair.
#
# With UTILITY (the utility's controller under its event loop, the test bundle's handoff_probe)
# the utility itself is killed too, KILLS times, while it saves an untick on OK; each kill is
# followed by the utility's next start, after which the pair must match and hold every entry
# of the old cache or of the new one.
set -euo pipefail

SAVE_LOOP="$1"
KILLS="$2"
ENTRIES="${3:-20000}"
UTILITY="${5:-}"
if [ -n "${4:-}" ]; then
  FOLDER="$4"
  mkdir -p "$FOLDER"
else
  FOLDER="$(mktemp -d)"
  trap 'rm -rf "$FOLDER"' EXIT
fi

"$SAVE_LOOP" once "$FOLDER" "$ENTRIES" > /dev/null
# How long one save takes here, so that the kills spread over whole saves.
start=$(date +%s%N)
"$SAVE_LOOP" once "$FOLDER" "$ENTRIES" > /dev/null
save_ms=$(( ($(date +%s%N) - start) / 1000000 ))
window_ms=$(( save_ms * 3 + 20 ))

mismatched=0
newer=0
last="$("$SAVE_LOOP" check "$FOLDER" "$ENTRIES")"
for ((i = 1; i <= KILLS; i++)); do
  "$SAVE_LOOP" save "$FOLDER" "$ENTRIES" > /dev/null &
  pid=$!
  delay_ms=$(( (RANDOM * 32768 + RANDOM) % window_ms ))
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  if state="$("$SAVE_LOOP" check "$FOLDER" "$ENTRIES")"; then
    [ "$state" != "$last" ] && newer=$((newer + 1))
    last="$state"
  else
    mismatched=$((mismatched + 1))
    echo "kill $i after ${delay_ms} ms: $state"
    "$SAVE_LOOP" once "$FOLDER" "$ENTRIES" > /dev/null  # start the next round from a good pair
  fi
done
leftovers="$(find "$FOLDER" -name '*.saving-*' -o -name '*.old-*' | wc -l)"
echo "$KILLS kills of a $ENTRIES-entry save (one save ${save_ms} ms, kills within ${window_ms} ms):" \
  "$mismatched mismatched pairs, $newer times a newer complete pair, $leftovers temporary files left"
[ "$mismatched" -eq 0 ] || exit 1
[ -n "$UTILITY" ] || exit 0

# The utility, in a home of its own whose cache folder starts each round with generation 0.
HOME_FOLDER="$(mktemp -d)"
trap 'rm -rf "$HOME_FOLDER"; [ -n "${4:-}" ] || rm -rf "$FOLDER"' EXIT
KALTO="$HOME_FOLDER/Library/Caches/Kalto"
mkdir -p "$KALTO"
utility() { HOME="$HOME_FOLDER" QT_QPA_PLATFORM=offscreen "$UTILITY" "$@"; }
"$SAVE_LOOP" once "$KALTO" "$ENTRIES" > /dev/null
old="$(md5sum < "$KALTO/com.orvex.KaltoAudioUnits.plist")"
start=$(date +%s%N)
utility untick ok > /dev/null 2>&1
run_ms=$(( ($(date +%s%N) - start) / 1000000 ))
new="$(md5sum < "$KALTO/com.orvex.KaltoAudioUnits.plist")"
[ "$old" != "$new" ] || { echo "the utility's OK saved nothing"; exit 1; }

utility_mismatched=0
saved=0
for ((i = 1; i <= KILLS; i++)); do
  "$SAVE_LOOP" once "$KALTO" "$ENTRIES" > /dev/null
  # Started directly, so that the process killed is the utility, not a shell around it.
  HOME="$HOME_FOLDER" QT_QPA_PLATFORM=offscreen "$UTILITY" untick ok > /dev/null 2>&1 &
  pid=$!
  delay_ms=$(( (RANDOM * 32768 + RANDOM) % (run_ms + 20) ))
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  utility cancel > /dev/null 2>&1  # the next start, which leaves at once
  now="$(md5sum < "$KALTO/com.orvex.KaltoAudioUnits.plist")"
  if ! state="$("$SAVE_LOOP" check "$KALTO" "$ENTRIES")" || { [ "$now" != "$old" ] && [ "$now" != "$new" ]; }; then
    utility_mismatched=$((utility_mismatched + 1))
    echo "utility kill $i after ${delay_ms} ms: $state"
  fi
  [ "$now" = "$new" ] && saved=$((saved + 1))
done
echo "$KILLS kills of the utility saving a $ENTRIES-entry cache (one run ${run_ms} ms), each followed by" \
  "a start: $utility_mismatched mismatched or incomplete pairs, $saved times the new cache"
[ "$utility_mismatched" -eq 0 ]
