// How game objects and raw buffers are allocated: through the engine heap
// under the game's file name and tags, so that the heap's reports group them.
#pragma once
#include "kernel/heap.h"

/// `GAME_NEW T(...)`: an object of the game (tag 0x1001); null when the heap is out of memory.
#define GAME_NEW new ("File", 0, static_cast<unsigned short>(0x1001))
/// A raw buffer of the game (tag 0x2001); null when the heap is out of memory.
inline void* gameAlloc(unsigned int size) { return bkHeapAlloc(size, "File", 0, 0x2001); }
