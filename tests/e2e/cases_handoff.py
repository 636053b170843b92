# SPDX-License-Identifier: MIT
"""Two clicks that reach the utility together, as when a user clicks twice while it is busy:
once a way out has begun, the second click does nothing, the host starts once, and nothing is
saved that the first click had discarded.

The utility is held (SIGSTOP) while both clicks are made, so that they wait in its queue
together, as they do behind a slow save. During a validation only the wait window takes input:
one case clicks OK meanwhile, another acts through the accessibility bus, which is no input.
"""

import os
import plistlib
import signal
import time

from harness import case
from common import MAIN_TITLE, PROMPT_TITLE, WAIT_TITLE, wait_until
from cases_exit import untick
import cachekeys

CHANGED = "Plate Reverb"  # unticked before the clicks, so there is something to save or lose
EDITED = "Bus Compressor"  # the target of a cell edit after the way out


def click_together(c, points):
    pid = c.product.process.pid
    os.kill(pid, signal.SIGSTOP)
    try:
        for x, y in points:
            c.screen.click_at(x, y)
    finally:
        os.kill(pid, signal.SIGCONT)


# What the cache holds after the pair: the change saved, the files as they were, or no table.
SAVED, UNCHANGED, WIPED = "saved", "unchanged", "wiped"


@case(params={
    "ok_ok": (("OK", "OK"), SAVED),
    "cancel_ok": (("Cancel", "OK"), UNCHANGED),
    "rescan_all_ok": (("Rescan All", "OK"), WIPED),
    "ok_rescan_all": (("OK", "Rescan All"), SAVED),
    "dont_save_ok": (("Don't Save", "OK"), UNCHANGED),
    "ok_then_cell_edit": (("OK", "box"), SAVED),
}, slow_tesmo="0")
def queued_pair(c, pair, outcome):
    before = c.product.file_states()
    entries_before = c.product.entries()
    untick(c, CHANGED)
    table = c.table()
    window = c.ui.main
    if pair[0] == "Don't Save":
        c.desktop.close_window(MAIN_TITLE)
        window = c.ui.wait_for_window(PROMPT_TITLE)
    points = []
    for target in pair:
        if target == "box":
            points.append(table.box_point(EDITED))
        else:
            points.append(c.screen.centre(c.ui.button(target, window if target == pair[0] else c.ui.main)))
    c.snapshot()
    click_together(c, points)
    if pair[0] == "Rescan All":
        # It asks first (components are off): the OK behind the question is no answer to it.
        c.ui.answer_rescan_all()
    c.product.wait_for_exit()
    check_outcome(c, outcome, before, entries_before)
    assert c.product.validations() == 0, "a validation ran after the way out"


def check_outcome(c, outcome, before, entries_before):
    if outcome == UNCHANGED:
        assert c.product.file_states() == before, "a file was written after the changes were discarded"
        return
    c.product.assert_checksum_matches()
    cache = c.product.cache()
    if outcome == WIPED:
        assert cachekeys.TABLE not in cache, "the wiped table came back"
        return
    entries = c.product.entries()
    assert entries[CHANGED][cachekeys.ENABLE] is False, "the change was not saved"
    assert entries[EDITED] == entries_before[EDITED], "an edit after the way out was saved"


@case(slow_tesmo="1.5")
def clicks_during_validation(c):
    """OK twice while a validation runs: only the wait window takes input, so both are dropped,
    nothing is saved or started meanwhile, and a later OK saves the result and hands off once."""
    before = c.product.file_states()
    entries_before = c.product.entries()
    untick(c, CHANGED)
    table = c.table()
    ok = c.screen.centre(c.ui.button("OK"))
    table.click_rescan("Example Gain")
    c.ui.wait_for_window(WAIT_TITLE)
    c.screen.click_at(*ok)
    c.screen.click_at(*ok)
    c.ui.wait_for_log()
    c.ui.close_log()
    assert c.product.running() and c.product.host_launches() == 0, "a click during the validation acted"
    assert c.product.file_states() == before, "a click during the validation saved"
    c.leave(c.ui.press, "OK")
    c.product.assert_checksum_matches()
    entries = c.product.entries()
    assert entries[CHANGED][cachekeys.ENABLE] is False
    assert entries["Example Gain"][cachekeys.COMPATIBLE] == cachekeys.PASSED and cachekeys.IO_LIST not in entries["Example Gain"]
    assert entries[EDITED] == entries_before[EDITED]
    assert c.product.validations() == 1


def do_action(accessible, name):
    """Runs the named action of an accessible object, as a screen reader does."""
    actions = accessible.queryAction()
    for index in range(actions.nActions):
        if actions.getName(index) == name:
            actions.doAction(index)
            return
    raise AssertionError(f"{accessible.name!r} has no action {name!r}")


def never_time_out(product):
    """No silence limit (0, never) in the utility's preferences: only Stop ends the hanging run,
    however long a busy machine makes the case's actions take (the default is 30 s)."""
    folder = os.path.join(product.home, "Library/Preferences")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "com.orvex.AUValidation.plist"), "wb") as preferences:
        plistlib.dump({"ValidationTimeout": 0}, preferences)


@case(slow_tesmo="60", prepare=never_time_out)
def actions_during_validation(c):
    """While a validation hangs, an assistive tool presses another row's Rescan, toggles its
    check box and presses the main window's buttons: none of it is an input event, and none of
    it acts. One tool runs, nothing is saved or started, and Stop still ends the run."""
    before = c.product.file_states()
    entries_before = c.product.entries()
    table = c.table()
    other = table.row_of(CHANGED)
    shown_before = table.rows()[other]
    table.click_rescan("Example Gain")
    wait = c.ui.wait_for_window(WAIT_TITLE)
    wait_until(lambda: c.product.validations() == 1, "the tool to start")
    do_action(table.cell(other, "rescan"), "Press")
    do_action(table.cell(other, "checkbox"), "Toggle")
    for title in ("Rescan Selected", "Deselect Failed", "Rescan All", "OK", "Cancel"):
        do_action(c.ui.button(title), "Press")
    time.sleep(1)  # a pressed button clicks a moment later
    c.snapshot()
    assert c.product.validations() == 1, "a second validation started"
    assert c.product.running() and c.product.host_launches() == 0, "an action during the validation acted"
    c.ui.press("Stop", wait)
    log = c.ui.wait_for_log(timeout=5)
    assert "The validation was stopped." in log, log
    assert "plrv" not in log and CHANGED not in log, log
    c.ui.close_log()
    assert table.rows()[table.row_of(CHANGED)] == shown_before, "the other row changed"
    assert c.product.file_states() == before, "an action during the validation saved"
    c.leave(c.ui.press, "OK")
    entries = c.product.entries()
    assert entries[CHANGED] == entries_before[CHANGED]
    gain, gain_before = entries["Example Gain"], entries_before["Example Gain"]
    assert gain.get(cachekeys.COMPATIBLE) == gain_before.get(cachekeys.COMPATIBLE)
    assert c.product.validations() == 1
