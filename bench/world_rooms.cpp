// The rooms' visibility walk and the node visibility of a 20-room world of
// 1,000 nodes, one frame per iteration, beside the same world tested without
// rooms (CFWorldSector::TestVisibility over every node) as a naive reference
// of ours, not a peer.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/room_corridor.h"
#include "framework/CFCamera.h"
#include "framework/CFFrustum.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/TFVisibleList.h"

namespace {
constexpr int kRooms = 20;
constexpr int kNodesPerRoom = 50;

// The camera in room 0 looks along +z down the bending corridor, its nodes spread over each room.
struct RoomWorld : RoomCorridor {
  // The corridor bends ever more to one side: the openings hide the rooms past the seventh.
  RoomWorld() : RoomCorridor(kRooms, [](int i) { return 0.5f * float(i * i); }, 4.0f) {
    uint32_t x = 1;
    for (int r = 0; r < kRooms; ++r) {
      for (int n = 0; n < kNodesPerRoom; ++n) {
        x = x * 1664525u + 1013904223u;
        auto* node = bkNew(0x100D) CFWorldNodeAdvanced(FNODETYPE_PROP, 0);
        const float at[3] = {float(int(x % 40) - 20), float(int((x >> 8) % 30) - 15), 20.0f * r + float((x >> 16) % 20)};
        node->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
        node->boundingRadius = 0.5f;
        node->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
        node->pollingFlags |= FPOLL_MIDGROUND;
        addToRoom(node, r);
      }
    }
    sector->ValidatePollFlags();
    frustum.Setup(static_cast<CFCamera*>(nullptr));
    list = fCreateVisibleList(4 * kRooms * kNodesPerRoom);
    sectors = fCreateVisibleList(16);
  }
  ~RoomWorld() {
    fFreeVisibleList(list);
    fFreeVisibleList(sectors);
  }
  // One frame of the world with rooms: the per-frame marks cleared, the walk, the visible list.
  void frameWithRooms() {
    sector->sectorFlags &= ~FSECTOR_INVIEW;
    for (CFWorldNodeRoom* r : rooms) {
      r->roomFlags &= ~FROOM_SEENTHISFRAME;
      r->roomViewCount = 0;
    }
    for (CFWorldNodePortal* p : portals) p->portalFlags &= ~(FPORTAL_TESTEDTHISFRAME | FPORTAL_BEINGCROSSED);
    fEmptyVisibleList(sectors);
    fEmptyVisibleList(list);
    world->roomViewCount = 0;
    fResetRoomView(&world->roomViews[0]);
    rooms[0]->TestRoomVisibility(world->roomViews, &world->roomViewCount, sectors, &frustum);
    sector->AddVisibleNodesToList(list, &frustum, eye);
  }
  void frameWithoutRooms() {
    fEmptyVisibleList(list);
    sector->TestVisibility(list, &frustum, eye);
  }
  CFFrustum frustum;
  TFVisibleList* list;
  TFVisibleList* sectors;
  float eye[4] = {0, 0, 0, 1};
};

RoomWorld& roomWorld() {
  static RoomWorld w;
  return w;
}

void BM_RoomWalkAndVisibleList(benchmark::State& state) {
  RoomWorld& w = roomWorld();
  for (auto _ : state) {
    w.frameWithRooms();
    benchmark::DoNotOptimize(w.list->count);
  }
  state.counters["rooms_seen"] = w.world->roomViewCount;
  state.counters["listed"] = w.list->count;
}
BENCHMARK(BM_RoomWalkAndVisibleList);

void BM_EveryNodeTestedWithoutRooms(benchmark::State& state) {
  RoomWorld& w = roomWorld();
  for (auto _ : state) {
    w.frameWithoutRooms();
    benchmark::DoNotOptimize(w.list->count);
  }
  state.counters["listed"] = w.list->count;
}
BENCHMARK(BM_EveryNodeTestedWithoutRooms);
}  // namespace
