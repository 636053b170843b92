#!/bin/sh
# Stands in for the validation tool inside the test bundle; the test picks its behaviour.
if [ "$1" = "-vers" ]; then echo "tesmo 1.2.3"; exit 0; fi
echo "checked $2 $3 $4 with $5 (${FAKE_TESMO_NOTE:-first})"
case "${FAKE_TESMO_RESULT:-pass}" in
  pass) exit 0 ;;
  fail) echo "FAIL: 100% of %s checks failed"; exit 255 ;;
  crash) kill -SEGV $$ ;;
  flood) head -c 150000 /dev/zero | tr '\0' 'x'; exit 0 ;;
  bysubtype) case "$3" in pass) exit 0 ;; fail) echo "  FAIL  open: no factory"; exit 255 ;; *) kill -SEGV $$ ;; esac ;;
  hang) sleep 20 & echo "$$ $!" > "$FAKE_TESMO_PIDS.part"; mv "$FAKE_TESMO_PIDS.part" "$FAKE_TESMO_PIDS"; wait; exit 0 ;;
esac
exit 1
