/*
 * Maps light pointers to 32-bit handles through a fixed table, so releasing a light or resetting
 * the table makes its outstanding handles resolve to null.
 */
#include "display/light_handle.h"

#include "kernel/debug.h"

namespace {

struct HandleSlot {
  _TBLightsource* light;
  uint16_t uses;  // bumped each time the slot is freed, so older handles no longer match
};
HandleSlot slots[BMAX_LIGHT_HANDLES];

// Slot 2 with uses 3 gives 0x00030003; the plus one keeps 0 free to mean no light.
uint32_t handleOf(int slot) { return uint32_t(slots[slot].uses) << 16 | uint32_t(slot + 1); }

}  // namespace

uint32_t bdLightHandle(_TBLightsource* light) {
  if (!light) return 0;
  int free = -1;
  for (int s = 0; s < BMAX_LIGHT_HANDLES; ++s) {
    // The search goes on past a free slot, since the light may already hold a later one.
    if (slots[s].light == light) return handleOf(s);
    if (!slots[s].light && free < 0) free = s;
  }
  if (free < 0) {
    bkPrintf("bdLightHandle: ERROR - no free light handle (%d in use)\n", BMAX_LIGHT_HANDLES);
    return 0;
  }
  slots[free].light = light;
  return handleOf(free);
}

_TBLightsource* bdLightFromHandle(uint32_t handle) {
  // A low half of 0 wraps to 0xFFFFFFFF and fails the range check.
  const uint32_t slot = (handle & 0xFFFFu) - 1;
  if (!handle || slot >= uint32_t(BMAX_LIGHT_HANDLES)) return nullptr;
  return handleOf(int(slot)) == handle ? slots[slot].light : nullptr;
}

void bReleaseLightHandle(_TBLightsource* light) {
  if (!light) return;
  for (HandleSlot& s : slots)
    if (s.light == light) {
      s.light = nullptr;
      ++s.uses;
      return;
    }
}

void bResetLightHandles() {
  for (HandleSlot& s : slots) {
    s.light = nullptr;
    ++s.uses;
  }
}
