# SPDX-License-Identifier: MIT
"""The table: ticking, Rescan with the real tool on the example components, sorting by header
clicks, Deselect Failed."""

import time

from harness import case
from common import LOG_TITLE, MAIN_TITLE, PROMPT_TITLE, WAIT_TITLE, wait_until
import cachekeys

# Result codes of the labels the table shows; "Passed" covers both success codes.
NOT_INSTALLED = "Not installed"


def lower(text):
    return text.lower()


def assert_sorted(rows, key, what):
    keys = [key(row) for row in rows]
    for earlier, later, row in zip(keys, keys[1:], rows[1:]):
        assert earlier <= later, f"{what}: {row['name']!r} stands after a row that sorts later:\n" + \
            "\n".join(f"  {r['name']} / {r['manu']} / {r['comp']}" for r in rows)


def by_manufacturer(row):
    return (lower(row["manu"]), lower(row["name"]))


def by_name(row):
    return (lower(row["name"]), lower(row["manu"]))


@case
def untick_and_tick(c):
    """Unticking stores at once and validates nothing; ticking validates; OK saves both."""
    table = c.table()
    before = c.product.entries()
    assert table.ticked(table.row_of("Plate Reverb")) and not table.ticked(table.row_of("Bus Compressor"))

    table.click_box("Plate Reverb")
    wait_until(lambda: not table.ticked(table.row_of("Plate Reverb")), "Plate Reverb unticked")
    assert c.ui.window(WAIT_TITLE) is None and c.ui.window(LOG_TITLE) is None, \
        "unticking showed the wait or the log window"

    table.click_box("Bus Compressor")
    log = c.ui.wait_for_log()
    assert "* * PASS * *" in log, log
    c.ui.close_log()
    row = table.row_of("Bus Compressor")
    assert table.ticked(row) and table.text(row, "comp") == "Passed validation"

    c.leave(c.ui.press, "OK")
    c.product.assert_checksum_matches()
    after = c.product.entries()
    assert after["Plate Reverb"][cachekeys.ENABLE] is False
    assert after["Plate Reverb"][cachekeys.IO_LIST] == before["Plate Reverb"][cachekeys.IO_LIST], "an untick removed IOList"
    bus = after["Bus Compressor"]
    assert (bus[cachekeys.ENABLE], bus[cachekeys.COMPATIBLE], bus[cachekeys.VERS]) == (True, cachekeys.PASSED, 0x00010000), bus
    assert cachekeys.IO_LIST not in bus and bus["ScanDate"] == before["Bus Compressor"]["ScanDate"]
    assert "Kalto Synth" not in after, "the host maker's entry was saved"
    untouched = {name: entry for name, entry in after.items() if name not in ("Plate Reverb", "Bus Compressor")}
    assert untouched == {name: before[name] for name in untouched}


@case(params={
    "passing": ("Example Gain", cachekeys.PASSED, "Passed validation", ["* * PASS * *"]),
    "failing": ("Example Null Factory", cachekeys.FAILED, "Failed validation",
                ["FAIL  instance: the factory returned no instance", "* * FAIL * *"]),
    "crashing": ("Example Crash", cachekeys.CRASHED, "Crashed during validation", ["AU VALIDATION CRASHED."]),
})
def rescan(c, name, code, label, log_lines):
    """Rescan runs the built-in tool on the component and shows its report; OK saves the result."""
    table = c.table()
    ticked = table.ticked(table.row_of(name))
    table.click_rescan(name)
    log = c.ui.wait_for_log()
    for line in log_lines:
        assert line in log, f"{line!r} is not in the log:\n{log}"
    assert "Example" in log and "aufx" in log, log
    if code != cachekeys.CRASHED:
        assert "AU VALIDATION CRASHED." not in log, log
    row = table.row_of(name)
    assert table.text(row, "comp") == label
    assert table.ticked(row) == ticked, "Rescan changed the tick"
    c.ui.close_log()  # the log is modal over the main window
    c.leave(c.ui.press, "OK")
    entry = c.product.entries()[name]
    assert entry[cachekeys.COMPATIBLE] == code and cachekeys.IO_LIST not in entry, entry
    assert entry[cachekeys.VERS] == (0x00010200 if name == "Example Gain" else 0x00010000), entry
    c.product.assert_checksum_matches()


@case(slow_tesmo="0")
def rescan_not_installed(c):
    """A component that is gone has a disabled Rescan: clicking it validates nothing."""
    before = c.product.file_states()
    table = c.table()
    table.click_rescan("Choir Ahh")
    time.sleep(0.5)  # what would follow a click: the wait window, then the log
    assert c.ui.window(WAIT_TITLE) is None and c.ui.window(LOG_TITLE) is None
    assert c.product.validations() == 0, "a component that is not installed was validated"
    # Nothing changed, so OK writes nothing.
    c.leave(c.ui.press, "OK")
    assert c.product.file_states() == before


