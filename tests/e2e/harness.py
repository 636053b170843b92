# SPDX-License-Identifier: MIT
"""One case from start to end: a fresh folder, the desktop, the product, the case's steps, and
the checks that every case shares (the utility quit, the host ran as often as expected,
nothing of the case is left running, a screenshot of the last state)."""

import os
import shutil
import signal
import time
import traceback

from desktop import Desktop, DesktopUnavailable
from product import Product

CASES = {}
SKIP = 77


def case(function=None, *, params=None, **options):
    """Registers a case; params maps a suffix to the extra arguments of one variant."""

    def register(function):
        base = function.__name__
        variants = params or {None: ()}
        for suffix, arguments in variants.items():
            name = base if suffix is None else f"{base}.{suffix}"
            arguments = arguments if isinstance(arguments, tuple) else (arguments,)
            CASES[name] = (function, arguments, options)
        return function

    return register(function) if function else register


class Case:
    def __init__(self, name, build, salt, options):
        self.name = name
        self.build = build
        self.options = options
        self.folder = os.path.join(build, "e2e", name)
        self.screenshot_path = os.path.join(build, "e2e", name + ".png")
        # A run that was killed (a test timeout) may have left its desktop behind.
        Desktop(self.folder).kill_leftovers()
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self.desktop = Desktop(self.folder, screen=options.get("screen"))
        self.expected_launches = options.get("launches", 1)  # every way out starts the host once
        self.product = Product(build, self.folder, salt, real_host=options.get("real_host", False),
                               slow_tesmo=options.get("slow_tesmo"))
        self.ui = None

    # --- for the cases ----------------------------------------------------------------------

    def start(self):
        # AT-SPI finds its bus through this process's environment when it is first loaded.
        os.environ.update(self.desktop.env)
        import ui
        from common import MAIN_TITLE, wait_until
        self.screen = ui.Screen(self.desktop)
        process = self.product.start(dict(self.desktop.env, **self.options.get("env", {})))
        self.ui = ui.Utility(process.pid, self.screen)
        if self.options.get("screen") is None:
            # Room for every row of the demo home, so that each can be clicked without scrolling.
            self.desktop.resize_window(MAIN_TITLE, 1000, 740)
            wait_until(lambda: self.ui.main.queryComponent().getExtents(0)[3] == 740,
                       "the main window to take its new size")
        return self.ui

    def table(self):
        return self.ui.table()

    def snapshot(self):
        self.desktop.screenshot(self.screenshot_path)

    def leave(self, action, *arguments):
        """Takes the way out: a screenshot of the last state, the action, then the utility must quit."""
        self.snapshot()
        action(*arguments)
        self.product.wait_for_exit()

    # --- around the case --------------------------------------------------------------------

    def finish(self, failed):
        problems = []
        if self.product.running():
            if not failed:
                problems.append("the utility was still running at the end of the case")
            try:
                self.snapshot()
            except Exception:
                pass
            self.product.process.kill()
            self.product.process.wait()
        if not failed:
            launches = self.product.wait_for_host_launches(self.expected_launches)
            if launches != self.expected_launches:
                problems.append(f"the host was started {launches} times, not {self.expected_launches}")
        # Whatever the utility started (the host, the tool) gets a moment to end on its own.
        deadline = time.monotonic() + 10
        while self.desktop.case_processes() and time.monotonic() < deadline:
            time.sleep(0.05)
        left = self.desktop.case_processes()
        if left:
            problems.append(f"processes of the case still running: {left}")
        self.desktop.stop()
        time.sleep(0.1)
        self.desktop.kill_leftovers()
        return problems


def _give_up(*_):
    # Ends a case that hangs while there is still time (before CTest's limit) to take its
    # desktop down.
    raise TimeoutError("the case took over 90 s")


def run(name, build, salt):
    function, arguments, options = CASES[name]
    began = time.monotonic()

    def phase(what):
        print(f"{time.monotonic() - began:6.2f} s  {what}")

    try:
        current = Case(name, build, salt, options)
        phase("home and bundle made")
        current.desktop.start()
        phase("X server and buses up")
    except DesktopUnavailable as error:
        message = f"cannot start the case's desktop: {error}"
        if os.environ.get("CI") == "true":
            print(f"FAILED: {message} (on CI the end-to-end cases must run)")
            return 1
        print(f"SKIPPED: {message}")
        return SKIP
    error = None
    signal.signal(signal.SIGALRM, _give_up)
    signal.alarm(90)
    try:
        if "prepare" in options:
            options["prepare"](current.product, *arguments)
        current.start()
        phase("utility shown")
        function(current, *arguments)
        phase("case done")
    except Exception:
        error = traceback.format_exc()
    signal.alarm(0)
    problems = current.finish(failed=error is not None)
    phase("desktop taken down")
    if problems and error is None:
        error = "\n".join(problems)
    print(f"screenshot of the last state: {current.screenshot_path}")
    print(f"case folder (logs, home): {current.folder}")
    if error:
        print(f"FAILED:\n{error}")
        for log in ("utility.log",):
            path = os.path.join(current.folder, log)
            if os.path.exists(path):
                with open(path, errors="replace") as text:
                    print(f"--- {log} ---\n{text.read()[-4000:]}")
        return 1
    print("passed")
    return 0
