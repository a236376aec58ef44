// The console's memory set-up: the graphics FIFO, the emulated audio RAM, the
// frame buffer and the kernel heap carved from the two arenas, an expanded
// heap over what remains of each, and the world block in the second arena.
#pragma once
#include <cstdint>

#include "platform/mem/mem_expheap.h"

/// Which arena takes each item: bit 0 heap, 1 FIFO, 2 audio RAM, 3 frame buffer; set = first arena. Usually 3.
extern uint32_t bRvlHeapInitFlags;
extern void* bRvlFifoQueue;
/// Size of the graphics command FIFO, 0x40000 unless the display sets another.
extern uint32_t bRvlGXFifoSize;
extern void* bRvlARAMBuffer;
/// 16 MB; the sound start-up lowers it by its silence block.
extern uint32_t bRvlARAMBufferSize;
extern void* bRvlFrameBuffer;
/// Size of the frame buffer, 640 KB.
extern uint32_t bRvlFrameBufferSize;
/// Base of the second arena once the memory is set up (NULL before).
extern uint8_t* bRvlMem2Base;
/// The expanded heaps over the rest of each arena.
extern MEMHeapHandle bRvlMem1Heap;
extern MEMHeapHandle bRvlMem2Heap;
/// The world block in the second arena and its size (32 MB by default; the game sets 25 MB).
extern void* bRvlMem2World;
extern uint32_t bRvlMem2WorldSize;
/// Loads into the world block not yet freed (raised by the background loader).
extern int bRvlMem2WorldRefCount;
/// A world package above this size (4 MB) is loaded into the world block.
extern uint32_t bRvlMem2WorldSizeThreshold;
/// 1: render targets take their buffers from the second arena.
extern int bRvlMem2UseForRenderTargets;
/// Render-target blocks in the second arena not yet freed (counted by the display).
extern int bRvlMem2NoofRenderTargetAllocs;

/// Carves the arenas and returns the heap memory of size bytes, or NULL (a given base is refused).
void* bSpecificHeapInit(void* base, unsigned int size);
/// The largest heap the first arena could take beside its other items, less 64 KB.
unsigned int bSpecificHeapDefaultSize(unsigned int size);
/// Ends the expanded heaps and gives the arenas back (so the memory can be set up again).
void bSpecificHeapShutdown();
/// A block from the second arena's expanded heap (alignment as MEMAllocFromExpHeapEx); NULL when none.
void* bRvlMem2Alloc(unsigned int size, int align);
/// 1 when data lies in the second arena and was dealt with; 0 when it is not a second-arena pointer.
int bRvlMem2Free(void* data);
/// 1 when data lies in the second arena.
int bRvlIsMem2Pointer(const void* data);
/// The usable size of a second-arena block: the world block's size, an expanded-heap block's size, else 0.
int bRvlMem2GetBlockSize(const void* data);
