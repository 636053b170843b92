# SPDX-License-Identifier: MIT
"""Stopping a validation, Rescan Selected, the filter with its Problems only toggle, the
status line's counts, and the keyboard."""

import os
import plistlib
import re
import signal
import time

import pyatspi

from cases_exit import untick
from cases_table import tick_failed
from common import LOG_TITLE, PROMPT_TITLE, WAIT_TITLE, wait_until
from harness import case
from product import TESMO
import cachekeys

EXAMPLES = {  # name: result code, label, a line of its report
    "Example Crash": (cachekeys.CRASHED, "Crashed during validation", "AU VALIDATION CRASHED."),
    "Example Gain": (cachekeys.PASSED, "Passed validation", "* * PASS * *"),
    "Example Null Factory": (cachekeys.FAILED, "Failed validation", "FAIL  instance: the factory returned no instance"),
}


@case(params={"button": "button", "escape": "key", "close": "close"}, slow_tesmo="60")
def stop_validation(c, how):
    """A tool that hangs is stopped within moments; its process group goes with it, and the
    component's stored result stays as it was: a stop says nothing about the component."""
    stored = c.product.entries()["Example Gain"].get(cachekeys.COMPATIBLE)
    table = c.table()
    table.click_rescan("Example Gain")
    wait = c.ui.wait_for_window(WAIT_TITLE)
    stopped = time.monotonic()
    if how == "button":
        c.ui.press("Stop", wait)
    elif how == "key":
        c.screen.key("Escape")
    else:
        c.desktop.close_window(WAIT_TITLE)
    log = c.ui.wait_for_log(timeout=30)
    # The tool would hang for 60 s: coming back well before then is Stop's doing (how fast, a
    # busy machine decides; a fixed few seconds failed under load).
    assert time.monotonic() - stopped < 30, "the utility did not come back after Stop"
    assert "The validation was stopped." in log, log
    c.ui.close_log()
    assert "AU VALIDATION CRASHED." not in log, log
    # Until the utility quits, a stopped run reads as stopped; the cache keeps its result.
    assert table.text(table.row_of("Example Gain"), "comp") == "Stopped"
    c.leave(c.ui.press, "OK")
    assert c.product.entries()["Example Gain"].get(cachekeys.COMPATIBLE) == stored


@case(slow_tesmo="60", launches=0)
def killed_during_validation(c):
    """However the utility ends, the tool it started ends too."""
    c.table().click_rescan("Example Gain")
    c.ui.wait_for_window(WAIT_TITLE)
    wait_until(lambda: c.product.validations() == 1, "the tool to start")
    c.snapshot()
    os.kill(c.product.process.pid, signal.SIGKILL)
    c.product.wait_for_exit()
    # The shared end checks find any process of the case still running, the hanging tool too.


GONE_CHILD = ("Vocoder", "Vocoder Carrier")  # the demo's child row, whose component is gone


@case(slow_tesmo="0")
def rescan_selected(c):
    """Rescan Selected validates each selected row in turn and shows every report by name; the
    demo's child row, selected with them, is not installed and is left as it is."""
    table = c.table()
    parent, child = GONE_CHILD
    table.click_name(parent)
    c.screen.key("Right")  # expands the row
    wait_until(lambda: child in table.column("name"), "the child row to show")
    names = sorted(EXAMPLES)
    table.click_name(names[0])
    table.click_name(names[-1], holding="shift")
    table.click_name(child, holding="ctrl")
    c.ui.press("Rescan Selected")
    log = c.ui.wait_for_log(timeout=30)
    at = -1
    for name in names:
        heading = log.find(name, at + 1)
        assert heading > at, f"no report headed {name!r} after the one before:\n{log}"
        at = heading
        assert EXAMPLES[name][2] in log, f"{EXAMPLES[name][2]!r} is not in the log:\n{log}"
    assert f"{child} ====\nNot validated: the component is not installed." in log, log
    c.ui.close_log()
    for name in names:
        assert table.text(table.row_of(name), "comp") == EXAMPLES[name][1], name
    assert table.text(table.row_of(child), "comp") == "Not installed"
    stored_child = c.product.entries()[parent][cachekeys.CHILDREN][0]
    c.leave(c.ui.press, "OK")
    entries = c.product.entries()
    for name in names:
        assert entries[name][cachekeys.COMPATIBLE] == EXAMPLES[name][0] and cachekeys.IO_LIST not in entries[name], entries[name]
    assert entries[parent][cachekeys.CHILDREN][0] == stored_child, "the child that is not installed was changed"
    assert c.product.validations() == len(names), "a component that is not installed was validated"
    c.product.assert_checksum_matches()


def counts(c):
    line = c.ui.label(r"\d+ components? ")
    assert line, "no status line"
    return {what: int(number) for number, what in re.findall(r"(\d+) ([a-z ]+?)(?= ·|$)", line)}


