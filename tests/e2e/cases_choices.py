# SPDX-License-Identifier: MIT
"""The user's choices across Rescan All: the components switched off before the host rebuilt
its table are offered above the new table, and switched off again only by the click."""

from harness import case
from common import LOG_TITLE, wait_until
from cases_exit import untick
import cachekeys

OFFER = r"Kalto rescanned your components\. Before, you had switched off (\d+) of them\."
# Off in the demo home, and one more unticked by the case before Rescan All.
OFF_AND_INSTALLED = {"Bus Compressor", "\u00d8rsted Filter", "Strings Ensemble", "Plate Reverb"}
OFF_AND_GONE = {"Phaser", "Granular Cloud"}  # the host's scan cannot find them again
GONE_TITLE = "Components Not in the List"


@case(real_host=True, launches=2)
def choices_after_rescan_all(c):
    untick(c, "Plate Reverb")
    c.ui.press("Rescan All")
    c.leave(c.ui.answer_rescan_all)
    wait_until(lambda: c.product.host_launches() == 1 and not c.desktop.case_processes(),
               "the host to finish its scan", timeout=30)
    rebuilt = c.product.entries()
    assert all(rebuilt[name].get(cachekeys.ENABLE, True) is True for name in OFF_AND_INSTALLED), \
        "the host's scan kept a choice by itself"

    c.start()
    offer = wait_until(lambda: c.ui.label(OFFER), "the offer above the table")
    assert offer.endswith(f"switched off {len(OFF_AND_INSTALLED | OFF_AND_GONE)} of them."), offer
    assert c.ui.window(LOG_TITLE) is None
    c.ui.press("Switch Them Off Again")
    # What cannot be matched any more is listed in a small window of its own, not in the log.
    import pyatspi
    gone = c.ui.wait_for_window(GONE_TITLE)
    listed = set()
    wait_until(lambda: listed.update(item.name for item in pyatspi.findAllDescendants(
        gone, lambda a: a.getRoleName() == "list item")) or len(listed) >= len(OFF_AND_GONE),
        "the gone components to be listed")
    for name in OFF_AND_GONE:
        assert any(item.startswith(name + " (") for item in listed), f"{name} is not listed as gone: {listed}"
    assert c.ui.window(LOG_TITLE) is None, "the list of gone components opened the validation log"
    c.ui.press("OK", gone)
    c.ui.wait_for_no_window(GONE_TITLE)
    c.ui.focus_main()
    table = c.table()
    for name in OFF_AND_INSTALLED:
        assert not table.ticked(table.row_of(name)), f"{name} is ticked"
    assert c.ui.label(OFFER) is None, "the offer stayed after its answer"
    c.leave(c.ui.press, "OK")

    c.product.assert_checksum_matches()
    saved = c.product.entries()
    for name, entry in saved.items():
        expected = name not in OFF_AND_INSTALLED
        assert entry.get(cachekeys.ENABLE, True) is expected, f"{name}: Enable {entry.get(cachekeys.ENABLE)}"
