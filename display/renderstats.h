// Render statistics: 71 counters for the frame being drawn, the last frame,
// running totals, the last second and a recently-non-zero countdown.
#pragma once
#include <cstdint>

#include "display/gcDisplay.h"

// The counters the flip folds into totals.
enum {
  BRS_TOTAL_TRIANGLES = 0,
  BRS_DEFAULT_TRIANGLES,
  BRS_SKINNED_TRIANGLES,
  BRS_ASYNC_TRIANGLES,
  BRS_DRAW_PRIMITIVE_TRIANGLES,
  BRS_TOTAL_TEXTURES_SIZE,
  BRS_DEFAULT_TEXTURES_SIZE,
  BRS_ASYNC_TEXTURES_SIZE,
  BRS_TOTAL_ACTORS,
  BRS_DEFAULT_ACTORS,
  BRS_SKINNED_ACTORS,
  BRS_ASYNC_ACTORS,
  BRS_ACTOR_VERTS,
  BRS_ACTOR_SKINNED_VERTS,
  BRS_ACTOR_MESH_VERTS,
  BRS_ACTOR_ASYNC_VERTS,
  BRS_NAMED_COUNT,
};

extern const char* const bRenderStatNames[BRENDERSTAT_COUNT];
extern uint32_t bRenderStatSec[BRENDERSTAT_COUNT];
extern uint32_t bRenderStatNonZeroRecently[BRENDERSTAT_COUNT];

/// Display start-up: every counter and the accumulated frame time back to 0.
void bInitRenderStats();
/// Clears the current counters and, once a second has gone by, takes the totals as the last second's.
void bdResetRenderStats(uint64_t frameTicks);
