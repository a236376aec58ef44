// Audio memory: the emulated audio RAM (a block of main memory standing in
// for the console's), its 256-byte silence block, the main heap over the rest
// and sub-heaps carved from it; first-fit allocation with merging of free
// neighbours, and the upload of data into a block.
//
// Addresses are audio addresses: byte offsets into the emulated memory, which
// the sound start-up registers with the audio library as the voices' memory
// (platform/ax), so no host pointer is kept in a 32-bit field.
#pragma once
#include <cstdint>

struct _TBARAMHeap;
struct _TBPackageIndex;

struct _TARAMBlock {
  uint32_t address;  // audio address of the stretch
  uint32_t size;     // bytes
  int16_t allocated;
  uint16_t tag;
  _TBARAMHeap* heap;
  _TARAMBlock* next;  // free list or allocated list
  _TARAMBlock* prev;
  _TARAMBlock* nextPhysical;  // ring of the heap's stretches in address order
  _TARAMBlock* prevPhysical;
};

struct _TBARAMHeap {
  _TBARAMHeap* next;  // ring of all heaps, headed by the main heap
  _TBARAMHeap* prev;
  uint32_t base;
  uint32_t size;
  int32_t used;
  int32_t peak;
  _TARAMBlock* parentBlock;  // a sub-heap's block in the main heap
  _TARAMBlock* firstBlock;   // the lowest stretch
  _TARAMBlock allocatedList;  // sentinels
  _TARAMBlock freeList;
};

/// The main heap and the heap allocations use (never NULL once sound is up).
extern _TBARAMHeap aramHeap;
extern _TBARAMHeap* activeHeap;
/// Host memory of the emulated audio RAM (the silence block is its first 256 bytes); NULL while down.
extern uint8_t* aramBuffer;
/// Bytes of emulated audio RAM reserved at start-up (16 MB; tests may set less before bInitSound).
extern uint32_t aramBufferSize;
/// Audio addresses of the silence block and of the main heap.
constexpr uint32_t aramAddrSilence = 0;
constexpr uint32_t aramAddr = 256;

/// The kernel's start-up hook for audio memory; returns 1.
int bInitVirtualMemory(unsigned int flags);
/// The kernel's per-frame audio hook: lets the host's audio advance one game frame when no device paces it.
void bUpdateARAM();

/// Reserves the emulated memory, clears the silence block and resets the main heap; 0 when out of memory.
int bARAMInitMemory();
/// Releases the emulated memory (after bARAMShutdownHeap(NULL)).
void bARAMReleaseMemory();
/// Host pointer of an audio address with length bytes behind it; NULL when outside the memory.
uint8_t* bARAMPointer(uint32_t address, uint32_t length);

/// Makes a heap empty; NULL resets the main heap and makes it active.
void bARAMHeapReset(_TBARAMHeap* heap);
/// Allocates from the active heap (size raised to a multiple of 8); NULL when nothing fits.
_TARAMBlock* bARAMHeapAlloc(unsigned int size, unsigned short tag);
/// Frees into the block's own heap, merging free neighbours; NULL is ignored.
void bARAMHeapFree(_TARAMBlock* block);
/// Reports leaks and takes a heap down (NULL: the main heap); returns 1.
int bARAMShutdownHeap(_TBARAMHeap* heap);
/// A sub-heap of size bytes inside the main heap; NULL on failure.
_TBARAMHeap* bkARAMCreateHeap(unsigned int size);
/// Shuts a sub-heap down, unlinks it and frees its record.
void bkARAMDeleteHeap(_TBARAMHeap* heap);
/// Selects the heap for following allocations (NULL: the main heap).
void bkARAMSetActiveHeap(_TBARAMHeap* heap);
/// Copies length bytes (0: the block's size) to block + offset, raises eventName with data; 0 for a NULL block.
int bkARAMUpload(void* source, _TARAMBlock* block, char* eventName, int offset, int length, _TBPackageIndex* package,
                 int unused, void* data);
/// Inserts a block into the active heap's free list in address order.
void bARAMConnectFreeBlock(_TARAMBlock* block);
