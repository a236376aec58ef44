/*
 * Turns texture pointers into 32-bit handles through one fixed table, with slot number plus one in
 * the low half and the slot's use count in the high half. Resolving a handle rebuilds the slot's
 * current handle and compares.
 */
#include "display/texture_handle.h"

#include "kernel/debug.h"

namespace {

struct HandleSlot {
  _TBTexture* texture;
  uint16_t uses;  // bumped each time the slot is freed, so older handles no longer match
};
HandleSlot slots[BMAX_TEXTURE_HANDLES];

// The plus one keeps 0 free to mean no texture: slot 2 after three frees gives 0x00030003.
uint32_t handleOf(int slot) { return uint32_t(slots[slot].uses) << 16 | uint32_t(slot + 1); }

}  // namespace

uint32_t bdTextureHandle(_TBTexture* texture) {
  if (!texture) return 0;
  int free = -1;
  for (int s = 0; s < BMAX_TEXTURE_HANDLES; ++s) {
    if (slots[s].texture == texture) return handleOf(s);
    if (!slots[s].texture && free < 0) free = s;
  }
  if (free < 0) {
    bkPrintf("bdTextureHandle: ERROR - no free texture handle (%d in use)\n", BMAX_TEXTURE_HANDLES);
    return 0;
  }
  slots[free].texture = texture;
  return handleOf(free);
}

_TBTexture* bdTextureFromHandle(uint32_t handle) {
  // A low half of 0 wraps to 0xFFFFFFFF here and fails the range test.
  const uint32_t slot = (handle & 0xFFFFu) - 1;
  if (!handle || slot >= uint32_t(BMAX_TEXTURE_HANDLES)) return nullptr;
  return handleOf(int(slot)) == handle ? slots[slot].texture : nullptr;
}

void bReleaseTextureHandle(_TBTexture* texture) {
  if (!texture) return;
  for (HandleSlot& s : slots)
    if (s.texture == texture) {
      s.texture = nullptr;
      ++s.uses;
      return;
    }
}

void bResetTextureHandles() {
  for (HandleSlot& s : slots) {
    s.texture = nullptr;
    ++s.uses;
  }
}
