# SPDX-License-Identifier: MIT
"""Leaving the utility: OK, Cancel, closing the window, the save prompt, Rescan All; and a
start-up that finds a checksum that does not match."""

import os
import plistlib
import subprocess
import time

from harness import case
from product import CHECKSUM
from common import MAIN_TITLE, PROMPT_TITLE, wait_until
import cachekeys


NOTICE = "The component list was cleared because its checksum did not match"


def untick(c, name="Plate Reverb"):
    table = c.table()
    table.click_box(name)
    wait_until(lambda: not table.ticked(table.row_of(name)), f"{name} to be unticked")


@case(params={"close": "close", "ok": "OK"})
def leave_without_changes(c, how):
    """Without changes no prompt is shown and no file is written, not even the same bytes."""
    before = c.product.file_states()
    assert c.ui.label(NOTICE) is None, "a start-up with a good checksum said it cleared the list"
    if how == "close":
        c.leave(c.desktop.close_window, MAIN_TITLE)
    else:
        c.leave(c.ui.press, how)
    assert c.product.file_states() == before, "a file was written"


@case
def cancel_discards_changes(c):
    before = c.product.file_states()
    untick(c)
    c.leave(c.ui.press, "Cancel")
    assert c.product.file_states() == before, "Cancel wrote a file"


@case(params={
    "save_button": ("button", "Save"),
    "dont_save_button": ("button", "Don't Save"),
    "cancel_button": ("button", "Cancel"),
    "escape": ("key", "Escape"),
    "close_sheet": ("close", None),
})
def save_prompt(c, how, answer):
    """The prompt's three answers; Escape and closing the sheet are its Cancel."""
    before = c.product.file_states()
    untick(c)
    c.desktop.close_window(MAIN_TITLE)
    prompt = c.ui.wait_for_window(PROMPT_TITLE)
    if how == "button":
        c.screen.click(c.ui.button(answer, prompt))
    elif how == "key":
        c.screen.key(answer)
    else:
        c.desktop.close_window(PROMPT_TITLE)

    if answer == "Save":
        c.product.wait_for_exit()
    elif answer == "Don't Save":
        c.product.wait_for_exit()
        assert c.product.file_states() == before, "Don't Save wrote a file"
        return
    else:
        # Cancelled: the window stays, with its changes, and a second close asks again.
        c.ui.wait_for_no_window(PROMPT_TITLE)
        time.sleep(0.3)
        assert c.product.running(), "the utility quit although the prompt was cancelled"
        assert c.product.host_launches() == 0
        assert c.product.file_states() == before, "a cancelled prompt wrote a file"
        c.desktop.close_window(MAIN_TITLE)
        prompt = c.ui.wait_for_window(PROMPT_TITLE)
        c.leave(c.screen.click, c.ui.button("Save", prompt))
    c.product.assert_checksum_matches()
    assert c.product.entries()["Plate Reverb"][cachekeys.ENABLE] is False, "the untick was not saved"


@case(real_host=True)
def rescan_all(c):
    """Rescan All wipes the table, saves, and the real stand-in host rebuilds it."""
    untick(c)
    c.ui.press("Rescan All")
    c.leave(c.ui.answer_rescan_all)
    # The host scans every component with the tool; its cache is whole once it has ended.
    wait_until(lambda: c.product.host_launches() == 1 and not c.desktop.case_processes(),
               "the host to finish its scan", timeout=30)
    cache = c.product.cache()
    entries = c.product.entries()
    assert cache.get("KaltoVersion") == "7.1.2", "the wipe lost a top-level key"
    expected = {"Example Gain": cachekeys.PASSED, "Example Null Factory": cachekeys.FAILED,
                "Example Crash": cachekeys.CRASHED, "Plate Reverb": cachekeys.PASSED}
    for name, code in expected.items():
        assert name in entries, f"the host's scan has no {name}: {sorted(entries)}"
        assert entries[name][cachekeys.COMPATIBLE] == code, (name, entries[name])
    assert entries["Plate Reverb"].get(cachekeys.ENABLE, True) is True, "the discarded untick came back"
    assert "Choir Ahh" not in entries, "a component that is not installed was scanned"
    c.product.assert_checksum_matches()


