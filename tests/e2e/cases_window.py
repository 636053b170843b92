# SPDX-License-Identifier: MIT
"""The window as desktop users expect it: the filter's keys, the row's keys and context menu,
the selection kept across a sort, the validation log's title, summary and buttons, and what a
screen reader learns of the windows and cells."""

import os
import time

from harness import case
from common import LOG_TITLE, WAIT_TITLE, wait_until

FAILING = "Example Null Factory"
FAIL_LINE = "FAIL  instance: the factory returned no instance"


def focused(accessible):
    import pyatspi
    return accessible.getState().contains(pyatspi.STATE_FOCUSED)


@case
def filter_keys(c):
    """Ctrl+F reaches the filter; Escape with text in it clears it and gives the table the
    keyboard (the window stays); Escape from the table with no filter does nothing at all, and
    Ctrl+W takes the close path."""
    table = c.table()
    every = table.row_count()
    field = c.ui.text_field()
    assert field.name == "Filter", f"the filter is named {field.name!r}"
    assert table.tree.name == "Components", f"the table is named {table.tree.name!r}"
    c.screen.key("ctrl+f")
    wait_until(lambda: focused(field), "Ctrl+F to reach the filter")
    c.screen.type("reverb")
    wait_until(lambda: sorted(table.column("name")) == ["Plate Reverb", "Room Reverb"], "the filter to act")
    wait_until(lambda: c.ui.label(r".* · 2 shown$"), "the status line to say how many are shown")
    c.screen.key("Escape")
    wait_until(lambda: table.row_count() == every, "Escape to clear the filter")
    assert field.queryText().characterCount == 0
    wait_until(lambda: focused(table.tree), "the table to have the keyboard")
    assert c.product.running(), "Escape in the filter closed the window"
    c.screen.type("zzzz")  # typed into the table: no filter
    c.screen.key("ctrl+f")
    c.screen.type("no such component")
    wait_until(lambda: c.ui.label(r".*No component matches the filter$"), "a word for no match")
    c.screen.key("Escape")
    wait_until(lambda: focused(table.tree), "the table to have the keyboard again")
    # One Escape too many neither quits nor starts the host.
    c.screen.key("Escape")
    time.sleep(0.5)
    assert c.product.running() and c.product.host_launches() == 0, "Escape in the table quit"
    c.leave(c.screen.key, "ctrl+w")  # nothing changed: no prompt, the hand-off


@case
def row_keys_and_menu(c):
    """Return shows the current row's last report and Escape closes it; Shift+F10 opens the
    row's menu, whose entries include the row's own On; Ctrl+R on a gone component says why
    nothing is validated."""
    table = c.table()
    table.click_name(FAILING)
    c.screen.key("Return")
    log = c.ui.wait_for_log()
    assert "No report in this session" in log, log
    window = c.ui.window(LOG_TITLE)
    assert window.name == f"{LOG_TITLE} \u2013 {FAILING}", window.name
    c.ui.wait_for_focus(window)
    c.screen.key("Escape")
    c.ui.wait_for_no_window(LOG_TITLE)
    c.ui.focus_main()

    # Qt keeps popup menus out of the accessible tree, so the menu is used as a user does:
    # its second entry is the row's own On.
    row = table.row_of(FAILING)
    ticked = table.ticked(row)
    for key in ("shift+F10", "Down", "Down", "Return"):
        c.screen.key(key)
    wait_until(lambda: table.ticked(table.row_of(FAILING)) != ticked, "the menu's On to toggle the row")
    if not ticked:  # ticking validates
        c.ui.wait_for_log()
        c.ui.close_log()

    # The menu's Rescan on a gone component says why nothing happens, as Ctrl+R does.
    table.click_name("Choir Ahh")
    c.screen.key("ctrl+r")
    wait_until(lambda: c.ui.label(r"Choir Ahh is not installed"), "the status line to say why")
    assert c.ui.window(WAIT_TITLE) is None and c.product.validations() == 0
    c.leave(c.ui.press, "Cancel")


@case
def selection_kept_across_sort(c):
    """Rows chosen for Rescan Selected stay chosen when a header re-sorts the table, and the
    current row stays current."""
    table = c.table()
    chosen = ["Example Gain", "Plate Reverb"]
    table.click_name(chosen[0])
    table.click_name(chosen[1], holding="ctrl")

    def selected():
        return sorted(table.text(row, "name") for row in table.table.getSelectedRows())

    wait_until(lambda: selected() == chosen, "both rows to be selected")
    before = table.column("name")
    for column in ("name", "comp", "manu"):
        table.click_header(column)
        wait_until(lambda: table.column("name") != before or column == "manu", f"{column!r} to re-sort")
        assert selected() == chosen, f"after sorting by {column!r}: {selected()}"
        current = [row for row in range(table.row_count()) if focused(table.cell(row, "name"))
                   or any(focused(table.cell(row, k)) for k in ("checkbox", "manu"))]
        assert [table.text(r, "name") for r in current] == [chosen[1]], current
        before = table.column("name")
    c.leave(c.ui.press, "Cancel")


@case
def log_window(c):
    """After a Rescan the log is a dialog titled after the component, with a summary line,
    the failing line, and Copy, Save… and Close; Save… writes the report as shown."""
    import pyatspi
    table = c.table()
    table.click_rescan(FAILING)
    text = c.ui.wait_for_log()
    window = c.ui.window(LOG_TITLE)
    assert window.name == f"{LOG_TITLE} \u2013 {FAILING}", window.name
    assert window.getRoleName() == "dialog", window.getRoleName()
    summary = pyatspi.findDescendant(window, lambda a: a.getRoleName() == "label" and a.name.startswith(FAILING))
    assert summary is not None and summary.name == f"{FAILING}: Failed validation", summary and summary.name
    assert FAIL_LINE in text, text
    for name in ("Copy", "Save…", "Close"):
        c.ui.button(name, window)

    # The failing lines the result's tooltip shows are the cell's description.
    description = table.cell(table.row_of(FAILING), "comp").description
    assert FAIL_LINE in description, f"the result's description: {description!r}"

    target = os.path.join(c.folder, "report.txt")
    c.ui.press("Save…", window)
    panel = c.ui.wait_for_window("Save the Validation Log")
    c.ui.wait_for_focus(panel)
    c.screen.key("ctrl+a")
    c.screen.type(target)
    c.screen.key("Return")
    wait_until(lambda: os.path.exists(target), "the report to be saved")
    with open(target, encoding="utf-8") as saved:
        assert saved.read() == text, "the saved report is not the one shown"
    c.ui.wait_for_no_window("Save the Validation Log")
    c.ui.press("Close", c.ui.window(LOG_TITLE))
    c.ui.wait_for_no_window(LOG_TITLE)
    c.leave(c.ui.press, "Cancel")


@case(slow_tesmo="60")
def wait_window_is_a_dialog(c):
    """The wait window is announced as a dialog, as the log window is."""
    c.table().click_rescan("Example Gain")
    wait = c.ui.wait_for_window(WAIT_TITLE)
    assert wait.getRoleName() == "dialog", wait.getRoleName()
    c.ui.press("Stop", wait)
    c.ui.wait_for_log(timeout=5)
    c.ui.close_log()
    c.leave(c.ui.press, "Cancel")
