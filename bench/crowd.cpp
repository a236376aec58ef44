// One frame of the fleeing crowd: 1,000 figures in 50 crowds of 20 that idle
// and stroll between their 50 spawners, 20 threats in the table (far above
// the town, so every range test is made and none is met): the manager's
// update, each spawner's update and post-update, which fill the render lists
// from the block pool. Beside it a plain reference doing the same danger
// tests, safe-waypoint searches, steps, sway and render matrices over flat
// arrays. Goal: at most 2x the reference and under 2 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "game/enemies/FleeingCrowdBlocks.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "kernel/crc.h"
#include "kernel/maths/angle.h"
#include "kernel/random.h"

namespace {

// 50 spawners of 20 figures make the 1,000 matrices a frame writes. The counts also size the
// reference's arrays, so both sides grow together when one is changed.
constexpr int kSpawners = 50;
constexpr int kFigures = 20;
constexpr int kThreats = 20;
constexpr float kSpacing = 3000.0f;

// Ten spawners to a row. The division in spawnerZ is on integers, before the cast, so it yields
// whole rows: spawner 37 stands at x = 7 * 3000 = 21000, z = 3 * 3000 = 9000.
float spawnerX(int i) { return float(i % 10) * kSpacing; }
float spawnerZ(int i) { return float(i / 10) * kSpacing; }

// Builds the world, the manager and the spawners by hand, without a level file, and takes them
// down again. The constructor does all the set-up, so frame() holds nothing but the per-frame
// work.
struct Town {
  CGameMode_World* game = nullptr;
  CFleeingCrowdManager* manager = nullptr;
  std::vector<CFleeingCrowdWaypoint*> spawners;
  Town() {
    // The same step in two units, seconds and sixtieths of a second; they have to be changed
    // together.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    // A fixed seed, set before anything is built, so that runs start from the same random
    // sequence.
    bHoldRand = 1;
    game = GAME_NEW CGameMode_World();
    g_globalData.m_pxCurrentWorld = game;
    manager = GAME_NEW CFleeingCrowdManager();
    manager->classNameCrc = bkConstStringCRC("CFleeingCrowdManager");
    game->m_pxFleeingCrowdManager = manager;
    for (int i = 0; i < kSpawners; ++i) {
      auto* w = GAME_NEW CFleeingCrowdWaypoint();
      // One class block per spawner, so the destructor has one to destroy for each of them.
      w->CFWorldNode::entityClass = fCreateEntityClass(&fFleeingCrowdWaypointDescriptor);
      TECFleeingCrowdWaypointParameters* p = fFleeingCrowdWaypointSettings(w->CFWorldNode::entityClass);
      p->crowdSize = kFigures;
      p->initialState = FLEEINGCROWD_WALK;
      auto* t = GAME_NEW CFTransform(0u);
      const float at[4] = {spawnerX(i), 0.0f, spawnerZ(i), 1.0f};
      std::memcpy(t->position, at, sizeof at);
      w->currentTransform = t;
      // The fixup passes run in order, first then last, with the parameters and the transform
      // already in place, and Load follows them.
      w->PostLoadFixup(game, fFirstFixupPassNumber);
      w->PostLoadFixup(game, fLastFixupPassNumber);
      w->Load(nullptr);
      spawners.push_back(w);
    }
    // At a height of 100,000 the squared distance to a spawner on the ground is at least 1e10, far
    // over any range used here.
    for (int i = 0; i < kThreats; ++i) {
      const float at[4] = {float(i) * 500.0f, 100000.0f, 0.0f, 1.0f};
      manager->AddThreat(at, -1.0f, 40000.0f);
    }
  }
  ~Town() {
    for (CFleeingCrowdWaypoint* w : spawners) {
      w->Unload();
      CFEntityClass* c = w->CFWorldNode::entityClass;
      // The block is taken off the node before the delete and destroyed after it, so the node's
      // destructor finds no class to touch and the block goes exactly once.
      w->CFWorldNode::entityClass = nullptr;
      delete w;
      fDestroyEntityClass(c);
    }
    // The records are released while manager and world both still stand. The world's pointer is
    // then cleared before the manager goes, so the world is not left with a dangling one.
    manager->ReleaseRenderRecords();
    game->m_pxFleeingCrowdManager = nullptr;
    delete manager;
    g_globalData.m_pxCurrentWorld = nullptr;
    game->Release();
  }
  // The manager goes first, and all spawners finish Update before the first PostUpdate, so no
  // spawner fills the render lists while another has yet to move.
  void frame() {
    manager->Update();
    for (CFleeingCrowdWaypoint* w : spawners) w->Update();
    for (CFleeingCrowdWaypoint* w : spawners) w->PostUpdate();
  }
};

void BM_CrowdFrame(benchmark::State& state) {
  Town town;
  for (auto _ : state) {
    town.frame();
    benchmark::DoNotOptimize(town.manager->renderLists);
  }
  // Counted in figures, 1,000 an iteration, so the reported rate compares directly with the
  // reference's.
  state.SetItemsProcessed(state.iterations() * kSpawners * kFigures);
}
BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMicrosecond);

