# SPDX-License-Identifier: MIT
"""What the cases share without loading AT-SPI (which needs the case's bus when it loads)."""

import time

MAIN_TITLE = "AU Validation"
LOG_TITLE = "Validation Log"
WAIT_TITLE = "Validating"
PROMPT_TITLE = "Unsaved Changes"
PROMPT_TEXT = "Do you want to save your changes?"


def titled(name, title):
    """Whether a window's name is this title, or this title with what it shows after a dash
    ("Validation Log \u2013 Plate Reverb")."""
    return name == title or (name or "").startswith(title + " \u2013 ")


def wait_until(condition, what, timeout=10.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except Exception:  # an object may vanish while the window is rebuilt
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)
