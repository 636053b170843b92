#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: package-check-test.sh BUILD_DIR
# The package check passes with the scripts' list, and leaving any one package off the list that
# nothing else on it brings in makes it fail, naming a package and the file that needs it.
set -euo pipefail
build="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/check-packages"
# shellcheck source=../../scripts/lib.sh
source "$root/scripts/lib.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$check" "$build" || fail "the check fails with the full list"

# The package whose absence once broke configuring on a fresh machine.
list="$(printf '%s ' "${PACKAGES[@]}" | sed 's/\blibqt6opengl6-dev\b//')"
if output="$("$check" --packages "$list" "$build" 2>&1)"; then
  fail "the check passes without libqt6opengl6-dev"
else
  grep -q 'missing package libqt6opengl6-dev: .*Qt6OpenGLConfig.cmake (Qt6OpenGL_DIR' <<< "$output" \
    || fail "the report does not name libqt6opengl6-dev and the Qt6OpenGL package file: $output"
fi

for package in "${PACKAGES[@]}"; do
  rest="$(printf '%s\n' "${PACKAGES[@]}" | grep -vx -- "$package" | tr '\n' ' ')"
  # A package that the rest of the list depends on is on a fresh machine anyway.
  closure="$("$check" --packages "$rest" --closure "$build/package-check")"
  grep -qx -- "$package" <<< "$closure" && continue
  if output="$("$check" --packages "$rest" "$build" 2>&1)"; then
    fail "the check passes without $package: nothing it knows of uses that package; add the file or program that needs it to USED_PROGRAMS in scripts/lib.sh"
  elif ! grep -q '^  missing package .*: the build uses /' <<< "$output"; then
    fail "without $package the report names no package and file: $output"
  fi
done
[ "$failures" -eq 0 ]
