// Interim allocator over the host's malloc until the engine heap lands.
#include "kernel/heap.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

void* bkHeapAllocEx(unsigned int size, const char*, int, unsigned short, const char*, int align) {
  if (align > 32) return std::aligned_alloc(align, (size + align - 1) / align * align);
  return std::malloc(size ? size : 1);
}
void* bkHeapAlloc(unsigned int size, const char* file, int line, unsigned short tag) {
  return bkHeapAllocEx(size, file, line, tag, nullptr, 0);
}
void* bkHeapCalloc(unsigned int size, int value, const char* file, int line, unsigned short tag) {
  void* p = bkHeapAlloc(size, file, line, tag);
  if (p) std::memset(p, value, size);
  return p;
}
void bkHeapFree(void* data) { std::free(data); }
void* bkHeapRealloc(void* data, int size) {
  if (size == 0) {
    std::free(data);
    return nullptr;
  }
  return std::realloc(data, static_cast<size_t>(size));
}
int bkHeapGetBlockSize(void* data) { return static_cast<int>(malloc_usable_size(data)); }
int bkHeapFreeSpace(int* largest) {
  if (largest) *largest = 16 << 20;
  return 16 << 20;
}

void* operator new(std::size_t size, const char*, int, unsigned short) { return ::operator new(size); }
void* operator new[](std::size_t size, const char*, int, unsigned short) { return ::operator new[](size); }
void operator delete(void* p, const char*, int, unsigned short) noexcept { ::operator delete(p); }
void operator delete[](void* p, const char*, int, unsigned short) noexcept { ::operator delete[](p); }

int bInitHeap(void* base, unsigned int) { return base == nullptr; }
void bShutdownHeap() {}
