#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: timeout-test.sh CTEST BUILD_DIR
# Every test CTest runs in this build has a TIMEOUT of its own: one that hangs then fails in a
# time that fits it, instead of holding the whole run for CTest's default of 25 minutes. Lists
# each test without one.
set -euo pipefail
ctest="$1" build="$2"
listing="$(mktemp)"
trap 'rm -f "$listing"' EXIT
"$ctest" --test-dir "$build" --show-only=json-v1 > "$listing"
python3 - "$listing" <<'PY'
import json, sys
tests = json.load(open(sys.argv[1])).get("tests", [])
if not tests:
    sys.exit("FAIL: CTest lists no test in this build")
missing = []
for test in tests:
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    if float(properties.get("TIMEOUT", 0)) <= 0:
        missing.append(test["name"])
for name in missing:
    print("FAIL: no TIMEOUT: " + name)
print(f"{len(tests) - len(missing)} of {len(tests)} tests have a TIMEOUT")
sys.exit(1 if missing else 0)
PY
