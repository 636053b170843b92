#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: translation-test.sh LUPDATE SOURCE_ROOT
# Every text the windows show is in every translation file, translated: lupdate collects the
# .ui texts (context: the layout's class) and the localisation keys (context "Localizable",
# written as literals in toolkit::localizedString, toolkit::localizableKey or result::labelKey
# calls); each translation file must hold each of them with a finished translation, and nothing
# else.
set -euo pipefail
lupdate="$1" root="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Keys are looked up by id-less text in "Localizable"; lupdate reads the calls as id-based
# lookups, which the awk below files under that context.
"$lupdate" -silent -extensions cpp,h,ui -locations absolute \
  -tr-function-alias qtTrId+=localizedString,QT_TRID_NOOP+=localizableKey,QT_TRID_NOOP+=labelKey \
  "$root/AUValidation" -ts "$work/found.ts" 2> "$work/lupdate.log" \
  || { cat "$work/lupdate.log"; exit 1; }

# messages FILE: context<TAB>text<TAB>state<TAB>where, one line per message.
messages() {
  awk '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "'"'"'", s)
      gsub(/&amp;/, "\\&", s); return s
    }
    /<name>/ { context = $0; sub(/.*<name>/, "", context); sub(/<\/name>.*/, "", context) }
    /<message/ { text = ""; state = "finished"; where = ""; id = ""
                 if (match($0, /id="[^"]*"/)) id = substr($0, RSTART + 4, RLENGTH - 5) }
    /<location / { match($0, /filename="[^"]*"/); where = substr($0, RSTART + 10, RLENGTH - 11)
                   if (match($0, /line="[0-9]+"/)) where = where ":" substr($0, RSTART + 6, RLENGTH - 7) }
    /<source>/ { text = $0; sub(/.*<source>/, "", text); sub(/<\/source>.*/, "", text) }
    /<translation/ {
      if ($0 ~ /type="(vanished|obsolete)"/) state = "obsolete"
      else if ($0 ~ /type="unfinished"/ || $0 ~ /<translation[^>]*\/>|<translation[^>]*><\/translation>/) state = "unfinished"
    }
    /<\/message>/ {
      if (id != "") { context = "Localizable"; text = id }
      printf "%s\t%s\t%s\t%s\n", unescape(context), unescape(text), state, where
    }' "$1"
}

# lupdate names the files relative to found.ts; the report names them relative to the source.
messages "$work/found.ts" | sed "s|\t$(realpath -m --relative-to="$work" "$root")/|\t|" \
  | sort -u -t $'\t' -k1,2 > "$work/found"
[ -s "$work/found" ] || { echo "lupdate found no texts"; cat "$work/lupdate.log"; exit 1; }
failures=0
for ts in "$root"/AUValidation/app/Resources/*.ts; do
  name="${ts#"$root"/}"
  messages "$ts" > "$work/have"
  report="$(awk -F '\t' -v ts="$name" '
    NR == FNR { have[$1 "\t" $2] = $3; next }
    { key = $1 "\t" $2; seen[key] = 1 }
    !(key in have) {
      printf "%s shows \"%s\" (context %s), which %s lacks: add\n    <message><source>%s</source><translation>...</translation></message>\n  inside <context><name>%s</name> of %s\n", $4, $2, $1, ts, $2, $1, ts
      next
    }
    have[key] != "finished" {
      printf "\"%s\" (context %s, shown by %s) is %s in %s: give it a translation without type=\"unfinished\"\n", $2, $1, $4, have[key], ts
    }
    END {
      for (key in have) if (!(key in seen)) {
        split(key, part, "\t")
        printf "%s holds \"%s\" (context %s), which nothing shows: remove it, or write the key as a literal in a toolkit::localizedString, toolkit::localizableKey or result::labelKey call\n", ts, part[2], part[1]
      }
    }' "$work/have" "$work/found")"
  if [ -n "$report" ]; then
    echo "$report"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
