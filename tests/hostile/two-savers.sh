#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: two-savers.sh SAVE_LOOP ROUNDS [ENTRIES] [MODE]
#
# Two savers write the same pair at once, each saving again and again, and both are killed
# at random moments, ROUNDS times. After each round the pair is opened as the utility's
# start-up opens it; it must match and hold every entry. MODE "utility" (the default) saves
# as two utilities do, under the utility's lock; "save" as two writers that take no lock.
# Prints the counts; fails when a pair was left mismatched.
set -euo pipefail

SAVE_LOOP="$1"
ROUNDS="$2"
ENTRIES="${3:-2000}"
MODE="${4:-utility}"
FOLDER="$(mktemp -d)"
trap 'rm -rf "$FOLDER"' EXIT

"$SAVE_LOOP" once "$FOLDER" "$ENTRIES" > /dev/null
# The fastest of three saves: one slowed by a busy machine would stretch every round's window,
# and twenty such rounds outlast the time-out. Kills within a few saves reach every step.
save_ms=
for _ in 1 2 3; do
  start=$(date +%s%N)
  "$SAVE_LOOP" once "$FOLDER" "$ENTRIES" > /dev/null
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ -z "$save_ms" ] || [ "$took" -lt "$save_ms" ]; then save_ms=$took; fi
done
window_ms=$(( save_ms * 4 + 50 ))

pause() { sleep "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))"; }

mismatched=0
saves=0
for ((i = 1; i <= ROUNDS; i++)); do
  "$SAVE_LOOP" "$MODE" "$FOLDER" "$ENTRIES" > "$FOLDER/a.out" 2>&1 &
  a=$!
  "$SAVE_LOOP" "$MODE" "$FOLDER" "$ENTRIES" > "$FOLDER/b.out" 2>&1 &
  b=$!
  first=$(( (RANDOM * 32768 + RANDOM) % window_ms ))
  second=$(( (RANDOM * 32768 + RANDOM) % window_ms ))
  pause "$first"
  kill -KILL "$a" 2> /dev/null || true
  pause "$second"
  kill -KILL "$b" 2> /dev/null || true
  wait "$a" 2> /dev/null || true
  wait "$b" 2> /dev/null || true
  saves=$((saves + $(cat "$FOLDER/a.out" "$FOLDER/b.out" | grep -c '^saved' || true)))
  if ! state="$("$SAVE_LOOP" start "$FOLDER" "$ENTRIES")"; then
    mismatched=$((mismatched + 1))
    echo "round $i: $state"
    "$SAVE_LOOP" once "$FOLDER" "$ENTRIES" > /dev/null
  fi
done
echo "$ROUNDS rounds of two $MODE savers killed at random ($saves saves reported saved," \
  "one save ${save_ms} ms): $mismatched mismatched pairs after the next start"
[ "$mismatched" -eq 0 ]
