# SPDX-License-Identifier: MIT
# The other reference for start-up: Python's plistlib loading the cache and writing it again.
import plistlib
import sys

with open(sys.argv[1], "rb") as f:
    data = plistlib.load(f)
plistlib.dumps(data)
