#include "display/renderstats.h"

#include <cstring>
#include <initializer_list>

#include "kernel/timer.h"

uint32_t bRenderStatCurr[BRENDERSTAT_COUNT];
uint32_t bRenderStat[BRENDERSTAT_COUNT];
uint32_t bRenderStatTotal[BRENDERSTAT_COUNT];
uint32_t bRenderStatSec[BRENDERSTAT_COUNT];
uint32_t bRenderStatNonZeroRecently[BRENDERSTAT_COUNT];

const char* const bRenderStatNames[BRENDERSTAT_COUNT] = {
    "Total triangles", "Default triangles", "Skinned triangles", "Async triangles", "Draw primitive triangles",
    "Total textures (size)", "Default textures (size)", "Async textures (size)", "Total number of actors",
    "Default (mesh, non async) actors", "Skinned actors", "Async (PS2) / Disp List (GC)", "Actor Verts processed",
    "Actor Skinned Verts processed", "Actor Mesh Verts processed", "Actor Async Verts processed",
};

namespace {
uint64_t accumulated = 0;
}

void bInitRenderStats() {
  for (uint32_t* a : {bRenderStatCurr, bRenderStat, bRenderStatTotal, bRenderStatSec, bRenderStatNonZeroRecently})
    std::memset(a, 0, sizeof(uint32_t) * BRENDERSTAT_COUNT);
  accumulated = 0;
}

void bdResetRenderStats(uint64_t frameTicks) {
  std::memset(bRenderStatCurr, 0, sizeof bRenderStatCurr);
  accumulated += frameTicks;
  if (accumulated <= bkMillisecondsToTimer(1000.0f)) return;
  accumulated = 0;
  for (int i = 0; i < BRENDERSTAT_COUNT; ++i) {
    bRenderStatSec[i] = bRenderStatTotal[i];
    bRenderStatTotal[i] = 0;
    if (bRenderStatSec[i] != 0) bRenderStatNonZeroRecently[i] = 5;
    else if (bRenderStatNonZeroRecently[i] > 0) --bRenderStatNonZeroRecently[i];
  }
}
