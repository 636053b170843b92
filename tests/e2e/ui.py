# SPDX-License-Identifier: MIT
"""Driving the utility's windows as a user does: reading them over AT-SPI, and pressing,
clicking and typing with a real pointer and keyboard (xdotool).

Imported only once the case's desktop is up: AT-SPI finds its bus when it is first loaded.
"""

import re

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

from common import LOG_TITLE, MAIN_TITLE, WAIT_TITLE, titled, wait_until  # noqa: E402

def _states(accessible):
    return accessible.getState()


def showing(accessible):
    return accessible is not None and _states(accessible).contains(pyatspi.STATE_SHOWING)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def find(root, role, name=None):
    return pyatspi.findDescendant(
        root, lambda a: a.getRoleName() == role and (name is None or a.name == name))


class Screen:
    """Pointer and keyboard on the case's X server."""

    def __init__(self, desktop):
        self.desktop = desktop

    def xdotool(self, *arguments):
        self.desktop.run(["xdotool", *map(str, arguments)])

    def click_at(self, x, y, holding=None):
        # The server takes XTest requests in order, so the press lands where the move went.
        # (--sync would wait for a motion that never comes when the pointer is already there.)
        held = [["keydown", holding], ["keyup", holding]] if holding else [[], []]
        self.xdotool("mousemove", x, y, *held[0], "click", "1", *held[1])

    @staticmethod
    def centre(accessible):
        x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return x + width // 2, y + height // 2

    def click(self, accessible):
        self.click_at(*self.centre(accessible))

    def key(self, name):
        self.xdotool("key", name)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)


