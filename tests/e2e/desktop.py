# SPDX-License-Identifier: MIT
"""A private desktop for one case: an X server, a session bus and an accessibility bus.

Every process started for the case carries the case's marker in its environment, so that
whatever the case left running can be found afterwards, however it was started.
"""

import os
import select
import signal
import struct
import subprocess
import time
import zlib

from common import titled

MARKER = "AUV_E2E_CASE"
SCREEN = (1024, 768)
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class DesktopUnavailable(Exception):
    """The X server or the accessibility bus could not be started on this machine."""


def _read_line(fd, timeout, what):
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise DesktopUnavailable(f"{what} did not start within {timeout:.0f} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise DesktopUnavailable(f"{what} exited while starting")
        data += chunk
    return data.decode().strip()


class Desktop:
    def __init__(self, folder, screen=None):
        self.folder = folder
        self.screen_size = screen or SCREEN
        self.processes = []
        self.env = dict(os.environ)
        # Nothing of the case may reach the real home or runtime folder.
        runtime = os.path.join(folder, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env.update({
            MARKER: folder,
            "HOME": os.path.join(folder, "home"),
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(folder, "config"),
            "XDG_CACHE_HOME": os.path.join(folder, "xdg-cache"),
            "NO_AT_BRIDGE": "0",
        })
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY",
                     "QT_QPA_PLATFORM", "DISPLAY", "SESSION_MANAGER"):
            self.env.pop(name, None)

    def _spawn(self, argv, log, **kwargs):
        with open(os.path.join(self.folder, log), "wb") as out:
            process = subprocess.Popen(argv, env=self.env, stdout=kwargs.pop("stdout", out),
                                       stderr=out, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def start(self):
        try:
            self._start_x()
            self._start_session_bus()
            self._start_accessibility_bus()
        except (OSError, DesktopUnavailable) as error:
            self.stop()
            raise DesktopUnavailable(str(error)) from error

    def _start_x(self):
        read_end, write_end = os.pipe()
        width, height = self.screen_size
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                     "-nolisten", "tcp", "-noreset"], "xvfb.log", pass_fds=[write_end])
        os.close(write_end)
        try:
            display = _read_line(read_end, 15, "Xvfb")
        finally:
            os.close(read_end)
        self.env["DISPLAY"] = ":" + display

    def _start_session_bus(self):
        # A bus that activates no services: the case starts the accessibility bus itself, so
        # that it is the one instance, and its own.
        config = os.path.join(self.folder, "session-bus.conf")
        with open(config, "w") as out:
            out.write(SESSION_BUS_CONFIG.format(folder=self.env["XDG_RUNTIME_DIR"]))
        read_end, write_end = os.pipe()
        self._spawn(["dbus-daemon", f"--config-file={config}", "--nofork",
                     f"--print-address={write_end}"], "session-bus.log", pass_fds=[write_end])
        os.close(write_end)
        try:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(read_end, 10, "the session bus")
        finally:
            os.close(read_end)

    def _start_accessibility_bus(self):
        if not os.access(BUS_LAUNCHER, os.X_OK):
            raise DesktopUnavailable(f"{BUS_LAUNCHER} is missing")
        self._spawn([BUS_LAUNCHER, "--launch-immediately"], "a11y-bus.log")
        # The launcher announces the bus's address on the session bus once it is up.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            probe = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                env=self.env, capture_output=True, text=True)
            address = probe.stdout.strip()
            # Everything finds the address here itself; Qt 6.4 ignores the bus given in
            # AT_SPI_BUS_ADDRESS.
            if probe.returncode == 0 and address.startswith("unix:"):
                return
            time.sleep(0.05)
        raise DesktopUnavailable("the accessibility bus did not start within 10 s")

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []

    def run(self, argv, **kwargs):
        return subprocess.run(argv, env=self.env, check=True, capture_output=True, **kwargs)

    # --- screen -----------------------------------------------------------------------------

    def _xlib(self):
        from Xlib import display
        return display.Display(self.env["DISPLAY"])

    def grab(self):
        """The screen as (width, height, BGRX bytes)."""
        from Xlib import X
        dpy = self._xlib()
        try:
            root = dpy.screen().root
            geometry = root.get_geometry()
            image = root.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
            return geometry.width, geometry.height, image.data
        finally:
            dpy.close()

    def screenshot(self, path):
        width, height, data = self.grab()
        rows = bytearray()
        for y in range(height):
            line = data[y * width * 4:(y + 1) * width * 4]
            pixels = bytearray(width * 3)
            pixels[0::3], pixels[1::3], pixels[2::3] = line[2::4], line[1::4], line[0::4]
            rows += b"\0" + pixels

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n"
                      + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))

    def close_window(self, title):
        """Asks the window with this title to close, as a window manager's close box does."""
        from Xlib import X
        from Xlib.protocol import event
        dpy = self._xlib()
        try:
            window = self._find_window(dpy, dpy.screen().root, title)
            if window is None:
                raise AssertionError(f"no window titled {title!r} to close")
            protocols = dpy.intern_atom("WM_PROTOCOLS")
            delete = dpy.intern_atom("WM_DELETE_WINDOW")
            message = event.ClientMessage(window=window, client_type=protocols,
                                          data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(message)
            dpy.sync()
        finally:
            dpy.close()

    def resize_window(self, title, width, height):
        """Sizes a top-level window, as a user drags its corner (there is no window manager)."""
        dpy = self._xlib()
        try:
            window = self._find_window(dpy, dpy.screen().root, title)
            if window is None:
                raise AssertionError(f"no window titled {title!r} to resize")
            window.configure(width=width, height=height)
            dpy.sync()
        finally:
            dpy.close()

    def window_geometry(self, title):
        """A shown top-level window's (x, y, width, height) on the screen, in the server's pixels."""
        dpy = self._xlib()
        try:
            window = self._find_window(dpy, dpy.screen().root, title)
            if window is None:
                raise AssertionError(f"no window titled {title!r}")
            geometry = window.get_geometry()
            at = dpy.screen().root.translate_coords(window, 0, 0)
            return at.x, at.y, geometry.width, geometry.height
        finally:
            dpy.close()

    def focus_window(self, title):
        """Gives a window the keyboard, as a window manager does when a dialog over it closes."""
        from Xlib import X
        dpy = self._xlib()
        try:
            window = self._find_window(dpy, dpy.screen().root, title)
            if window is None:
                raise AssertionError(f"no window titled {title!r} to focus")
            window.set_input_focus(X.RevertToParent, X.CurrentTime)
            dpy.sync()
        finally:
            dpy.close()

    @staticmethod
    def _window_name(dpy, window):
        """The window's title as the toolkit set it: _NET_WM_NAME in UTF-8, else WM_NAME."""
        prop = window.get_full_property(dpy.intern_atom("_NET_WM_NAME"), dpy.intern_atom("UTF8_STRING"))
        if prop is not None:
            value = prop.value
            return value.decode("utf-8", "replace") if isinstance(value, bytes) else value
        return window.get_wm_name()

    def _find_window(self, dpy, window, title):
        for child in window.query_tree().children:
            name = self._window_name(dpy, child)
            attributes = child.get_attributes()
            if titled(name, title) and attributes.map_state == 2:  # viewable
                return child
            found = self._find_window(dpy, child, title)
            if found is not None:
                return found
        return None

    # --- what the case left behind ----------------------------------------------------------

    def case_processes(self, own_infrastructure=False):
        """Live processes that carry the case's marker, other than this one."""
        infrastructure = {"Xvfb", "dbus-daemon", "at-spi-bus-launcher", "at-spi2-registryd"}
        needle = f"{MARKER}={self.folder}".encode() + b"\0"
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if needle not in environ.read() + b"\0":
                        continue
                with open(f"/proc/{entry}/stat") as stat:
                    if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                        continue
                name = os.path.basename(os.readlink(f"/proc/{entry}/exe"))
            except OSError:
                continue
            if (name in infrastructure) == own_infrastructure:
                found.append((int(entry), name))
        return found

    def kill_leftovers(self):
        leftovers = self.case_processes() + self.case_processes(own_infrastructure=True)
        for pid, _ in leftovers:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        return leftovers
