#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: package-check-test.sh BUILD_DIR
# The package check passes with the scripts' list, and leaving any one package off the list that
# nothing else on it brings in makes it fail, naming a package and the file (or the package
# build's requirement) that needs it.
set -euo pipefail
build="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/check-packages"
# shellcheck source=../../scripts/lib.sh
source "$root/scripts/lib.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$check" "$build" || fail "the check fails with the full list"

# Packages whose absence once broke a fresh machine, and what the report must say of each:
# configuring needed libqt6opengl6-dev; the package build needed build-essential, which
# dpkg-buildpackage requires without debian/control listing it.
while read -r package expected; do
  list="$(printf '%s\n' "${PACKAGES[@]}" | grep -vx -- "$package" | tr '\n' ' ')"
  if output="$("$check" --packages "$list" "$build" 2>&1)"; then
    fail "the check passes without $package"
  else
    grep -q -- "missing package $package: $expected" <<< "$output" \
      || fail "the report does not say why $package is needed: $output"
  fi
done <<'CASES'
libqt6opengl6-dev .*Qt6OpenGLConfig.cmake (Qt6OpenGL_DIR
build-essential the package build requires it (dpkg-buildpackage's implicit build dependency)
CASES

for package in "${PACKAGES[@]}"; do
  rest="$(printf '%s\n' "${PACKAGES[@]}" | grep -vx -- "$package" | tr '\n' ' ')"
  # A package that the rest of the list depends on is on a fresh machine anyway.
  closure="$("$check" --packages "$rest" --closure "$build/package-check")"
  grep -qx -- "$package" <<< "$closure" && continue
  if output="$("$check" --packages "$rest" "$build" 2>&1)"; then
    fail "the check passes without $package: nothing it knows of uses that package; add the file or program that needs it to USED_PROGRAMS in scripts/lib.sh"
  elif ! grep -Eq '^  missing package .*: (the build uses /|the package build requires it)' <<< "$output"; then
    fail "without $package the report names no package and file: $output"
  fi
done
[ "$failures" -eq 0 ]
