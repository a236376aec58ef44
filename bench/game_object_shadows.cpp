// The ground rays and shadows of 500 game objects over a floor of some 10,000
// triangles: each frame every object casts its ray into the level before it
// is drawn, lays or moves its shadow decal there, and hands the hit on in its
// update. Beside it, the bare nearest-hit queries of the same rays straight to
// the floor's simulation.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "collision/collision_mesh.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropGameObject.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "simulation/body.h"
#include "simulation/simulation_query.h"
#include "bench/one_simulation_world.h"
#include "tools/cmes_writer.h"

namespace {
constexpr int kObjects = 500;
constexpr int kGrid = 72;        // 71 x 71 quads, two triangles each: 10,082 triangles
constexpr float kSpacing = 10.0f;  // a floor 710 units across
constexpr float kExtent = kSpacing * float(kGrid - 1);

float next(unsigned& s, float lo, float hi) {
  s = s * 1103515245u + 12345u;
  return lo + (hi - lo) * float((s >> 8) & 0xFFFF) / 65535.0f;
}

// A level of one sector holding one simulation, the floor's mesh body added to it, a shadow decal system, and
// the game objects scattered over the floor at heights their rays reach.
struct ShadowLevel {
  ShadowLevel() {
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    if (!base.build("shadows")) return;
    world = base.world;
    simulation = base.simulation;
    if (!addFloor()) return;
    world->state = FWORLDSTATE_RUNNING;
    decals = bkNew(0x100D) CFWorldNodeDecalSystem();
    TFDecalSystemLimits limits{6 * (kObjects + 20), kObjects + 20, 0, 6, 0, 0};  // a shadow for each
    decals->InitialiseFromStructure(&limits);
    world->m_pxShadowDecalSystem = decals;
    g_globalData.m_pxCurrentWorld = world;
    unsigned seed = 5;
    for (int i = 0; i < kObjects; ++i) {
      auto* p = GAME_NEW CPropGameObject();
      CFEntityClass* c = EntityClassFactory_GameObject();
      p->CFWorldNode::entityClass = c;
      fGameObjectSettings(c)->shadowKind = 1;
      const float at[3] = {next(seed, 5, kExtent - 5), next(seed, 20, 300), next(seed, 5, kExtent - 5)};
      p->currentTransform = bkNew(0x100D) CFTransform(at, 0);
      p->currentTransform->AddRef(FREF_STRONG);
      p->boundingRadius = 3.0f;
      p->PostLoadFixup(world, fFirstFixupPassNumber);
      p->PostLoadFixup(world, fLastFixupPassNumber);
      objects.push_back(p);
      const float reach = GAMEOBJECT_RAY_RAISE + fGameObjectSettings(c)->shadowRayLength;
      rays.push_back({at[0], at[1] + GAMEOBJECT_RAY_RAISE, at[2], 1.0f, 0.0f, -reach, 0.0f, 0.0f});
    }
    // The first query builds the simulation's collision space: done here, outside the timings.
    for (CPropGameObject* p : objects) {
      p->PreRender();
      p->Update();
    }
    ready = true;
  }

  bool addFloor() {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<uint32_t, 3>> triangles;
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j)
        positions.push_back({kSpacing * float(i), 4.0f * std::sin(0.3f * float(i)) * std::cos(0.2f * float(j)),
                             kSpacing * float(j)});
    for (int i = 0; i + 1 < kGrid; ++i)
      for (int j = 0; j + 1 < kGrid; ++j) {
        const uint32_t a = uint32_t(i * kGrid + j), b = a + 1, c = a + kGrid, d = c + 1;
        triangles.push_back({a, b, d});
        triangles.push_back({a, d, c});
      }
    meshBytes = tools::writeCollisionMesh(tools::cmesFromTriangles(1, positions, triangles));
    mesh = bDecodeCollisionMesh(meshBytes.data(), int(meshBytes.size()), 0);
    if (!mesh) return false;
    // The geometry centres the mesh on its centre of mass: the body stands there for the triangles to lie where
    // they were written.
    _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, mesh, 1, nullptr, 0);
    floor = g ? bcBodyCreate(nullptr, g, nullptr, mesh->centreOfMass, nullptr, BBODYFLAG_OWNSGEOMETRY, 0, nullptr)
              : nullptr;
    if (!floor) return false;
    bcSimulationAddBody(simulation, floor, nullptr, nullptr);
    return true;
  }

  CGameMode_World* world = nullptr;
  _TBSimulation* simulation = nullptr;
  _TBCollisionMesh* mesh = nullptr;
  _TBBody* floor = nullptr;
  CFWorldNodeDecalSystem* decals = nullptr;
  OneSimulationWorld base;
  std::vector<uint8_t> meshBytes;
  std::vector<CPropGameObject*> objects;
  std::vector<std::array<float, 8>> rays;  // start (4), sweep (4)
  bool ready = false;
};

ShadowLevel& level() {
  static const int heap = bInitHeap(nullptr, 23u << 20);
  static ShadowLevel l;
  benchmark::DoNotOptimize(heap);
  return l;
}

void BM_GameObjectShadows(benchmark::State& state) {
  ShadowLevel& l = level();
  if (!l.ready) {
    state.SkipWithError("the level did not build");
    return;
  }
  int64_t grounded = 0;
  for (auto _ : state) {
    for (CPropGameObject* p : l.objects) {
      p->PreRender();
      p->Update();
      grounded += p->shadowDecal != nullptr;
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
  state.counters["shadowed"] = double(grounded) / double(state.iterations() * kObjects);
}

void BM_BareRays(benchmark::State& state) {
  ShadowLevel& l = level();
  if (!l.ready) {
    state.SkipWithError("the level did not build");
    return;
  }
  int64_t hits = 0;
  _TBCollision hit[1];
  for (auto _ : state) {
    for (const std::array<float, 8>& r : l.rays) {
      float start[4] = {r[0], r[1], r[2], r[3]}, sweep[4] = {r[4], r[5], r[6], r[7]};
      TBSimRayTestParams params;
      bcSimRayTestParamsReset(&params);
      params.flags = BSIMRAY_NEAREST | 0x47;
      params.results = hit;
      hits += bcSimulationCheckRayCollisions(l.simulation, start, sweep, &params, nullptr, nullptr) > 0;
      benchmark::DoNotOptimize(hit);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
  state.counters["shadowed"] = double(hits) / double(state.iterations() * kObjects);
}

}  // namespace

BENCHMARK(BM_GameObjectShadows);
BENCHMARK(BM_BareRays);
