/*
 * Keeps a side table from the address of a patched byte to its image: patches go in at the current
 * list's cursor, and lookups rebuild the address from list start plus offset.
 */
#include "platform/gx/gd.h"

#include <map>
#include <mutex>

#include "platform/gx/gx_record.h"

namespace {
GDLObj* current = nullptr;
std::mutex patchLock;
std::map<const uint8_t*, void*> patchedImages;  // by the patched byte's address
}  // namespace

void GDInitGDLObj(GDLObj* dl, void* start, uint32_t length) {
  if (!dl) return;
  dl->start = static_cast<uint8_t*>(start);
  dl->length = start ? length : 0;
  dl->ptr = dl->start;
}

void GDSetCurrent(GDLObj* dl) { current = dl; }

void GDSetCurrOffset(uint32_t offset) {
  // With length 64, offset 100 leaves the cursor at 64, where no patch fits.
  if (current && current->start) current->ptr = current->start + (offset < current->length ? offset : current->length);
}

void GDPatchTexImgPtr(void* image) {
  GX_RECORD("GDPatchTexImgPtr(%u)", current && current->start ? unsigned(current->ptr - current->start) : 0u);
  // The address takes three bytes of the command.
  if (!current || !current->start || current->ptr + 3 > current->start + current->length) return;
  std::lock_guard<std::mutex> hold(patchLock);
  // Patching the same address again replaces its image.
  patchedImages[current->ptr] = image;
  current->ptr += 3;
}

void DCStoreRange(void*, uint32_t) {}

void* hostGDPatchedImage(const void* list, uint32_t offset) {
  std::lock_guard<std::mutex> hold(patchLock);
  // Only the first byte matches: a patch made at offset 8 is not found at 9.
  auto it = patchedImages.find(static_cast<const uint8_t*>(list) + offset);
  return it == patchedImages.end() ? nullptr : it->second;
}

void hostGDForgetPatches(const void* list, uint32_t length) {
  std::lock_guard<std::mutex> hold(patchLock);
  const auto* first = static_cast<const uint8_t*>(list);
  // A patch starting exactly at first + length stays.
  patchedImages.erase(patchedImages.lower_bound(first), patchedImages.lower_bound(first + length));
}
