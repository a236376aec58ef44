// 500 foliage props swaying in a gust with 99 local wind sources each frame:
// through the props (one wind sample each and a shear of the actor's matrix),
// beside a plain reference that takes the same wind sample and lag per plant
// and then bends a 200-vertex mesh vertex by vertex.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "actor/actorinstance.h"
#include "display/gcDisplay.h"
#include "framework/CFActorResource.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/effects/CNoiseGenerator.h"
#include "game/effects/CPropFoliage.h"
#include "game/effects/CWindManager.h"
#include "game/entityclasses/props/CECScenery.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "kernel/resource.h"

namespace {

constexpr int kPlants = 500;
constexpr int kMeshVertices = 200;

struct FoliageField {
  FoliageField() {
    bInitHeap(nullptr, 16u << 20);
    bkInitCRCTable();
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    frSetEntityClassTable(&fGameEntityClassTable());
    frInitRuntimeEx(fGameEntityClassTable().count);
    bHoldRand = 1;
    CNoiseGenerator::Init();
    g_globalData.m_pxWindManager = &wind;
    instances.resize(kPlants);
    CFEntityClass* grass = frGetEntityClass(fGlobalEntityClasses[FENTCLASS_FOLIAGE]->nameCrc, 1);
    for (int i = 0; i < kPlants; ++i) {
      auto* p = static_cast<CPropFoliage*>(NodeFactory_CPropFoliage());
      p->CFWorldNode::entityClass = grass;
      const float at[3] = {float(i % 25) * 200.0f, 0.0f, float(i / 25) * 200.0f};
      p->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
      p->actorResource = bkNew(0x100D) CFActorResource(0u, "tuft", 0, 0);
      _TBActorInstance& in = instances[size_t(i)];
      for (int k = 0; k < 3; ++k) in.boxMin[k] = -20.0f, in.boxMax[k] = 20.0f;
      p->actorResource->instance = &in;
      plants.push_back(p);
    }
    // The reference's mesh: a tuft of 200 vertices up to 60 high.
    for (int v = 0; v < kMeshVertices; ++v) {
      const float a = float(v) * 0.7f;
      mesh.push_back({std::cos(a) * 10.0f, float(v % 20) * 3.0f, std::sin(a) * 10.0f});
    }
    bent.resize(size_t(kPlants) * kMeshVertices);
    sway.assign(size_t(kPlants) * 3, 0.0f);
  }
  /// The frame's gust and 99 characters running through the field.
  void gust(int frame) {
    wind.phase = float(frame) * 0.02f;
    wind.windX = 40.0f * std::cos(wind.phase);
    wind.windZ = 40.0f * std::sin(wind.phase);
    wind.sourceCount = 0;
    for (int s = 0; s < WIND_MAX_SOURCES; ++s) {
      const float at[3] = {float((s * 37 + frame) % 5000), 0.0f, float((s * 53) % 4000)};
      const float push[3] = {120.0f, 0.0f, 0.0f};
      wind.AddSource(at, push, 150.0f * 150.0f, s & 1 ? WINDSOURCE_DIRECTIONAL : WINDSOURCE_RADIAL);
    }
  }
  /// The plain way: per plant the same sample and lag, then every vertex moved by its height.
  void bendPerVertex() {
    for (int i = 0; i < kPlants; ++i) {
      const CFTransform* t = plants[size_t(i)]->currentTransform;
      float w[4];
      wind.GetWindForPosition(w, t->position, 0.0f);
      float* s = &sway[size_t(i) * 3];
      const float stiffness = 2.0f;
      for (int k = 0; k < 3; ++k) s[k] += (std::fmax(-1.0f, std::fmin(1.0f, w[k] / stiffness)) - s[k]) * 0.125f;
      Vertex* out = &bent[size_t(i) * kMeshVertices];
      for (int v = 0; v < kMeshVertices; ++v) {
        const Vertex& m = mesh[size_t(v)];
        out[v] = {t->position[0] + m.x + m.y * s[0], t->position[1] + m.y, t->position[2] + m.z + m.y * s[2]};
      }
    }
  }
  struct Vertex {
    float x, y, z;
  };
  CWindManager wind;
  std::vector<CPropFoliage*> plants;
  std::vector<_TBActorInstance> instances;
  std::vector<Vertex> mesh, bent;
  std::vector<float> sway;
};

FoliageField& field() {
  static FoliageField f;
  return f;
}

void BM_FoliageSwayByShear(benchmark::State& state) {
  FoliageField& f = field();
  int frame = 0;
  for (auto _ : state) {
    f.gust(frame++);
    for (CPropFoliage* p : f.plants) p->UserFunction3(nullptr);
    benchmark::DoNotOptimize(f.instances[0].worldMatrix[1][0]);
  }
}
BENCHMARK(BM_FoliageSwayByShear)->Unit(benchmark::kMicrosecond);

void BM_FoliageBentPerVertex(benchmark::State& state) {
  FoliageField& f = field();
  int frame = 0;
  for (auto _ : state) {
    f.gust(frame++);
    f.bendPerVertex();
    benchmark::DoNotOptimize(f.bent.back().x);
  }
}
BENCHMARK(BM_FoliageBentPerVertex)->Unit(benchmark::kMicrosecond);

}  // namespace
