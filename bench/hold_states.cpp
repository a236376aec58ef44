// Hold states: "SetHoldStates" holding and releasing every group over 2,000
// props in 20 visible sectors (the run word worked out, stored, and each prop
// of each sector's ring told), beside a plain loop calling PrepareForHoldState
// on the same props from an array, and a walk of the same rings that tells
// every prop untested; in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropBase.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldSector.h"

namespace {
constexpr int kSectors = 20;
constexpr int kPropsPerSector = 100;

// A prop whose hold is a counter, so that what is measured is the reaching of it.
struct Prop : CPropBase {
  void PrepareForHoldState(unsigned int held) override { told += held >> 28; }
  unsigned int told = 0;
};

struct State {
  State() {
    bkInitCRCTable();
    bInitHeap(nullptr, 20u << 20);
    fInitGameWorldRuntime(false);
    gInitProps();
    level = bkNew(0x100D) CGameMode_World();
    g_globalData.m_pxCurrentWorld = level;
    propClass = fCreateEntityClass(&fPropBaseDescriptor);
    for (int s = 0; s < kSectors; ++s) {
      char name[16];
      std::snprintf(name, sizeof name, "Sector%d", s);
      CFWorldSector* sector = bkNew(0x100D) CFWorldSector(name, nullptr, level);
      sector->sectorFlags |= FSECTOR_VISIBLE | FSECTOR_ENABLED;
      sectors.push_back(sector);
      for (int i = 0; i < kPropsPerSector; ++i) {
        auto* p = bkNew(0x100D) Prop();
        static_cast<CFWorldNode*>(p)->entityClass = propClass;
        p->classNameCrc = fPropBaseDescriptor.nodeClassCrc;
        sector->AttachSiblingNode(p, nullptr);
        props.push_back(p);
      }
      sector->ValidatePollFlags();
    }
    level->sectorTable = sectors.data();
    level->sectorCount = kSectors;
  }
  CGameMode_World* level = nullptr;
  CFEntityClass* propClass = nullptr;
  std::vector<CFWorldSector*> sectors;
  std::vector<CPropBase*> props;
};

State& state() {
  static State s;
  return s;
}

void setHoldStates(benchmark::State& bench) {
  State& s = state();
  CFSetHoldStates hold, release;
  hold.parameters = {1, 0, 1, 1};
  release.parameters = {2, 0, 2, 2};
  for (auto _ : bench) {
    SetHoldStates(&hold);
    SetHoldStates(&release);
    benchmark::DoNotOptimize(s.level->m_unActiveMask);
  }
  bench.SetItemsProcessed(bench.iterations() * 2 * int64_t(s.props.size()));
}
BENCHMARK(setHoldStates);

void plainLoop(benchmark::State& bench) {
  State& s = state();
  for (auto _ : bench) {
    for (unsigned int held : {0xD0000000u, 0x00000000u})
      for (CPropBase* p : s.props) p->PrepareForHoldState(held);
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * 2 * int64_t(s.props.size()));
}
BENCHMARK(plainLoop);

// The same props reached as the verb reaches them, through each sector's ring, but untested: what is left of
// the verb's time above this is its own (the word, the kind test of each node).
void plainRingWalk(benchmark::State& bench) {
  State& s = state();
  for (auto _ : bench) {
    for (unsigned int held : {0xD0000000u, 0x00000000u})
      for (CFWorldSector* sector : s.sectors) {
        CFWorldNode* head = sector->typeRings[FNODETYPE_SIMULATIONOBJECT];
        CFWorldNode* node = head;
        do {
          CFWorldNode* next = node->nextOfType;
          static_cast<CPropBase*>(node)->PrepareForHoldState(held);
          node = next;
        } while (node != head);
      }
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * 2 * int64_t(s.props.size()));
}
BENCHMARK(plainRingWalk);
}  // namespace
