# SPDX-License-Identifier: MIT
"""The component cache's keys and result codes as the host writes them, named once for the
end-to-end cases (the C++ code names them in the cache library's CacheEntry.h and ResultCode.h)."""

TABLE = "AudioUnitTable"

# The keys of an AU entry.
COMP_DESC = "CompDesc"
AU_NAME = "AUName"
MANU_NAME = "ManuName"
COMPATIBLE = "Compatible"
ENABLE = "Enable"
VERS = "Vers"
IO_LIST = "IOList"
CHILDREN = "children"

# The result codes stored under COMPATIBLE; a negative code is a failure.
CRASHED_IN_HOST_SCAN = -3
CRASHED = -2
FAILED = -1
NOT_VALIDATED = 0  # also what an entry without a code counts as
PASSED = 2