def spoil_checksum(product, how):
    good = product.read_bytes(CHECKSUM)
    if how == "missing":
        os.unlink(product.path(CHECKSUM))
    else:
        product.write_checksum(bytes([good[0] ^ 1]) + good[1:] if how == "altered" else good + b"\0")


@case(params={"altered": "altered", "missing": "missing", "seventeen_bytes": "long"},
      prepare=spoil_checksum)
def start_with_bad_checksum(c, how):
    """A checksum that does not fit wipes the table at start-up; the window opens empty."""
    table = c.table()
    assert table.row_count() == 0, f"the table shows {table.row_count()} rows"
    assert c.ui.label(NOTICE), "the window does not say why the list is empty"
    cache = c.product.cache()
    assert cachekeys.TABLE not in cache, "the table was not wiped on disk"
    assert cache["KaltoVersion"] == "7.1.2" and "LastScan" in cache, "the wipe lost other keys"
    c.product.assert_checksum_matches()
    after_start = c.product.file_states()
    # The wipe was saved, so nothing is unsaved: no prompt, no further write.
    c.leave(c.desktop.close_window, MAIN_TITLE)
    assert c.product.file_states() == after_start


CHANGED_TITLE = "Component List Changed"


@case(real_host=True)
def kalto_rewrites_the_list_while_open(c):
    """The stand-in host rebuilds the list while the window is open: OK asks first, and Reload
    saves the host's list with the user's untick applied to it again."""
    untick(c)
    # The host's own scan, run beside the open window: it rebuilds a table it finds missing.
    c.product.rewrite_cache(lambda cache: cache.pop(cachekeys.TABLE))
    host = subprocess.run([c.product.real_host()], env=dict(os.environ, HOME=c.product.home),
                          capture_output=True, text=True, timeout=60)
    assert host.returncode == 0, host.stderr
    rebuilt = c.product.entries()
    # What follows tests the utility only if the host's scan is whole. Once, under load, the
    # host's walk over the registry ended early (7 of 25 components): say so, not a KeyError.
    assert {"Plate Reverb", "Example Gain"} <= set(rebuilt), (
        f"the host's scan is not whole ({host.stdout.strip()}): {sorted(rebuilt)}")
    assert "Choir Ahh" not in rebuilt and rebuilt["Plate Reverb"].get(cachekeys.ENABLE, True) is True, rebuilt
    c.ui.press("OK")
    prompt = c.ui.wait_for_window(CHANGED_TITLE)
    c.leave(c.screen.click, c.ui.button("Reload", prompt))
    entries = c.product.entries()
    # As at every start, the host maker's own entry is not part of the list the utility saves.
    gone = {name for name, entry in rebuilt.items() if entry[cachekeys.COMP_DESC][4:12] == b"vbrxtqvk"}
    assert set(entries) == set(rebuilt) - gone, f"not the host's list: {sorted(entries)}"
    assert entries["Plate Reverb"][cachekeys.ENABLE] is False, "the untick was not applied again"
    assert entries["Example Gain"].get(cachekeys.ENABLE, True) is True
    assert c.product.cache().get("KaltoVersion") == "7.1.2"
    c.product.assert_checksum_matches()


@case
def rescan_all_asks_first(c):
    """Rescan All would switch every component that is off on again: it asks first, saying how
    many; Cancel keeps everything, and "Don't ask again" with Rescan All is remembered."""
    before = c.product.file_states()
    untick(c)
    c.ui.press("Rescan All")
    statement = c.ui.answer_rescan_all("Cancel")
    assert statement == "Rescan every component and switch the 6 that are off on again?", statement
    c.ui.wait_for_no_window("Rescan All")
    time.sleep(0.3)
    assert c.product.running() and c.product.host_launches() == 0, "Cancel went ahead"
    assert c.product.file_states() == before, "Cancel wrote a file"
    c.ui.press("Rescan All")
    c.leave(c.ui.answer_rescan_all, "Rescan All", True)
    assert "AudioUnitTable" not in c.product.cache()
    with open(c.product.path("Library/Preferences/com.orvex.AUValidation.plist"), "rb") as prefs:
        assert plistlib.load(prefs).get("RescanAllWithoutAsking") is True, "Don't ask again was not kept"
