// One world frame (update, condition, post-update and end-of-update phases)
// of 2,000 nodes with 200 conditions in 40 sectors, 10 of them disabled and
// most nodes not asking for an update, beside a naive reference of ours that
// visits every node of every sector in each phase.
#include <benchmark/benchmark.h>

#include <vector>

#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldSector.h"

namespace {
constexpr int kSectors = 40;
constexpr int kDisabled = 10;
constexpr int kNodesPerSector = 45;
constexpr int kConditionsPerSector = 5;

struct FrameWorld {
  FrameWorld() {
    bkInitCRCTable();
    world = bkNew(0x100D) CFMode_World();
    for (int s = 0; s < kSectors; ++s) {
      CFWorldSector* sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
      sector->sectorFlags |= FSECTOR_VISIBLE | (s < kSectors - kDisabled ? FSECTOR_ENABLED : 0u);
      sectors.push_back(sector);
      for (int n = 0; n < kNodesPerSector; ++n) {
        auto* node = bkNew(0x100D) CFWorldNodeAdvanced(FNODETYPE_PROP, 0);
        node->nodeFlags |= FNODE_ENABLED | FNODE_STATIC;
        // One node in fifteen asks for an update.
        node->pollingFlags = (n % 15 == 0) ? FPOLL_UPDATE : 0u;
        sector->AttachSiblingNode(node, nullptr);
      }
      for (int c = 0; c < kConditionsPerSector; ++c) {
        auto* condition = bkNew(0x100D) CFWorldNodeCondition(0);
        condition->nodeFlags |= FNODE_ENABLED;
        condition->pollingFlags = FPOLL_CONDITION;
        condition->evaluationPass = 1;
        sector->AttachSiblingNode(condition, nullptr);
      }
    }
    world->sectorTable = sectors.data();
    world->sectorCount = kSectors;
    world->state = FWORLDSTATE_RUNNING;
  }
  ~FrameWorld() {
    for (CFWorldSector* s : sectors) {
      while (s->topLevelRing) s->topLevelRing->Delete();
      s->Release();
    }
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    world->Release();
  }
  // Every node of every enabled sector, in each phase, its own flags deciding.
  void naiveFrame() {
    for (int phase = 0; phase < 4; ++phase) {
      for (CFWorldSector* s : sectors) {
        if (!(s->sectorFlags & FSECTOR_ENABLED)) continue;
        for (int t = 0; t < FNODE_NUMTYPES; ++t) {
          CFWorldNode* head = s->typeRings[t];
          if (!head) continue;
          CFWorldNode* n = head;
          do {
            CFWorldNode* next = n->nextOfType;
            if (phase == 0 && (n->pollingFlags & FPOLL_UPDATE) && s->PassesUpdateRestrictions(n)) n->Update();
            if (phase == 1 && t == FNODETYPE_CONDITION && (n->pollingFlags & FPOLL_CONDITION))
              static_cast<CFWorldNodeCondition*>(n)->Eval();
            if (phase == 2 && t < FNODE_NUMADVANCEDTYPES && (n->pollingFlags & FPOLL_POSTUPDATE))
              static_cast<CFWorldNodeAdvanced*>(n)->PostUpdate();
            if (phase == 3 && t < FNODE_NUMADVANCEDTYPES && !(n->nodeFlags & FNODE_STATIC))
              static_cast<CFWorldNodeAdvanced*>(n)->fDoEndUpdate();
            n = next;
          } while (n != head);
        }
      }
    }
  }
  CFMode_World* world;
  std::vector<CFWorldSector*> sectors;
};

FrameWorld& frameWorld() {
  static FrameWorld w;
  return w;
}

void BM_WorldFrame(benchmark::State& state) {
  FrameWorld& w = frameWorld();
  for (auto _ : state) w.world->Update();
}
BENCHMARK(BM_WorldFrame);

void BM_NaiveFrameVisitingEveryNode(benchmark::State& state) {
  FrameWorld& w = frameWorld();
  for (auto _ : state) w.naiveFrame();
}
BENCHMARK(BM_NaiveFrameVisitingEveryNode);
}  // namespace