class Utility:
    """The running utility's accessible windows."""

    def __init__(self, pid, screen):
        self.pid = pid
        self.screen = screen
        desktop = pyatspi.Registry.getDesktop(0)
        # Read every value afresh: a reloaded table replaces its cells.
        desktop.set_cache_mask(Atspi.Cache.NONE)
        self.app = wait_until(lambda: self._application(desktop), "the utility on the accessibility bus")
        # Until the window is active, the toolkit may not have taken in its own mapping yet,
        # and a close request can get lost.
        self.main = wait_until(lambda: self.window(MAIN_TITLE), "the main window")
        wait_until(lambda: _states(self.main).contains(pyatspi.STATE_ACTIVE), "the main window to be active")

    def _application(self, desktop):
        for app in children(desktop):
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def window(self, title):
        """The shown top-level window or sheet with this title (see titled), or None."""
        for window in children(self.app):
            if window is not None and titled(window.name, title) and showing(window):
                return window
        return None

    def wait_for_window(self, title, timeout=10.0):
        """The window once shown and in place: a window centred over another moves after it
        first shows, and a click aimed before then misses."""
        window = wait_until(lambda: self.window(title), f"the window {title!r}", timeout)
        last = [None]

        def settled():
            extents = tuple(window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            still, last[0] = extents == last[0], extents
            return still

        wait_until(settled, f"the window {title!r} to stay in place", timeout, interval=0.1)
        return window

    def wait_for_focus(self, window, timeout=10.0):
        """Keys go to the active window: wait for a newly shown one to take the keyboard."""
        wait_until(lambda: _states(window).contains(pyatspi.STATE_ACTIVE), f"{window.name!r} to be active", timeout)

    def wait_for_no_window(self, title, timeout=10.0):
        wait_until(lambda: self.window(title) is None, f"the window {title!r} to go", timeout)

    def button(self, title, window=None):
        button = find(window or self.main, "push button", title)
        assert button is not None, f"no button {title!r}"
        return button

    def press(self, title, window=None):
        self.screen.click(self.button(title, window))

    def table(self):
        return Table(find(self.main, "tree"), self.screen)

    def answer_rescan_all(self, answer="Rescan All", dont_ask_again=False):
        """Answers the question Rescan All asks while components are switched off; returns
        the question's statement."""
        question = self.wait_for_window("Rescan All")
        # The box's description is its statement, then its message.
        statement = (question.description or "").split("\n")[0]
        if dont_ask_again:
            self.screen.click(find(question, "check box", "Don't ask again"))
            wait_until(lambda: _states(find(question, "check box", "Don't ask again")).contains(
                pyatspi.STATE_CHECKED), "Don't ask again to be ticked")
        self.press(answer, question)
        return statement

    def label(self, pattern):
        """The text of the shown label that matches the pattern, or None."""
        found = pyatspi.findDescendant(
            self.main, lambda a: a.getRoleName() == "label" and re.match(pattern, a.name) and showing(a))
        return found.name if found else None

    def text_field(self):
        field = find(self.main, "text")
        assert field is not None, "the main window has no text field"
        return field

    def check_box(self, title):
        box = find(self.main, "check box", title)
        assert box is not None, f"no check box {title!r}"
        return box

    def wait_for_log(self, timeout=20.0):
        """The validation log's text, once the wait window is gone and the log is shown."""
        window = self.wait_for_window(LOG_TITLE, timeout)
        self.wait_for_no_window(WAIT_TITLE, timeout)
        text = find(window, "text").queryText()
        return text.getText(0, text.characterCount)

    def close_log(self):
        """Closes the log window, which stands over the table, and gives the keyboard back to
        the main window (there is no window manager to do it)."""
        self.screen.desktop.close_window(LOG_TITLE)
        self.wait_for_no_window(LOG_TITLE)
        self.focus_main()

    def focus_main(self):
        self.screen.desktop.focus_window(MAIN_TITLE)
        self.wait_for_focus(self.main)


class Table:
    # Header titles of the layout; the remaining column holds the Rescan buttons.
    TITLES = {"checkbox": "On", "name": "Name", "manu": "Manufacturer", "vers": "Version",
              "comp": "Validation"}

    def __init__(self, tree, screen):
        assert tree is not None, "the main window has no table"
        self.tree = tree
        self.table = tree.queryTable()
        self.screen = screen
        # The headers lead the tree's children, in the model's order (Qt cannot give a
        # column's header while the table has no rows).
        self.headers = [tree.getChildAtIndex(c) for c in range(self.table.nColumns)]
        assert all(h.getRoleName() == "table column header" for h in self.headers), "no column headers"
        titles = [header.name for header in self.headers]
        self.columns = {key: titles.index(title) for key, title in self.TITLES.items()}
        self.columns["rescan"] = next(c for c in range(len(titles)) if c not in self.columns.values())

    def row_count(self):
        return self.table.nRows

    def cell(self, row, column):
        return self.table.getAccessibleAt(row, self.columns[column])

    def text(self, row, column):
        return self.cell(row, column).name

    def ticked(self, row):
        return _states(self.cell(row, "checkbox")).contains(pyatspi.STATE_CHECKED)

    def enabled(self, row, column):
        return _states(self.cell(row, column)).contains(pyatspi.STATE_ENABLED)

    def column(self, column):
        return [self.text(row, column) for row in range(self.row_count())]

    def rows(self):
        """Every row as a dictionary of the shown values."""
        return [{"name": self.text(r, "name"), "manu": self.text(r, "manu"),
                 "vers": self.text(r, "vers"), "comp": self.text(r, "comp"),
                 "ticked": self.ticked(r)} for r in range(self.row_count())]

    def row_of(self, name):
        names = self.column("name")
        assert name in names, f"no row named {name!r} in {names}"
        return names.index(name)

    def extents(self, row, column):
        return self.cell(row, column).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def box_point(self, name):
        """Where the check box of the named row is drawn: at the left of its cell."""
        x, y, _, height = self.extents(self.row_of(name), "checkbox")
        return x + 10, y + height // 2

    def click_box(self, name):
        self.screen.click_at(*self.box_point(name))

    def click_name(self, name, holding=None):
        self.screen.click_at(*self.screen.centre(self.cell(self.row_of(name), "name")), holding)

    def click_rescan(self, name):
        self.screen.click(self.cell(self.row_of(name), "rescan"))

    def header(self, column):
        return self.headers[self.columns[column]]

    def click_header(self, column):
        self.screen.click(self.header(column))

    def selected_columns(self, desktop, row=0):
        """Columns drawn as selected: their cells have a background of their own.

        The table does not report column selection over AT-SPI, so this reads the screen:
        the left edge of each cell of one row, which no text or button covers.
        """
        width, _, pixels = desktop.grab()

        def colour(column):
            x, y, _, _ = self.extents(row, column)
            at = ((y + 1) * width + x) * 4
            return bytes(pixels[at:at + 3])

        colours = {column: colour(column) for column in self.columns}
        counts = {}
        for value in colours.values():
            counts[value] = counts.get(value, 0) + 1
        usual = max(counts, key=counts.get)
        return sorted(column for column, value in colours.items() if value != usual)
