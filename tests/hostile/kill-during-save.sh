#!/usr/bin/env bash
# Usage: kill-during-save.sh SAVE_LOOP KILLS [ENTRIES] [FOLDER]
#
# Saves a cache of ENTRIES entries (default 20,000) and its checksum again and again, and kills
# the saving process with SIGKILL at a random moment, KILLS times. After every kill the pair on
# disk must be complete: the checksum matches the cache and the cache holds every entry, the
# old generation or a new one. Prints the count of mismatched pairs; fails when there is one.
# FOLDER (default: a new temporary folder, removed afterwards) holds the pair.
set -euo pipefail

SAVE_LOOP="$1"
KILLS="$2"
ENTRIES="${3:-20000}"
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
[ "$mismatched" -eq 0 ]
