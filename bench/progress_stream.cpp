// Level snapshots: SaveLevelStatus and LoadLevelStatus of a level with 500
// node records (250 portals, 250 conditions) after the whole progress part,
// beside a memcpy of one 92,160-byte stream buffer (a snapshot's bound), in
// the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/ProgressStreamLayout.h"
#include "game/script/fWorldTables.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldSector.h"

namespace {
constexpr int kRecords = 500;

// Holds the one world both level benchmarks run on. The sector table set up in the constructor
// points at this object's own sector member, so a Level must stay at one address for as long as
// its world is used.
struct Level {
  Level() {
    bkInitCRCTable();
    bInitHeap(nullptr, 16u << 20);
    fInitGameWorldRuntime(false);
    world = bkNew(0x100D) CGameMode_World(0, "Level", 0);
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    world->sectorTable = &sector;
    world->sectorCount = 1;
    world->globalSector = sector;
    for (int i = 0; i < kRecords; ++i) {
      // The cast gives both arms of the conditional one type; the portal pointer then converts to
      // the base by itself.
      CFWorldNode* node = i % 2 ? static_cast<CFWorldNode*>(bkNew(0x100D) CFWorldNodeCondition())
                                : bkNew(0x100D) CFWorldNodePortal(0);
      // The multiplier is odd, so no two indices share a key modulo 2^32, and the keys don't rise
      // with i: i = 1 gives 2654439857, i = 2 wraps to 1013908322.
      node->nameCrc = 0x1000u + uint32_t(i) * 2654435761u;
      sector->AttachSiblingNode(node, nullptr);
    }
    world->BalanceBinarySearchTree();
    g_globalData.m_pxCurrentWorld = world;
    progress.InitGameProgress();
    progress.InitLevelProgress();
  }
  CGameMode_World* world;
  CFWorldSector* sector;
  CGameProgress progress;
};

// Built on the first call, outside the timed loops, then shared.
Level& level() {
  static Level l;
  return l;
}

void BM_SaveLevelStatus(benchmark::State& state) {
  Level& l = level();
  for (auto _ : state) {
    l.progress.SaveLevelStatus(0);
    benchmark::DoNotOptimize(g_savedTemporaryData[0]);
  }
  state.counters["bytes"] = beGet32(g_savedTemporaryData + progress_layout::kLength);
}
BENCHMARK(BM_SaveLevelStatus);

void BM_LoadLevelStatus(benchmark::State& state) {
  Level& l = level();
  // Fills slot 0 before timing, so loading has a stream even when a filter skips the save
  // benchmark.
  l.progress.SaveLevelStatus(0);
  for (auto _ : state) benchmark::DoNotOptimize(l.progress.LoadLevelStatus(0));
}
BENCHMARK(BM_LoadLevelStatus);

void BM_MemcpyStreamBuffer(benchmark::State& state) {
  static std::vector<uint8_t> from(FSAVESTREAM_SIZE, 1), to(FSAVESTREAM_SIZE);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), FSAVESTREAM_SIZE);
    benchmark::DoNotOptimize(to.data());
    // Makes the copied bytes count as observed, so the compiler can't drop or merge copies across
    // iterations.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyStreamBuffer);
}  // namespace
