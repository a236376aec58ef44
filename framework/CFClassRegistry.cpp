/*
 * Maps the lower-case CRC of a class name to a factory through a fixed array kept sorted.
 * feRegisterClass sorts again after each new entry, and the binary search in feCreateClass depends
 * on that order.
 */
#include "framework/CFClassRegistry.h"

#include "kernel/crc.h"
#include "kernel/debug.h"

#include <cstdlib>

TFRegisteredClass registeredClasses[FMAX_REGISTERED_CLASSES];
int noofRegisteredClasses = 0;

CFFactoryClass::CFFactoryClass(const char* name) : className(name), nameCRC(bkStringLwrCRC(name ? name : "", 0)) {}

int CFFactoryClass::Release() {
  // The count is kept in a local because refCount is gone once the object is deleted.
  const int left = --refCount;
  if (left == 0) delete this;
  return left;
}

int SortRegisteredClasses(const void* a, const void* b) {
  const uint32_t x = static_cast<const TFRegisteredClass*>(a)->crc;
  const uint32_t y = static_cast<const TFRegisteredClass*>(b)->crc;
  // Compared, not subtracted: 1 minus 0xF0000000 wraps to 0x10000001, which as an int would
  // wrongly sort 1 last.
  return x < y ? -1 : x > y ? 1 : 0;
}

void feRegisterClass(const char* name, TFClassFactory factory) {
  if (!name) return;
  const uint32_t crc = bkStringLwrCRC(name, 0);
  for (int i = 0; i < noofRegisteredClasses; ++i) {
    // The CRC stays the same when a factory is replaced, so the array needs no new sort.
    if (registeredClasses[i].crc == crc) {
      registeredClasses[i].factory = factory;
      return;
    }
  }
  if (noofRegisteredClasses >= FMAX_REGISTERED_CLASSES) {
    bkPrintf("feRegisterClass: no room for class '%s' (%d classes registered)\n", name, noofRegisteredClasses);
    return;
  }
  registeredClasses[noofRegisteredClasses++] = {name, crc, factory};
  std::qsort(registeredClasses, static_cast<size_t>(noofRegisteredClasses), sizeof(TFRegisteredClass),
             SortRegisteredClasses);
}

CFFactoryClass* feCreateClass(const char* name) { return name ? feCreateClass(bkStringLwrCRC(name, 0)) : nullptr; }

CFFactoryClass* feCreateClass(unsigned int crc) {
  int low = 0;
  int high = noofRegisteredClasses - 1;
  while (low <= high) {
    const int middle = (low + high) >> 1;
    const TFRegisteredClass& record = registeredClasses[middle];
    if (record.crc == crc) return record.factory ? record.factory() : nullptr;
    if (record.crc < crc) low = middle + 1;
    else high = middle - 1;
  }
  return nullptr;
}
