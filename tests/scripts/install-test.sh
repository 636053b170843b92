#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: install-test.sh BUILD_DIR TOOLKIT_PROBE MAKE_DEMO_HOME
# `cmake --install` lays out the product tree as the build folder has it, and the installed
# programs find what lies inside it: the utility's toolkit its layouts and texts, the host the
# built-in validation tool.
set -euo pipefail
build="$1" probe="$2" make_demo_home="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }

files_of() { (cd "$1" && find . -type f | sort); }
diff <(files_of "$build/Kalto.app") <(files_of "$prefix/Kalto.app") > "$work/diff" \
  || fail "the installed tree differs from the build folder's (< build, > installed): $(cat "$work/diff")"

utility="$prefix/Kalto.app/Contents/Tools/AUValidation.app"
tesmo="$utility/Contents/Resources/Tesmo.app/Contents/Pelto/tesmo"
[ -x "$utility/Contents/Pelto/AUValidation" ] || fail "the installed utility is not executable"
grep -qx 'tesmo version [0-9]*\.[0-9]*\.[0-9]*' <<< "$("$tesmo" -vers)" \
  || fail "the installed tool does not answer its version query"

# The toolkit, given the installed bundle, loads its layouts (twenty-eight outlets) and the texts of the
# user's language; a language without translation gets English.
while read -r lang text; do
  output="$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES QT_QPA_PLATFORM=offscreen LANG="$lang" \
            "$probe" "$utility" 2>&1)" || fail "the toolkit fails on the installed bundle: $output"
  [ "$(grep -c '^outlet ' <<< "$output")" -eq 33 ] || fail "not every outlet was connected: $output"
  grep -qx "text $text" <<< "$output" || fail "with LANG=$lang the toolkit does not show \"$text\": $output"
done <<'CASES'
en_US.UTF-8 Not installed
de_DE.UTF-8 Nicht installiert
fr_FR.UTF-8 Not installed
CASES

# The installed host rebuilds a wiped cache with the installed tool.
home="$work/home"
"$make_demo_home" "$home" > /dev/null
rm "$home/Library/Caches/Kalto/com.orvex.KaltoAudioUnits.plist"
output="$(HOME="$home" "$prefix/Kalto.app/Contents/Pelto/Kalto" 2>&1)"
grep -q 'scanned [1-9][0-9]* components' <<< "$output" && ! grep -q 'missing' <<< "$output" \
  || fail "the installed host did not scan with the installed tool: $output"
grep -q '<key>Compatible</key>' "$home/Library/Caches/Kalto/com.orvex.KaltoAudioUnits.plist" \
  || fail "the rebuilt cache holds no validation results"

[ "$failures" -eq 0 ]
