// SPDX-License-Identifier: MIT
#pragma once
// The memory a large property list is read into. A 20,000-entry cache becomes some 80 MB of
// small tree nodes, and touching each fresh 4 KiB page of them costs a page fault: on a virtual
// machine, more than the parsing itself. Called once at the start of a process, before it reads
// anything large, this grows the main heap once by a large reserve (address space only; a page
// costs memory once it is touched) and asks the kernel to back it with huge pages, so the tree
// fills 2 MiB pages at one fault each. Allocations of up to 32 MiB come from that heap, and memory
// freed at its top is kept (up to twice the reserve) instead of being given back and asked for
// again.
// Nothing read or written depends on it: only where the bytes live.

namespace plist {

// True when the heap was grown and advised; false when the system or the allocator would not
// (huge pages off, another allocator, no address space): the process then runs as before.
bool reserveTreeHeap();

}  // namespace plist