@case
def cell_states(c):
    """Which cells take input, as the screen reader hears it: a failed component keeps its box,
    its Rescan and its texts (dimmed on screen, but the row can be selected and rescanned); a
    gone one keeps only its box; the rest keep everything. Boxes are check boxes, ticked or not."""
    table = c.table()
    texts = ("name", "manu", "vers", "comp")
    for row in range(table.row_count()):
        label = table.text(row, "comp")
        installed = label != NOT_INSTALLED
        expected = {"checkbox": True, "rescan": installed}
        expected.update({column: installed for column in texts})
        shown = {column: table.enabled(row, column) for column in expected}
        assert shown == expected, f"{table.text(row, 'name')} ({label}): {shown}, expected {expected}"
        box = table.cell(row, "checkbox")
        assert box.getRoleName() == "check box", f"{table.text(row, 'name')}: a {box.getRoleName()!r}"
        assert box.name == table.text(row, "name"), f"the box is named {box.name!r}"
    c.leave(c.ui.press, "Cancel")


@case
def header_clicks(c):
    """Each header sorts as its column says and is then the selected one; sorting saves nothing."""
    before = c.product.files()
    stored = c.product.entries()
    table = c.table()

    def code(row):
        return stored[row["name"]].get(cachekeys.COMPATIBLE, 0)

    def enabled(row):
        return int(stored[row["name"]].get(cachekeys.ENABLE, 1))

    def installed(row):
        return row["comp"] != NOT_INSTALLED

    rows = table.rows()
    assert len(rows) == len(stored) - 1, "the host maker's entry should be left out"
    assert_sorted(rows, by_manufacturer, "start-up order")
    assert table.selected_columns(c.desktop) == ["manu"]

    orders = [
        ("name", by_name),
        ("name", by_name),
        ("comp", lambda r: (installed(r), code(r)) + by_manufacturer(r)),
        ("checkbox", lambda r: (installed(r), enabled(r)) + by_manufacturer(r)),
        ("vers", None),
        ("manu", by_manufacturer),
        ("rescan", None),
    ]
    for column, key in orders:
        previous = table.column("name")
        selected = table.selected_columns(c.desktop)
        table.click_header(column)
        if key is None:
            # A column that does not sort takes no click: the arrow stays on the sorted column.
            time.sleep(0.5)
            assert table.selected_columns(c.desktop) == selected, f"a click on {column!r} moved the arrow"
            assert table.column("name") == previous, f"a click on {column!r} changed the order"
        else:
            wait_until(lambda: table.selected_columns(c.desktop) == [column],
                                f"{column!r} to be the selected column")
            assert_sorted(table.rows(), key, f"order after a click on {column!r}")
    assert sorted(table.column("name")) == sorted(r["name"] for r in rows)

    c.leave(c.desktop.close_window, MAIN_TITLE)
    assert c.product.files() == before, "sorting alone wrote the cache"


def tick_failed(product):
    """The demo's failed components are unticked already; tick them, so that Deselect Failed
    has work to do for every failing code (-1, -2, -3)."""
    def tick(cache):
        for entry in cache[cachekeys.TABLE]:
            if entry.get(cachekeys.COMPATIBLE, 0) < 0:
                entry[cachekeys.ENABLE] = True
    product.rewrite_cache(tick)


@case(prepare=tick_failed)
def deselect_failed(c):
    """Deselect Failed unticks every failed entry; closing then asks, and Save stores it."""
    stored = c.product.entries()
    table = c.table()
    failed = [name for name, entry in stored.items() if entry.get(cachekeys.COMPATIBLE, 0) < 0]
    assert {stored[name][cachekeys.COMPATIBLE] for name in failed} == {cachekeys.FAILED, cachekeys.CRASHED, cachekeys.CRASHED_IN_HOST_SCAN}
    c.ui.press("Deselect Failed")
    wait_until(lambda: not any(table.ticked(table.row_of(name)) for name in failed if name in table.column("name")),
               "every failed row to be unticked")
    c.desktop.close_window(MAIN_TITLE)
    prompt = c.ui.wait_for_window(PROMPT_TITLE)
    c.leave(c.ui.press, "Save", prompt)
    c.product.assert_checksum_matches()
    saved = c.product.entries()
    for name, entry in saved.items():
        code = stored[name].get(cachekeys.COMPATIBLE, 0)
        expected = False if code < 0 else stored[name][cachekeys.ENABLE]
        assert entry[cachekeys.ENABLE] is expected, f"{name}: Enable {entry[cachekeys.ENABLE]}, expected {expected}"
        assert {k: v for k, v in entry.items() if k != cachekeys.ENABLE} == \
            {k: v for k, v in stored[name].items() if k != cachekeys.ENABLE}, name
