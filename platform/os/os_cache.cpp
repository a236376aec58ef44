/*
 * Copies at once with memmove, so ranges may overlap; null or empty loads do nothing.
 */
#include "platform/os/os_cache.h"

#include <cstring>

void LCLoadData(void* dest, const void* src, uint32_t nbytes) {
  if (dest && src && nbytes) std::memmove(dest, src, nbytes);
}
void LCQueueWait(uint32_t) {}
void DCInvalidateRange(void*, uint32_t) {}
