// 500 foliage props swaying in a gust with 99 local wind sources each frame:
// through the props (one wind sample each and a shear of the actor's matrix),
// beside a plain reference that takes the same wind sample and lag per plant
// and then bends a 200-vertex mesh vertex by vertex.
//   --dump=FILE writes the bits of every plant's two matrices, visibility and
//   sway over 400 frames, for the benchmark's field and for a field of turned,
//   scaled, moving and still plants under an orbiting camera, to compare two
//   builds byte for byte.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "actor/actorinstance.h"
#include "display/gcDisplay.h"
#include "display/view.h"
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

// The same with the camera turning a little every frame, as it mostly does in play: nothing a plant keeps of the
// view holds from one frame to the next.
void BM_FoliageSwayByShearTurningCamera(benchmark::State& state) {
  FoliageField& f = field();
  int frame = 0;
  for (auto _ : state) {
    const float turn = float(frame % 64) * 0.001f;
    const float eye[3] = {2500.0f, 150.0f, -600.0f}, target[3] = {2500.0f + 2000.0f * turn, 0.0f, 2000.0f};
    bdSetViewLookAt(eye, target, 0.0f);
    f.gust(frame++);
    for (CPropFoliage* p : f.plants) p->UserFunction3(nullptr);
    benchmark::DoNotOptimize(f.instances[0].worldMatrix[1][0]);
  }
  bdSetViewIdentity();
}
BENCHMARK(BM_FoliageSwayByShearTurningCamera)->Unit(benchmark::kMicrosecond);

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

constexpr int kDumpFrames = 400;
constexpr int kOddPlants = 300;

void write(std::FILE* out, const void* data, size_t size) { std::fwrite(data, 1, size, out); }

int seen[2][3];  // each field's plants by visibility, over the frames

void writePlant(std::FILE* out, const CPropFoliage* p, int fieldIndex) {
  const _TBActorInstance* in = p->actorResource->instance;
  seen[fieldIndex][in->visibility < 3 ? in->visibility : 0]++;
  write(out, in->worldMatrix, sizeof in->worldMatrix);
  write(out, in->unscaledWorldMatrix, sizeof in->unscaledWorldMatrix);
  write(out, &in->visibility, sizeof in->visibility);
  write(out, &in->flags, sizeof in->flags);
  write(out, p->sway, sizeof p->sway);
}

/// A small generator of its own, so the dump does not depend on the library's.
struct Draws {
  uint32_t state = 12345u;
  float share() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / 16777216.0f;
  }
};

