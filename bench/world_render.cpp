// One frame of the world's drawing: TestVisibility (the room walk and the
// visible list) and RenderNodes of 1,000 visible nodes in 20 rooms with 24
// render callbacks between their layers; and the visible list's stable merge
// sort beside std::stable_sort of the same entries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/room_corridor.h"
#include "framework/CFCamera.h"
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
// Builds one long-lived corridor world and draws it frame after frame, then times two sorts on
// equal input. The frame benchmark gets its world from drawnWorld, and frame() fills the visible
// list before drawing from it. Draw and callback counts go to two globals, which the benchmark
// resets before its loop. The two sort benchmarks share nothing with that world: each takes its
// entries from unsortedEntries, whose fixed seed gives both the same data.
constexpr int kRooms = 20;
constexpr int kNodesPerRoom = 50;
constexpr int kCallbacks = 24;

class CountedNode : public CFWorldNodeAdvanced {
 public:
  CountedNode() : CFWorldNodeAdvanced(FNODETYPE_PROP, 0) {}
  // Only counts, so the measured time is that of reaching the node and not of any drawing work.
  void Render_Midground(TFRoomViewInfo*) override { ++drawn; }
  static int drawn;
};
int CountedNode::drawn = 0;

int gCallbacksRun = 0;
void countCallback(CFMode_World*, void*) { ++gCallbacksRun; }

// Rooms one behind the other along +z, each joined to the next by an opening straight ahead, so that the
// camera in room 0 sees every room and every node (all within the openings).
struct DrawnWorld : RoomCorridor {
  DrawnWorld() : RoomCorridor(kRooms, [](int) { return 0.0f; }, 40.0f) {
    uint32_t x = 1;
    for (int r = 0; r < kRooms; ++r) {
      for (int n = 0; n < kNodesPerRoom; ++n) {
        // A fixed seed makes the same world on each run. The first step gives x = 1015568748,
        // which puts the first node at (-1, -1, 16) in layer 12.
        x = x * 1664525u + 1013904223u;
        auto* node = bkNew(0x100D) CountedNode();
        const float at[3] = {float(int(x % 3) - 1), float(int((x >> 8) % 3) - 1), 20.0f * r + 4.0f + float((x >> 16) % 14)};
        node->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
        node->boundingRadius = 0.25f;
        node->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
        node->pollingFlags |= FPOLL_MIDGROUND;
        node->drawLayers[FRENDERPASS_MIDGROUND] = static_cast<int8_t>(int((x >> 24) % 32) - 16);
        addToRoom(node, r);
      }
    }
    sector->ValidatePollFlags();
    // Callback layers run from -12 to 11, inside the nodes' range of -16 to 15. Every third one (8
    // of 24) is registered as after its layer, the other 16 as before.
    for (int i = 0; i < kCallbacks; ++i)
      world->AddRenderCallback(static_cast<char>(i - 12), countCallback, nullptr,
                               static_cast<char>(i % 3 == 0 ? FRENDERCALLBACK_AFTER : FRENDERCALLBACK_BEFORE), 0);
    world->visibleList = fCreateVisibleList(FWORLD_VISIBLELISTSIZE);
    world->inViewSectorList = fCreateVisibleList(FWORLD_INVIEWSECTORS);
    camera = bkNew(0x100D) CFCamera();
    world->currentSector = sector;
    world->currentRoom = rooms[0];
  }
  ~DrawnWorld() {
    // The global is cleared first so that it does not go on pointing at a camera this world has
    // let go.
    fCurrentCamera = nullptr;
    camera->Release();
  }
  void frame() {
    fCurrentCamera = camera;
    world->TestVisibility();
    world->RenderNodes();
  }
  CFCamera* camera;
};

DrawnWorld& drawnWorld() {
  static DrawnWorld w;
  return w;
}

void BM_TestVisibilityAndRenderNodes(benchmark::State& state) {
  DrawnWorld& w = drawnWorld();
  // The library may run this function several times with different iteration counts, while the
  // world and the globals live on. Without the reset, callbacks_per_frame would divide the calls
  // of several runs by the iterations of one.
  CountedNode::drawn = gCallbacksRun = 0;
  for (auto _ : state) {
    w.frame();
    benchmark::DoNotOptimize(CountedNode::drawn);
  }
  state.counters["rooms_seen"] = w.world->roomViewCount;
  state.counters["drawn"] = w.world->visibleList->count;
  state.counters["callbacks_per_frame"] = double(gCallbacksRun) / double(state.iterations());
}
BENCHMARK(BM_TestVisibilityAndRenderNodes);

// The entries of one frame's visible list, in gathering order.
std::vector<TFVisibleListElement> unsortedEntries() {
  std::vector<TFVisibleListElement> out;
  uint32_t x = 7;
  for (int i = 0; i < kRooms * kNodesPerRoom; ++i) {
    x = x * 1664525u + 1013904223u;
    // Keys run from -5000 to 4999 and layers from -16 to 15. The first entry, from x = 1025555898,
    // has key 898 and layer 2.
    out.push_back(TFVisibleListElement{float(x % 10000) - 5000.0f, int32_t((x >> 20) % 32) - 16, nullptr, 0, 1});
  }
  return out;
}

void BM_VisibleListMergeSort(benchmark::State& state) {
  const std::vector<TFVisibleListElement> entries = unsortedEntries();
  TFVisibleList* list = fCreateVisibleList(int(entries.size()));
  for (auto _ : state) {
    // Restores the unsorted order before each sort, or later iterations would sort a sorted list.
    // The copy is timed here and in the std::stable_sort benchmark alike.
    std::memcpy(list->elements, entries.data(), sizeof(TFVisibleListElement) * entries.size());
    list->count = int(entries.size());
    fSortVisibleList(list);
    benchmark::DoNotOptimize(list->elements[0].key);
  }
  fFreeVisibleList(list);
}
BENCHMARK(BM_VisibleListMergeSort);

void BM_StdStableSortOfTheSameEntries(benchmark::State& state) {
  const std::vector<TFVisibleListElement> entries = unsortedEntries();
  std::vector<TFVisibleListElement> work(entries.size());
  for (auto _ : state) {
    std::memcpy(work.data(), entries.data(), sizeof(TFVisibleListElement) * entries.size());
    // Lower layers come first, then lower keys within a layer; entries equal in both keep their
    // gathering order.
    std::stable_sort(work.begin(), work.end(), [](const TFVisibleListElement& a, const TFVisibleListElement& b) {
      return a.layer < b.layer || (a.layer == b.layer && a.key < b.key);
    });
    benchmark::DoNotOptimize(work[0].key);
  }
}
BENCHMARK(BM_StdStableSortOfTheSameEntries);
}  // namespace
