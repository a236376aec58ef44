// The player's platform query: the platform manager walking 200 active
// platforms for the one that carries a body standing on the last of them,
// record filled and weight applied, beside a plain loop over the same
// platforms' own contact tests that stops at the same one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/props/CPlatformManager.h"
#include "game/props/CPropPlatform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "simulation/body.h"

namespace {

constexpr int kPlatforms = 200;

struct Scene {
  Scene() {
    bkInitCRCTable();
    bInitHeap(nullptr, 16u << 20);
    bodies.resize(kPlatforms + 1);
    std::memset(bodies.data(), 0, bodies.size() * sizeof(_TBBody));
    for (int i = 0; i < kPlatforms; ++i) {
      CPropPlatform* p = GAME_NEW CPropPlatform();
      p->currentTransform = bkNew(0x100D) CFTransform(0u);
      p->currentTransform->position[0] = float(i % 20) * 1000.0f;
      p->currentTransform->position[2] = float(i / 20) * 1000.0f;
      p->body = &bodies[size_t(i)];
      p->m_fContactRadiusSq = 250.0f * 250.0f;
      p->m_fContactSide = 1.0f;
      p->SetActiveState(1, 0, 0, 0);  // no manager taken: listed by hand below
      manager.list.AddEntry(p, 1);
      platforms.push_back(p);
    }
    std::memset(&controller, 0, sizeof controller);
    rider = GAME_NEW CFWorldNodeSimulationObject();
    rider->character = &controller;
    _TBBody* body = &bodies[kPlatforms];
    body->owner = rider;
    std::memcpy(body->position, platforms.back()->currentTransform->position, sizeof body->position);
    controller.groundBody = platforms.back()->body;
    riderBody = body;
  }
  CPlatformManager manager;
  std::vector<CPropPlatform*> platforms;
  std::vector<_TBBody> bodies;
  TFSimObjectCharacter controller;
  CFWorldNodeSimulationObject* rider = nullptr;
  _TBBody* riderBody = nullptr;
};

Scene& scene() {
  static Scene* s = new Scene();
  return *s;
}

void BM_PlatformManagerContact(benchmark::State& state) {
  Scene& s = scene();
  int found = 0;
  for (auto _ : state) {
    CPlatformData data;
    found += s.manager.InContactWithPlatform(s.riderBody, nullptr, &data, 1, 1, 1);
    benchmark::DoNotOptimize(data);
  }
  state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlatformManagerContact);

// The peer: the same platforms in an array, each asked the same two questions until one answers.
void BM_PlainContactLoop(benchmark::State& state) {
  Scene& s = scene();
  int found = 0;
  for (auto _ : state) {
    CPropPlatform* carrier = nullptr;
    for (CPropPlatform* p : s.platforms) {
      if (p->m_uPlatformFlags & PLATFORM_NO_RIDERS) continue;
      if (p->RidesOnBody(s.riderBody) || p->CheckContactWithBody(s.riderBody, nullptr)) {
        carrier = p;
        break;
      }
    }
    found += carrier != nullptr;
    benchmark::DoNotOptimize(carrier);
  }
  state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainContactLoop);

}  // namespace
