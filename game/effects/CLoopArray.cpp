/*
 * Hands out slots in a circular buffer by moving head backward through the storage and pulling
 * tail back whenever the new slots overrun the oldest records; Init must have given it storage,
 * and used counts the live slots.
 */
#include "game/effects/CLoopArray.h"

#include <cstdarg>
#include <cstdio>

#include "kernel/heap.h"

namespace {
constexpr unsigned short kPlainAllocation = 0x2001;

void formatName(char (&name)[32], const char* format, va_list args) {
  // Bounded: a long name is cut to what fits.
  std::vsnprintf(name, sizeof name, format, args);
}
}  // namespace

CLoopArray::CLoopArray(uint8_t size, int count, const char* format, ...) : name{}, data(nullptr) {
  Init(size, count, nullptr);
  if (format) {
    va_list args;
    va_start(args, format);
    formatName(name, format, args);
    va_end(args);
  }
}

void CLoopArray::Init(uint8_t size, int count, const char* format, ...) {
  head = tail = -1;
  capacity = count;
  used = 0;
  elementSize = size;
  if (data) bkHeapFree(data);
  data = nullptr;
  const long bytes = long(count) * long(size);
  if (bytes > 0)
    data = static_cast<uint8_t*>(bkHeapAlloc(unsigned(bytes), __FILE__, __LINE__, kPlainAllocation));
  if (format) {
    va_list args;
    va_start(args, format);
    formatName(name, format, args);
    va_end(args);
  }
}

void* CLoopArray::GetNew(int n) {
  if (!data || n < 1 || n > capacity) return nullptr;
  if (used == 0 || n == capacity) {
    tail = capacity - 1;
    head = capacity - n;
    used = n;
  } else {
    int H = head;
    const int T = tail;
    int h = H - n;
    head = h < 0 ? h + capacity : h;
    int lost = 0;
    if (h >= 0) {
      lost = T < H ? T - h + 1 : 0;
    } else {
      // Unwraps the indices so the overlap is a plain difference: with 4 full slots, head 0 and
      // tail 3, one new record gives h = 3 and H = 4, so lost is 1, tail moves to 2 and used stays
      // 4.
      if (T > H) H += capacity, h += capacity;
      lost = T < H ? T - h + 1 : 0;
    }
    if (lost > 0 && used != 0) {
      tail = T - lost < 0 ? T - lost + capacity : T - lost;
      used = used - lost > 0 ? used - lost : 0;
    }
    used += n;
  }
  return n == 1 ? data + head * elementSize : nullptr;
}
