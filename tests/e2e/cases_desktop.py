# SPDX-License-Identifier: MIT
"""The window's finish on a real desktop: a small screen at scale 2, the first start with no
list, Show in Folder through the desktop's file manager, and what a screen reader learns of the
Rescan buttons, the progress bar and the modal dialogs."""

import os
import subprocess
import time

from harness import case
from common import LOG_TITLE, MAIN_TITLE, WAIT_TITLE, wait_until
from product import CACHE, CHECKSUM

SMALL = (1366, 768)


def inside(outer, inner):
    x, y, width, height = inner
    return x >= outer[0] and y >= outer[1] and x + width <= outer[0] + outer[2] and y + height <= outer[1] + outer[3]


@case(screen=SMALL, env={"QT_SCALE_FACTOR": "2"})
def small_screen_at_scale_two(c):
    """At scale 2 on 1366x768 the main window and the log window fit the screen, buttons
    included, and the name column keeps room for names."""
    screen = (0, 0) + SMALL
    main = c.desktop.window_geometry(MAIN_TITLE)
    assert inside(screen, main), f"the main window {main} does not fit the screen {SMALL}"
    ok = c.ui.button("OK")
    x, y, width, height = ok.queryComponent().getExtents(0)
    # AT-SPI may count in the screen's pixels or in the toolkit's: scaled to the window's.
    scale = main[2] / c.ui.main.queryComponent().getExtents(0)[2]
    assert (y + height) * scale <= SMALL[1], "the OK button is under the screen's edge"
    table = c.table()
    name = table.header("name").queryComponent().getExtents(0)[2] * scale / 2
    manu = table.header("manu").queryComponent().getExtents(0)[2] * scale / 2
    assert name >= 120, f"the name column has {name:.0f} px at scale 1 (the maker's has {manu:.0f})"
    # Keys, not the pointer: where the toolkit and the screen count pixels apart, a click
    # would need the scale; Return shows the current row's report in the log window.
    c.screen.key("Down")
    c.screen.key("Return")
    c.ui.wait_for_log()
    log = c.desktop.window_geometry(LOG_TITLE)
    assert inside(screen, log), f"the log window {log} does not fit the screen {SMALL}"
    close = c.ui.button("Close", c.ui.window(LOG_TITLE))
    _, y, _, height = close.queryComponent().getExtents(0)
    assert (y + height) * scale <= SMALL[1], "the log's Close button is under the screen's edge"
    c.ui.close_log()
    c.leave(c.screen.key, "ctrl+w")


def remove_the_list(product):
    for relative in (CACHE, CHECKSUM):
        os.unlink(product.path(relative))


@case(prepare=remove_the_list)
def first_start_without_a_list(c):
    """With no list yet the table says what the list is, that OK starts Kalto to make it, and
    where it will be; OK hands off without a word of failure."""
    table = c.table()
    assert table.row_count() == 0
    said = table.tree.description
    assert said.startswith("There is no component list yet."), said
    assert c.product.path(CACHE) in said, said
    assert "Press OK to start Kalto" in said, said
    c.leave(c.ui.press, "OK")
    assert c.product.read_bytes(CACHE) is None, "the utility made a list of its own"


FILE_MANAGER = """
import sys
from gi.repository import Gio, GLib
XML = '''<node><interface name="org.freedesktop.FileManager1">
<method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
</interface></node>'''
def call(connection, sender, path, interface, method, parameters, invocation):
    with open(sys.argv[1], "a") as out:
        out.write(" ".join(parameters.unpack()[0]) + "\\n")
    invocation.return_value(None)
def acquired(connection, name):
    connection.register_object("/org/freedesktop/FileManager1", Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0],
                               call, None, None)
    print("ready", flush=True)
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1", 0, acquired, None, None)
GLib.MainLoop().run()
"""


@case
def show_in_folder(c):
    """Show in Folder asks the desktop's file manager to show the bundle selected; with no file
    manager on the bus a sheet says where the bundle is."""
    table = c.table()
    table.click_name("Plate Reverb")
    c.screen.key("shift+F10")
    for key in ("f",):  # the entry's mnemonic
        c.screen.key(key)
    import pyatspi
    sheet = c.ui.wait_for_window("Show in Folder")
    path = pyatspi.findDescendant(sheet, lambda a: a.getRoleName() == "label" and (a.name or "").endswith(".component"))
    assert path is not None and path.name.startswith(c.product.home), "the sheet does not say where the bundle is"
    c.ui.press("OK", sheet)
    c.ui.wait_for_no_window("Show in Folder")
    c.ui.focus_main()

    shown = os.path.join(c.folder, "shown-items")
    manager = subprocess.Popen(["/usr/bin/python3", "-c", FILE_MANAGER, shown], env=c.desktop.env,
                               stdout=subprocess.PIPE, text=True)
    try:
        assert manager.stdout.readline().strip() == "ready", "the stand-in file manager did not start"
        table.click_name("Plate Reverb")
        c.screen.key("shift+F10")
        c.screen.key("f")
        wait_until(lambda: os.path.exists(shown), "the file manager to be asked")
        with open(shown) as items:
            uri = items.read().strip()
        assert uri.startswith("file://") and uri.endswith(".component"), uri
        assert c.ui.window("Show in Folder") is None, "a sheet came although the file manager answered"
    finally:
        manager.terminate()
        manager.wait()
    c.leave(c.ui.press, "Cancel")


@case(slow_tesmo="60")
def screen_reader_roles(c):
    """Rescan cells are buttons; the wait window's progress bar has a name; the wait and log
    windows are modal; a name cell's description is short."""
    import pyatspi
    table = c.table()
    row = table.row_of("Example Gain")
    assert table.cell(row, "rescan").getRoleName() == "push button", table.cell(row, "rescan").getRoleName()
    assert len(table.cell(row, "name").description or "") < 80, table.cell(row, "name").description
    passed = table.cell(row, "comp").description or ""
    assert "to see why" not in passed, f"a passed result asks why: {passed!r}"
    table.click_rescan("Example Gain")
    wait = c.ui.wait_for_window(WAIT_TITLE)
    assert wait.getState().contains(pyatspi.STATE_MODAL), "the wait window is not modal"
    bar = pyatspi.findDescendant(wait, lambda a: a.getRoleName() == "progress bar")
    assert bar is not None and bar.name, f"the progress bar has no name: {bar and bar.name!r}"
    c.ui.press("Stop", wait)
    c.ui.wait_for_log(timeout=5)
    assert c.ui.window(LOG_TITLE).getState().contains(pyatspi.STATE_MODAL), "the log window is not modal"
    c.ui.close_log()
    c.leave(c.ui.press, "Cancel")
