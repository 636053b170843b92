#!/bin/sh
# SPDX-License-Identifier: MIT
# Stands in for the validation tool inside the test bundle; the test picks its behaviour, for
# every component or ("bysubtype") by the component's subtype code.
if [ "$1" = "-vers" ]; then echo "tesmo 1.2.3"; exit 0; fi
echo "checked $2 $3 $4 with $5 (${FAKE_TESMO_NOTE:-first})"
# One line per validation, for a test that counts them.
[ -n "$FAKE_TESMO_RUNS" ] && echo "$2 $3 $4" >> "$FAKE_TESMO_RUNS"
mode="${FAKE_TESMO_RESULT:-pass}"
[ "$mode" = bysubtype ] && mode="$3"
case "$mode" in
  pass) exit 0 ;;
  fail) echo "FAIL: 100% of %s checks failed"; exit 255 ;;
  crash|crsh) kill -SEGV $$ ;;
  flood) head -c 150000 /dev/zero | tr '\0' 'x'; exit 0 ;;
  hang) sleep 20 & echo "$$ $!" > "$FAKE_TESMO_PIDS.part"; mv "$FAKE_TESMO_PIDS.part" "$FAKE_TESMO_PIDS"; wait; exit 0 ;;
  hold) p="$FAKE_TESMO_PIDS-$4"; sleep 20 & echo "$$ $!" > "$p.part"; mv "$p.part" "$p"; wait; exit 0 ;;
  # Keeps writing for 20 s: busy, not hung.
  talk) p="$FAKE_TESMO_PIDS-$4"; echo "$$" > "$p.part"; mv "$p.part" "$p"
        i=0; while [ $i -lt 400 ]; do echo "working $i"; sleep 0.05; i=$((i + 1)); done; exit 0 ;;
esac
exit 1