// The same work over flat arrays.
struct FlatTown {
  float spawner[kSpawners][3];
  int mode[kSpawners];
  // The index of the spawner walked to, or -1 for none. All start at -1 in walk mode, so the first
  // frame turns every crowd idle.
  int target[kSpawners];
  float time[kSpawners] = {};
  float offset[kSpawners][kFigures][3];
  float sway[kSpawners][kFigures][3];
  float matrices[kSpawners * kFigures][16];
  float threat[kThreats][4];  // x, y, z, extra range
  FlatTown() {
    bHoldRand = 1;
    for (int i = 0; i < kSpawners; ++i) {
      spawner[i][0] = spawnerX(i);
      spawner[i][1] = 0.0f;
      spawner[i][2] = spawnerZ(i);
      mode[i] = FLEEINGCROWD_WALK;
      target[i] = -1;
      for (int f = 0; f < kFigures; ++f) {
        // Distance and bearing are drawn separately: a draw of 16384 gives a distance of about
        // 200. An even spread of distances packs the figures more densely near the middle than an
        // even spread over the disc would.
        const float r = 400.0f * float(bkRandomDraw()) / 32767.0f;
        const float a = 6.2831855f * float(bkRandomDraw()) / 32767.0f;
        offset[i][f][0] = r * std::sin(a);
        offset[i][f][1] = 0.0f;
        offset[i][f][2] = r * std::cos(a);
        // A third draw per figure, thrown away. Dropping it would shift all later draws, among
        // them those that decide when a crowd starts to walk.
        bkRandomDraw();
      }
    }
    for (int i = 0; i < kThreats; ++i) {
      threat[i][0] = float(i) * 500.0f;
      threat[i][1] = 100000.0f;
      threat[i][2] = 0.0f;
      threat[i][3] = 40000.0f;
    }
  }
  static float d2(const float* a, const float* b) {
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return x * x + y * y + z * z;
  }
  // Compares squares, so no root is needed. The extra range is added to the squared radius: 900 *
  // 900 + 40000 = 850000.
  bool reached(const float* p, float r) const {
    for (const auto& t : threat)
      if (d2(t, p) < r * r + t[3]) return true;
    return false;
  }
  // Returns the index of a waypoint clear of threats, or -1. tv is the smallest squared threat
  // distance less that threat's extra range; a waypoint with tv within r * r is passed over.
  int search(const float* p, float r, int exclude) const {
    int choice = -1;
    float choiceD = 0.0f, choiceT = 0.0f;
    for (int w = kSpawners - 1; w >= 0; --w) {  // newest first
      if (w == exclude) continue;
      const float d = d2(p, spawner[w]);
      float tv = -1.0f;
      for (int k = 0; k < kThreats; ++k) {
        const float v = d2(spawner[w], threat[k]) - threat[k][3];
        if (k == 0 || v < tv) tv = v;
      }
      if (tv != -1.0f && tv <= r * r) continue;
      // The first clear waypoint is taken as it is. A later one replaces it only when it is both
      // nearer to p and has the smaller tv; being nearer alone is not enough.
      if (choice < 0 || (d < choiceD && tv < choiceT)) {
        choice = w;
        choiceD = d;
        choiceT = tv;
      }
    }
    return choice;
  }
  void frame() {
    const float dt = 1.0f / 60.0f;
    int out = 0;
    for (int i = 0; i < kSpawners; ++i) {
      time[i] += dt;
      const float r = 900.0f;
      if (reached(spawner[i], r)) {
        mode[i] = FLEEINGCROWD_FLEE;
        target[i] = search(spawner[i], r, -1);
      }
      bool walk = mode[i] == FLEEINGCROWD_WALK;
      // Passes for draws below 640, roughly one frame in fifty if draws run up to 32767. The
      // search then excludes the last target, so the crowd doesn't pick the same waypoint twice
      // running.
      if (mode[i] == FLEEINGCROWD_IDLE && bkRandomDraw() / 64 < 10) {
        mode[i] = FLEEINGCROWD_WALK;
        target[i] = search(spawner[i], r, target[i]);
        walk = true;
      }
      if (walk) {
        if (target[i] < 0) {
          mode[i] = FLEEINGCROWD_IDLE;
        } else {
          const float* to = spawner[target[i]];
          float d[3] = {to[0] - spawner[i][0], to[1] - spawner[i][1], to[2] - spawner[i][2]};
          const float gap = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
          const float step = 200.0f * dt;
          // A step is 200 / 60, about 3.33 units. Testing it against the gap first also keeps a
          // gap of 0, when a crowd has picked its own spot, away from the division below.
          if (step >= gap) {
            mode[i] = FLEEINGCROWD_IDLE;
          } else {
            for (int k = 0; k < 3; ++k) spawner[i][k] += d[k] * (step / gap);
          }
        }
      }
      // Read after the step, so a crowd that has just arrived stops bobbing in the same frame.
      // Walking gives a rate of 60.
      const float rate = 120.0f * (mode[i] == FLEEINGCROWD_WALK ? 0.5f : 0.0f);
      for (int f = 0; f < kFigures; ++f) {
        // The wrap is at ten whole turns, so the phase stays small without a jump in the sway.
        // Adding f sets neighbouring figures one radian apart.
        sway[i][f][0] = 100.0f * bmVanillaSinApprox(std::fmod(float(f) + 2.0f * time[i], 62.831856f));
        sway[i][f][1] = rate > 0.0f ? std::fabs(150.0f * bmVanillaSinApprox(std::fmod(float(f) + time[i] * rate,
                                                                                         62.831856f)))
                                    : 0.0f;
        sway[i][f][2] = 100.0f * bmVanillaCosApprox(std::fmod(float(f) + 2.0f * time[i], 62.831856f));
      }
      for (int f = 0; f < kFigures; ++f) {
        float* m = matrices[out++];
        static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(m, identity, sizeof identity);
        // Elements 12 to 14 hold the translation; the rest stays identity.
        for (int k = 0; k < 3; ++k) m[12 + k] = spawner[i][k] + offset[i][f][k] + sway[i][f][k];
      }
    }
  }
};

void BM_CrowdFrameFlatReference(benchmark::State& state) {
  // On the heap, as the arrays come to nearly 90 KB.
  auto town = std::make_unique<FlatTown>();
  for (auto _ : state) {
    town->frame();
    benchmark::DoNotOptimize(town->matrices);
  }
  state.SetItemsProcessed(state.iterations() * kSpawners * kFigures);
}
BENCHMARK(BM_CrowdFrameFlatReference)->Unit(benchmark::kMicrosecond);

}  // namespace
