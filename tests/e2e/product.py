# SPDX-License-Identifier: MIT
"""The product as a case sees it: its own home, its own copy of the built bundle with a host
that records its launches, and readers of the cache and checksum files that share nothing
with the product's code."""

import hashlib
import os
import plistlib
import shutil
import subprocess
import time
import cachekeys

CACHE = "Library/Caches/Kalto/com.orvex.KaltoAudioUnits.plist"
CHECKSUM = "Library/Caches/Kalto/.com.orvex.KaltoAudioUnitsCS"
HOST = "Contents/Pelto/Kalto"
UTILITY = "Contents/Tools/AUValidation.app/Contents/Pelto/AUValidation"
TESMO = "Contents/Tools/AUValidation.app/Contents/Resources/Tesmo.app/Contents/Pelto/tesmo"

RECORDING_HOST = """#!/bin/sh
# Stands in for the host: records each launch, then starts the real host when the case asks.
echo "$$ $*" >> '{launches}'
{real}
"""

RECORDING_TESMO = """#!/bin/sh
# The real tool, recording each validation and slowed down, so that a case can act meanwhile.
for argument in "$@"; do
  if [ "$argument" = -v ]; then echo "$*" >> '{validations}'; sleep {delay}; fi
done
exec "$0.real" "$@"
"""


def _link_or_copy(source, target):
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


def _replace_with_script(path, text, keep_as=None):
    """Replaces a file of the copied bundle; the build's own file, maybe linked, stays as it is."""
    if keep_as:
        os.replace(path, keep_as)
    else:
        os.unlink(path)
    with open(path, "w") as script:
        script.write(text)
    os.chmod(path, 0o755)


class Product:
    def __init__(self, build, folder, salt, real_host=False, slow_tesmo=None):
        self.build = build
        self.folder = folder
        self.salt = salt.encode()
        self.home = os.path.join(folder, "home")
        self.bundle = os.path.join(folder, "Kalto.app")
        self.launches = os.path.join(folder, "host-launches")
        self.validations_file = os.path.join(folder, "validations")
        subprocess.run([os.path.join(build, "demo/make-demo-home"), self.home], check=True,
                       capture_output=True)
        shutil.copytree(os.path.join(build, "Kalto.app"), self.bundle, copy_function=_link_or_copy)
        host = os.path.join(self.bundle, HOST)
        real = 'exec "$0.real" "$@"' if real_host else ""
        _replace_with_script(host, RECORDING_HOST.format(launches=self.launches, real=real),
                             keep_as=host + ".real")
        if slow_tesmo:
            tesmo = os.path.join(self.bundle, TESMO)
            _replace_with_script(tesmo, RECORDING_TESMO.format(delay=slow_tesmo, validations=self.validations_file),
                                 keep_as=tesmo + ".real")
        self.process = None

    # --- running ----------------------------------------------------------------------------

    def start(self, env):
        env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   HOME=self.home, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        log = open(os.path.join(self.folder, "utility.log"), "wb")
        self.process = subprocess.Popen([os.path.join(self.bundle, UTILITY)], env=env,
                                        stdout=log, stderr=log, stdin=subprocess.DEVNULL)
        log.close()
        return self.process

    def wait_for_exit(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the utility did not quit within {timeout} s") from None

    def real_host(self):
        """The stand-in host itself (with real_host=True), to run beside the open window."""
        return os.path.join(self.bundle, HOST) + ".real"

    def running(self):
        return self.process is not None and self.process.poll() is None

    @staticmethod
    def _lines(path):
        try:
            with open(path) as lines:
                return len(lines.read().splitlines())
        except FileNotFoundError:
            return 0

    def host_launches(self):
        return self._lines(self.launches)

    def validations(self):
        """How many validations the tool ran (with a recording tool only)."""
        return self._lines(self.validations_file)

    def wait_for_host_launches(self, count, settle=0.5, timeout=10):
        """Waits for the expected number of launches, then a little longer for any extra one."""
        deadline = time.monotonic() + timeout
        while self.host_launches() < count and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(settle)
        return self.host_launches()

    # --- files ------------------------------------------------------------------------------

    def path(self, relative):
        return os.path.join(self.home, relative)

    def read_bytes(self, relative):
        try:
            with open(self.path(relative), "rb") as data:
                return data.read()
        except FileNotFoundError:
            return None

    def files(self):
        """The cache and checksum files' bytes, None for a missing one."""
        return self.read_bytes(CACHE), self.read_bytes(CHECKSUM)

    def file_states(self):
        """The files' bytes with their inode and modification time: a rewrite with the same
        bytes shows too."""
        states = []
        for relative in (CACHE, CHECKSUM):
            try:
                info = os.stat(self.path(relative))
                states.append((self.read_bytes(relative), info.st_ino, info.st_mtime_ns))
            except FileNotFoundError:
                states.append(None)
        return states

    def cache(self):
        return plistlib.loads(self.read_bytes(CACHE))

    def entries(self):
        return {entry[cachekeys.AU_NAME]: entry for entry in self.cache().get(cachekeys.TABLE, [])}

    def assert_checksum_matches(self):
        cache, checksum = self.files()
        expected = hashlib.md5(cache + self.salt).digest() if cache is not None else hashlib.md5(b"").digest()
        assert checksum == expected, (
            f"the checksum file holds {checksum!r}, not the MD5 of the cache file and the salt "
            f"({expected!r})")

    def rewrite_cache(self, change):
        """Rewrites the cache, as the host would, after change(cache) edits it; the checksum follows."""
        cache = self.cache()
        change(cache)
        data = plistlib.dumps(cache, fmt=plistlib.FMT_XML)
        with open(self.path(CACHE), "wb") as out:
            out.write(data)
        self.write_checksum(hashlib.md5(data + self.salt).digest())

    def write_checksum(self, data):
        with open(self.path(CHECKSUM), "wb") as checksum:
            checksum.write(data)
