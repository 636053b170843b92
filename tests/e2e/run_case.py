#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs one end-to-end case, or lists them.

    run_case.py --build BUILD_DIR --salt SALT (--list | CASE)

Exit status: 0 passed, 1 failed, 77 skipped (no X server or accessibility bus here).
"""

import argparse
import sys

import harness
import cases_choices  # noqa: F401  (each module registers its cases)
import cases_desktop  # noqa: F401
import cases_exit  # noqa: F401
import cases_features  # noqa: F401
import cases_handoff  # noqa: F401
import cases_table  # noqa: F401
import cases_window  # noqa: F401


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--salt", required=True)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("case", nargs="?")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(sorted(harness.CASES)))
        return 0
    if arguments.case not in harness.CASES:
        parser.error(f"no case {arguments.case!r}")
    return harness.run(arguments.case, arguments.build, arguments.salt)


if __name__ == "__main__":
    sys.exit(main())