@case(prepare=tick_failed)
def filter_and_counts(c):
    """The filter and Problems only show a part of the rows; what acts on entries acts on all
    of them; the counts follow every change."""
    stored = c.product.entries()
    table = c.table()
    before = counts(c)
    untick(c, "Plate Reverb")
    wait_until(lambda: counts(c).get("on") == before["on"] - 1, "the status line to count one less on")

    filter_field = c.ui.text_field()
    c.screen.click(filter_field)
    c.screen.type("REVERB")
    wait_until(lambda: sorted(table.column("name")) == ["Plate Reverb", "Room Reverb"],
               "the filter to leave the two reverbs")
    c.screen.key("ctrl+a")
    c.screen.key("BackSpace")
    wait_until(lambda: table.row_count() == len(stored) - 1, "every row back")

    c.screen.click(c.ui.check_box("Problems only"))
    problems = {"Failed validation", "Crashed during validation", "Crashed during the host's scan", "Not installed"}
    wait_until(lambda: 0 < table.row_count() < len(stored) - 1, "Problems only to hide rows")
    # A parent stays for a child with a problem (the demo's one child is not installed).
    shown = [row for row in table.rows() if row["comp"] not in problems]
    assert all(cachekeys.CHILDREN in stored[row["name"]] for row in shown), shown
    hidden_failed = [n for n, e in stored.items() if e.get(cachekeys.COMPATIBLE, 0) < 0 and n not in table.column("name")]

    # Deselect Failed covers every entry, shown or hidden.
    c.ui.press("Deselect Failed")
    c.snapshot()
    c.leave(c.ui.press, "OK")
    saved = c.product.entries()
    for name, entry in saved.items():
        failed = stored[name].get(cachekeys.COMPATIBLE, 0) < 0
        expected = False if failed or name == "Plate Reverb" else stored[name][cachekeys.ENABLE]
        assert entry[cachekeys.ENABLE] is expected, f"{name}: Enable {entry[cachekeys.ENABLE]}, expected {expected}"
    assert all(saved[n][cachekeys.ENABLE] is False for n in hidden_failed)


@case
def keyboard_paths(c):
    """Space ticks the current row, Ctrl+R presses its Rescan, Ctrl+W and Ctrl+Q close the
    window (asking first, as there are changes), and Return takes the prompt's Save."""
    table = c.table()
    table.click_name("Plate Reverb")
    c.screen.key("space")
    wait_until(lambda: not table.ticked(table.row_of("Plate Reverb")), "Space to untick the row")
    assert c.ui.window(WAIT_TITLE) is None and c.ui.window(LOG_TITLE) is None

    table.click_name("Example Null Factory")
    c.screen.key("ctrl+r")
    log = c.ui.wait_for_log()
    assert EXAMPLES["Example Null Factory"][2] in log, log
    c.ui.close_log()

    c.ui.wait_for_focus(c.ui.main)
    c.screen.key("ctrl+w")
    c.ui.wait_for_focus(c.ui.wait_for_window(PROMPT_TITLE))
    c.screen.key("Escape")
    c.ui.wait_for_no_window(PROMPT_TITLE)
    c.ui.focus_main()
    c.screen.key("ctrl+q")
    c.ui.wait_for_focus(c.ui.wait_for_window(PROMPT_TITLE))
    c.leave(c.screen.key, "Return")
    entries = c.product.entries()
    assert entries["Plate Reverb"][cachekeys.ENABLE] is False
    assert entries["Example Null Factory"][cachekeys.COMPATIBLE] == cachekeys.FAILED
    c.product.assert_checksum_matches()


HANGING_TESMO = """#!/bin/sh
# The real tool, except that it hangs without a word for one component.
[ "$3" = '{subtype}' ] && exec sleep 60
exec "$0.real" "$@"
"""


def hang_example_gain(product):
    """A time-out of two seconds and two validations at once in the utility's preferences; the
    tool hangs for Example Gain."""
    folder = os.path.join(product.home, "Library/Preferences")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "com.orvex.AUValidation.plist"), "wb") as preferences:
        plistlib.dump({"ValidationTimeout": 2, "ParallelValidations": 2}, preferences)
    tesmo = os.path.join(product.bundle, TESMO)
    os.replace(tesmo, tesmo + ".real")
    with open(tesmo, "w") as script:
        script.write(HANGING_TESMO.format(subtype="gain"))
    os.chmod(tesmo, 0o755)


@case(prepare=hang_example_gain)
def batch_with_a_hung_component(c):
    """A batch with a component that hangs ends by itself after the time-out of the preferences;
    meanwhile the wait window names the component and counts the batch; the log holds every
    report in the order of the selection."""
    table = c.table()
    names = sorted(EXAMPLES)
    table.click_name(names[0])
    table.click_name(names[-1], holding="shift")
    started = time.monotonic()
    c.ui.press("Rescan Selected")
    wait = c.ui.wait_for_window(WAIT_TITLE)
    seen = {}

    def progress_shown():
        for pattern in (r"\d+ running \u00b7 \d+ of 3 done$", r"Validating .+\u2026$"):
            found = pyatspi.findDescendant(
                wait, lambda a, p=pattern: a.getRoleName() == "label" and re.match(p, a.name or ""))
            if found is None:
                return False
            seen[pattern] = found.name
        return True

    wait_until(progress_shown, "the wait window to name the component and count the batch", timeout=5)
    log = c.ui.wait_for_log(timeout=30)
    took = time.monotonic() - started
    assert 2 <= took < 20, f"the batch took {took:.1f} s"
    assert seen, "the wait window showed no progress"
    at = -1
    for name in names:
        heading = log.find("==== " + name + " ====", at + 1)
        assert heading > at, f"no report headed {name!r} after the one before:\n{log}"
        at = heading
    gain = log.find("==== Example Gain ====")
    assert log.find("The validation was stopped after 2 seconds without output.", gain) > gain, log
    assert EXAMPLES["Example Crash"][2] in log and EXAMPLES["Example Null Factory"][2] in log, log
    c.ui.close_log()
    assert table.text(table.row_of("Example Gain"), "comp") == "Timed out"
    assert table.text(table.row_of("Example Crash"), "comp") == EXAMPLES["Example Crash"][1]
    c.leave(c.ui.press, "OK")
    entries = c.product.entries()
    assert entries["Example Gain"][cachekeys.COMPATIBLE] == cachekeys.CRASHED, entries["Example Gain"]