int dump(const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return 1;
  FoliageField& f = field();
  // The benchmark's field, frame by frame.
  for (int frame = 0; frame < kDumpFrames; ++frame) {
    f.gust(frame);
    for (CPropFoliage* p : f.plants) p->UserFunction3(nullptr);
    for (const CPropFoliage* p : f.plants) writePlant(out, p, 0);
  }
  // Turned, scaled, moving and still plants of several kinds of transform, some without an unscaled matrix.
  Draws draws;
  std::vector<_TBActorInstance> instances(kOddPlants);
  std::vector<CPropFoliage*> plants;
  CFEntityClass* grass = f.plants[0]->CFWorldNode::entityClass;
  for (int i = 0; i < kOddPlants; ++i) {
    auto* p = static_cast<CPropFoliage*>(NodeFactory_CPropFoliage());
    p->CFWorldNode::entityClass = grass;
    const float at[3] = {draws.share() * 3000.0f - 500.0f, draws.share() * 40.0f - 20.0f,
                         draws.share() * 3000.0f - 500.0f};
    static const uint32_t kinds[] = {0u, FTRANSFORM_HAS_ROTATION, FTRANSFORM_HAS_ROTATION | FTRANSFORM_HAS_SCALE,
                                     FTRANSFORM_HAS_SCALE, FTRANSFORM_HAS_ROTATION | FTRANSFORM_MOVING,
                                     FTRANSFORM_MOVING};
    auto* t = bkNew(0x100D) CFTransform(at, kinds[i % 6]);
    float q[4] = {draws.share() - 0.5f, draws.share() - 0.5f, draws.share() - 0.5f, draws.share() - 0.5f};
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int k = 0; k < 4; ++k) t->rotation[k] = q[k] / n;
    for (int k = 0; k < 3; ++k) t->scale[k] = 0.5f + 2.0f * draws.share();
    p->currentTransform = t;
    p->actorResource = bkNew(0x100D) CFActorResource(0u, "tuft", 0, 0);
    _TBActorInstance& in = instances[size_t(i)];
    in.flags = (i % 7 == 3) ? uint16_t(BACTORINST_NOSCALE) : uint16_t(0);
    for (int k = 0; k < 3; ++k) in.boxMin[k] = -5.0f - 60.0f * draws.share(), in.boxMax[k] = 5.0f + 60.0f * draws.share();
    p->actorResource->instance = &in;
    plants.push_back(p);
  }
  TECFoliageParameters* settings = fFoliageSettings(grass);
  const float stiffnesses[] = {2.0f, 0.25f, 0.2f, 7.5f, 1.0f};
  for (int frame = 0; frame < kDumpFrames; ++frame) {
    const float turn = float(frame) * 0.03f;
    const float eye[3] = {1000.0f + 1800.0f * std::cos(turn), 150.0f, 1000.0f + 1800.0f * std::sin(turn)};
    const float target[3] = {1000.0f + 300.0f * std::sin(turn * 3.0f), 0.0f, 1000.0f};
    bdSetViewLookAt(eye, target, 0.0f);
    settings->foliageStiffness = stiffnesses[frame / 20 % 5];
    f.wind.phase = float(frame) * 0.02f;
    f.wind.windX = 30.0f * std::cos(f.wind.phase * 1.7f);
    f.wind.windZ = 30.0f * std::sin(f.wind.phase);
    // Every third frame keeps the last frame's sources; the others draw new ones, near and far, wide and narrow,
    // some exactly on a plant.
    if (frame % 3 != 2) {
      f.wind.sourceCount = 0;
      const int count = frame % 11 == 5 ? 40 : WIND_MAX_SOURCES + 3;
      for (int s = 0; s < count; ++s) {
        float at[3] = {draws.share() * 3400.0f - 700.0f, draws.share() * 100.0f - 50.0f, draws.share() * 3400.0f - 700.0f};
        if (s % 13 == 4) std::memcpy(at, plants[size_t(s * 7 % kOddPlants)]->currentTransform->position, sizeof at);
        if (s % 29 == 8) at[0] = 2.0e6f;
        const float push[3] = {draws.share() * 200.0f - 100.0f, draws.share() * 50.0f, draws.share() * 200.0f - 100.0f};
        const float reach = s % 17 == 1 ? 1500.0f : s % 19 == 2 ? 0.0f : 20.0f + 300.0f * draws.share();
        f.wind.AddSource(at, push, reach * reach, s % 3 ? WINDSOURCE_DIRECTIONAL : WINDSOURCE_RADIAL);
      }
    }
    for (int i = 0; i < kOddPlants; ++i) {
      CPropFoliage* p = plants[size_t(i)];
      CFTransform* t = p->currentTransform;
      if (t->flags & FTRANSFORM_MOVING) {
        for (int k = 0; k < 3; ++k) p->motion[k] = 20.0f * std::sin(float(frame * (k + 1) + i) * 0.05f);
        for (int k = 0; k < 3; k += 2) t->position[k] += p->motion[k];
      }
    }
    for (CPropFoliage* p : plants) p->UserFunction3(nullptr);
    for (const CPropFoliage* p : plants) writePlant(out, p, 1);
    // The wind itself at points on and off the field.
    for (int k = 0; k < 64; ++k) {
      const float at[3] = {draws.share() * 4000.0f - 1000.0f, 0.0f, draws.share() * 4000.0f - 1000.0f};
      float w[4];
      f.wind.GetWindForPosition(w, at, 0.0f);
      write(out, w, sizeof w);
    }
  }
  for (int i = 0; i < 2; ++i)
    std::printf("field %d: outside %d, inside %d, partly %d\n", i, seen[i][0], seen[i][1], seen[i][2]);
  const uint64_t* c = bdShearedBoxPaths;
  const uint64_t byCorners = c[0] + c[1] + c[2], all = uint64_t(kDumpFrames) * (kPlants + kOddPlants);
  std::printf("box tests: %llu clear of every plane, %llu by the corners (outside %llu, inside %llu, partly %llu)\n",
              static_cast<unsigned long long>(all - byCorners), static_cast<unsigned long long>(byCorners),
              static_cast<unsigned long long>(c[0]), static_cast<unsigned long long>(c[1]),
              static_cast<unsigned long long>(c[2]));
  return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--dump=", 7) == 0) return dump(argv[i] + 7);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
