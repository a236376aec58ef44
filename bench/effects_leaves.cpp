// Falling leaves on our rasteriser at 640 x 480: eight nodes of 1,000 leaves
// in play, each drawn with two companions, at camera distances that give
// them update rates of 1, 1/2, 1/3 and 1/4 (two nodes each), moved and drawn
// every frame through the world's shared buffer; beside a plain reference of
// ours that moves every leaf of every node each frame, with pow() for the spin
// decay, and draws the same leaves. Goal: at most half the reference's time,
// within 2 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "display/gcDisplay.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "game/effects/CFallingLeaves.h"
#include "game/entityclasses/effects/CECFallingLeavesEffect.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "world/CFWorldSector.h"

namespace {

constexpr int kNodes = 8;
constexpr int kLeaves = 1000;
constexpr int kGroup = 3;
// Camera distances beyond the bounding radius: rates 1, 1/2, 1/3 and 1/4.
constexpr float kDistances[4] = {0.0f, 2000.0f, 3000.0f, 6000.0f};

struct LeafWorld {
  LeafWorld() {
    bInitHeap(nullptr, 48u << 20);
    bkInitCRCTable();
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    PowLookUpTablesInit();
    world = bkNew(0x100D) CGameMode_World(0, "Leaves");
    world->vertices3D.Create(0, kNodes * kLeaves * kGroup * 6 + 64);
    g_globalData.m_pxCurrentWorld = world;
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    context = bkNew(0x100D) CFCameraContext("CFCameraContext");
    camera = bkNew(0x100D) CFCamera();
    context->AddCamera(camera);
    context->activeCamera = camera;
    const float from[4] = {0.0f, 300.0f, -1500.0f, 1.0f}, to[4] = {0.0f, 200.0f, 0.0f, 1.0f};
    camera->transform->SetLookAt(from, to, 0.0f);
    context->SetupView();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    bHoldRand = 1;
    for (int i = 0; i < kNodes; ++i) {
      CFEntityClass* c = fCreateEntityClass(&fFallingLeavesEffectDescriptor);
      TECFallingLeavesEffectParameters* v = fFallingLeavesEffectParameters(c);
      v->leafCount = kLeaves * kGroup;
      v->groupSize = kGroup;
      v->texture.nameCrc = 0;
      v->tangentialDrag = 0.01f;
      v->fullRate = 0;
      auto* e = static_cast<CFallingLeaves*>(NodeFactory_CFallingLeaves());
      e->entityClass = e->currentParameters = c;
      const float at[3] = {float(i % 4 - 2) * 300.0f + 150.0f, 0.0f, float(i / 4) * 300.0f};
      e->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
      for (int k = 0; k < 3; ++k) e->boundsMin[k] = -150.0f, e->boundsMax[k] = 150.0f;
      e->boundsMin[1] = 0.0f, e->boundsMax[1] = 400.0f;
      sector->AttachSiblingNode(e, nullptr);
      e->PostLoadFixup(world, fLastFixupPassNumber);
      const float d = kDistances[i % 4] + e->boundingRadius;
      e->cameraDistanceSquared = d * d;
      nodes.push_back(e);
      classes.push_back(c);
    }
  }
  void frame() {
    world->vertices3D.Flip();
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  }
  CGameMode_World* world;
  CFWorldSector* sector;
  CFCameraContext* context;
  CFCamera* camera;
  std::vector<CFallingLeaves*> nodes;
  std::vector<CFEntityClass*> classes;
};

LeafWorld& leafWorld() {
  static LeafWorld w;
  return w;
}

void BM_LeavesThroughTheNode(benchmark::State& state) {
  LeafWorld& w = leafWorld();
  for (auto _ : state) {
    w.frame();
    for (CFallingLeaves* e : w.nodes) {
      e->Update();
      e->Render_Foreground(nullptr);
    }
  }
}
BENCHMARK(BM_LeavesThroughTheNode)->Unit(benchmark::kMillisecond);

/// The plain reference: every leaf of every node moved by the same airborne step each frame, the spin decay by
/// pow(), respawned at the top below the area; then the same drawing.
void plainStep(CFallingLeaves* e) {
  const TECFallingLeavesEffectParameters& v = *e->Values();
  const float dt = CFSystem::deltaT60ths;
  const float decay = std::pow(1.0f - v.spinDamping, dt);
  for (int i = 0; i < e->total; ++i) {
    CFallingLeaves::Leaf& leaf = e->leaves[i];
    const float* n = leaf.matrix[1];
    float* p = leaf.matrix[3];
    const float along = leaf.velocity[0] * n[0] + leaf.velocity[1] * n[1] + leaf.velocity[2] * n[2];
    float F[3], T[3];
    for (int c = 0; c < 3; ++c) {
      const float N = along * n[c];
      T[c] = leaf.velocity[c] - N;
      F[c] = -v.normalDrag * N - v.tangentialDrag * T[c];
    }
    F[1] -= v.gravity;
    for (int c = 0; c < 3; ++c) {
      p[c] += leaf.velocity[c] * dt + F[c] * (dt * dt * 0.5f);
      leaf.velocity[c] += F[c] * dt;
    }
    const float tau[3] = {v.spinResponse * (n[1] * T[2] - n[2] * T[1]), v.spinResponse * (n[2] * T[0] - n[0] * T[2]),
                          v.spinResponse * (n[0] * T[1] - n[1] * T[0])};
    for (int c = 0; c < 3; ++c) leaf.angularVelocity[c] = leaf.angularVelocity[c] * decay + tau[c] * dt;
    float q[4];
    bmVanillaQuatMultiply(q, leaf.angularVelocity, leaf.orientation);
    float l = 0.0f;
    for (int c = 0; c < 4; ++c) leaf.orientation[c] += q[c] * (dt * 0.5f), l += leaf.orientation[c] * leaf.orientation[c];
    for (int c = 0; c < 4; ++c) leaf.orientation[c] /= std::sqrt(l);
    bmVanillaQuatToMatrix33(leaf.matrix, leaf.orientation);
    if (p[1] < e->lostHeight) p[1] = e->areaMax[1];
  }
}

void BM_LeavesPlainEveryLeafEveryFrame(benchmark::State& state) {
  LeafWorld& w = leafWorld();
  for (auto _ : state) {
    w.frame();
    for (CFallingLeaves* e : w.nodes) {
      plainStep(e);
      e->Render_Foreground(nullptr);
    }
  }
}
BENCHMARK(BM_LeavesPlainEveryLeafEveryFrame)->Unit(benchmark::kMillisecond);

/// The moving alone, without the drawing that the rasteriser dominates.
void BM_LeavesMovedThroughTheNode(benchmark::State& state) {
  LeafWorld& w = leafWorld();
  for (auto _ : state)
    for (CFallingLeaves* e : w.nodes) e->Update();
}
BENCHMARK(BM_LeavesMovedThroughTheNode)->Unit(benchmark::kMillisecond);

void BM_LeavesMovedPlain(benchmark::State& state) {
  LeafWorld& w = leafWorld();
  for (auto _ : state)
    for (CFallingLeaves* e : w.nodes) plainStep(e);
}
BENCHMARK(BM_LeavesMovedPlain)->Unit(benchmark::kMillisecond);

}  // namespace
