// The physics' engine-heap allocations (tag 0x2009). The records they hold
// are small and fixed; running out of heap for one of them is fatal.
#pragma once

/// size bytes from the engine heap, tagged for the physics; ends the program with a log line when the heap
/// has no room.
void* bSimAlloc(unsigned int size, int line);
