#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a command on a private X desktop with accessibility on, as a screen reader user has it.

   bench/with_screen_reader.py COMMAND...

The desktop is the end-to-end cases' own (an X server, a session bus, the accessibility bus);
beside the command, a listener asks of every focus and selection event what a screen reader
asks: the cell's name, role and states. Exit 77 when the desktop cannot start.
"""

import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from desktop import Desktop, DesktopUnavailable  # noqa: E402

# Debian's interpreter, for which python3-pyatspi installs its module.
PYTHON = "/usr/bin/python3"

LISTENER = r"""
import pyatspi

def heard(event):
    try:
        source = event.source
        source.name, source.getRoleName(), source.getState().getStates()
    except Exception:
        pass

pyatspi.Registry.registerEventListener(
    heard, "focus:", "object:state-changed:focused", "object:state-changed:selected",
    "object:selection-changed", "object:active-descendant-changed")
print("listening", flush=True)
pyatspi.Registry.start()
"""


def main(argv):
    if not argv:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="auv-a11y-bench-") as folder:
        desktop = Desktop(folder)
        try:
            desktop.start()
        except DesktopUnavailable as error:
            print(f"no accessibility desktop: {error}", file=sys.stderr)
            return 77
        try:
            listener = desktop._spawn([PYTHON, "-c", LISTENER], "listener.log",
                                      stdout=subprocess.PIPE)
            if listener.stdout.readline().strip() != b"listening":
                print("the listener did not start:", open(os.path.join(folder, "listener.log")).read(), file=sys.stderr)
                return 1
            time.sleep(0.5)  # the application's bridge learns of the listener when it starts
            env = dict(desktop.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            return subprocess.run(argv, env=env).returncode
        finally:
            desktop.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
