// A frame of trigger tests: the trigger-box manager asking 300 active boxes
// about 3 watchers (the player's, a camera's and an enemy's masks, so each
// box is tested for the watchers of its type), beside a plain loop that asks
// the same boxes' ContainsPoint for the same watchers, with no callbacks.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/props/CTriggerBoxBase.h"
#include "kernel/crc.h"
#include "kernel/heap.h"

namespace {

constexpr int kBoxes = 300;
constexpr int kWatchers = 3;
constexpr uint32_t kMasks[kWatchers] = {0xE0000000u, 0x10000000u, 0x40000000u};

int gReports = 0;
void report(ETriggerState, EQMVTriggerType, CFWorldNode*, CFWorldNode*, CTriggerBoxBase*) { ++gReports; }

struct Scene {
  Scene() {
    bkInitCRCTable();
    bInitHeap(nullptr, 16u << 20);
    for (int b = 0; b < kBoxes; ++b) {
      CTriggerBoxBase* box = GAME_NEW CTriggerBoxBase();
      box->currentTransform = bkNew(0x100D) CFTransform(0u);
      box->currentTransform->position[0] = float(b % 20) * 10.0f;
      box->currentTransform->position[2] = float(b / 20) * 10.0f;
      for (int k = 0; k < 3; ++k) box->boxMin[k] = -4.0f, box->boxMax[k] = 4.0f;
      box->m_eTriggerType = b % 4;
      box->m_bActive = 1;
      boxes.push_back(box);
      manager.AddBox(box);
    }
    for (int w = 0; w < kWatchers; ++w) {
      nodes[w].currentTransform = bkNew(0x100D) CFTransform(0u);
      nodes[w].currentTransform->position[0] = 30.0f + 40.0f * float(w);
      nodes[w].currentTransform->position[2] = 50.0f;
      watchers[w].node = watchers[w].user = &nodes[w];
      watchers[w].callback = report;
      watchers[w].typeMask = kMasks[w];
      manager.AddWatcher(&watchers[w]);
    }
  }
  CTriggerBoxManager manager;
  std::vector<CTriggerBoxBase*> boxes;
  CFWorldNode nodes[kWatchers] = {CFWorldNode(FNODETYPE_NODE, 0), CFWorldNode(FNODETYPE_NODE, 0),
                                  CFWorldNode(FNODETYPE_NODE, 0)};
  TTriggerBoxWatcher watchers[kWatchers];
};

Scene& scene() {
  static Scene* s = new Scene();
  return *s;
}

void BM_TriggerBoxManager(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    s.manager.Update();
    benchmark::DoNotOptimize(gReports);
  }
  state.counters["reports/frame"] = benchmark::Counter(double(gReports), benchmark::Counter::kAvgIterations);
  gReports = 0;
}
BENCHMARK(BM_TriggerBoxManager);

// The peer: every box against every watcher of its type, straight through the box's point test.
void BM_PlainContainsPointLoop(benchmark::State& state) {
  Scene& s = scene();
  int inside = 0;
  for (auto _ : state) {
    for (int w = 0; w < kWatchers; ++w) {
      const float* p = s.nodes[w].currentTransform->position;
      float point[4] = {p[0], p[1], p[2], 1.0f};
      for (CTriggerBoxBase* box : s.boxes)
        if ((fTriggerTypeBit(box->m_eTriggerType) & kMasks[w]) && box->ContainsPoint(point)) ++inside;
    }
    benchmark::DoNotOptimize(inside);
  }
  state.counters["reports/frame"] = benchmark::Counter(double(inside), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainContainsPointLoop);

}  // namespace
