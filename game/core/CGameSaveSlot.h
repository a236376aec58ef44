// One saved game as the save file holds it: 93,056 big-endian bytes laid out
// as slot_layout says (ProgressStreamLayout.h), the progress stream at 824.
// Kept as bytes: the load/save flow's buffer is read and written in place.
#pragma once
#include <cstdint>

#include "game/core/ProgressStreamLayout.h"

struct CGameSaveSlot {
  uint8_t bytes[slot_layout::kSize];
};
static_assert(sizeof(CGameSaveSlot) == slot_layout::kSize);

/// Set by the front end: the saved game resumes through transitionWorld into nextLevel (its fade out and
/// the resident mode's load). Null while there is no front end.
extern void (*g_pfnResumeSavedGame)(const char* transitionWorld, const char* nextLevel);
