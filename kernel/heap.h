// The engine heap: every allocation of engine and game code comes from here,
// with a source file, line, 16-bit tag and group name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

void* bkHeapAllocEx(unsigned int size, const char* file, int line, unsigned short tag, const char* group, int align);
void* bkHeapAlloc(unsigned int size, const char* file, int line, unsigned short tag);
void* bkHeapCalloc(unsigned int size, int value, const char* file, int line, unsigned short tag);
void bkHeapFree(void* data);
void* bkHeapRealloc(void* data, int size);
int bkHeapGetBlockSize(void* data);
int bkHeapFreeSpace(int* largest);

void* operator new(std::size_t size, const char* file, int line, unsigned short tag);
void* operator new[](std::size_t size, const char* file, int line, unsigned short tag);
void operator delete(void* p, const char* file, int line, unsigned short tag) noexcept;
void operator delete[](void* p, const char* file, int line, unsigned short tag) noexcept;

/// Engine allocation with the caller's position: `bkNew(tag) T(...)`, freed with delete.
#define bkNew(tag) new (__FILE__, __LINE__, static_cast<unsigned short>(tag))
/// malloc-style engine allocation with the caller's position, freed with bkHeapFree.
#define bkMalloc(size, tag) bkHeapAlloc(static_cast<unsigned int>(size), __FILE__, __LINE__, static_cast<unsigned short>(tag))

/// Heap start-up: base must be NULL (the heap is reserved from the first arena); 0 on failure.
int bInitHeap(void* base, unsigned int size);
void bShutdownHeap();
