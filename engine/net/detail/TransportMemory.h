#pragma once
// Internal to the engine's network objects: the memory the transport library
// asks for. Every message it carries costs it a handful of small blocks (the
// packet, its command, the command that receives it, the acknowledgement) and
// its payload twice (sent, and received whole), made and freed within a pass or
// two; these functions keep freed blocks up to the largest payload in lists of
// the thread that freed them and hand them out again, instead of taking each
// through the general allocator (the large ones within a budget). Larger blocks
// go straight to it.
//
// A block is told apart by its usable size alone (malloc_usable_size), so a
// block the general allocator gave out before these functions were installed,
// or one of any size, is freed correctly. A thread's kept blocks are given back
// when it ends.
#include <cstddef>

namespace netlink {

// The library's allocation callbacks. TransportAllocate answers null when memory
// is short (the library then runs its out-of-memory handler).
void* TransportAllocate(size_t size);
void TransportFree(void* block);

// Tests: blocks kept by the calling thread.
size_t KeptTransportBlocks();

}  // namespace netlink
