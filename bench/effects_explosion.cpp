// Twenty explosions of the class defaults (40 particles, 20 streakers) at
// staggered progress, updated and drawn every frame on our rasteriser at
// 640 x 480: through the node (each layer staged in the locked cache and drawn
// from the world's shared buffer as one batch of quads), beside a plain
// reference that draws the same quads of the same layers one draw each.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/effects/CFxExplosion.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "platform/gx/gx.h"
#include "screen_coverage.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

constexpr int kExplosions = 20;

struct ExplosionWorld {
  ExplosionWorld() {
    bInitHeap(nullptr, 32u << 20);
    bkInitCRCTable();
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    CFxExplosion::InitRenderStateBlock();
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    world->sectorTable = &sector;
    world->sectorCount = 1;
    world->vertices3D.Create(0, 60000);
    context = bkNew(0x100D) CFCameraContext("CFCameraContext");
    camera = bkNew(0x100D) CFCamera();
    context->AddCamera(camera);
    context->activeCamera = camera;
    context->SetupView();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    bHoldRand = 1;
    for (int i = 0; i < kExplosions; ++i) {
      auto* e = static_cast<CFxExplosion*>(NodeFactory_CFxExplosion());
      // A row of five across, four deep, each some 40 to 100 pixels wide on screen.
      const float at[3] = {float(i % 5 - 2) * 3000.0f, float(i / 5 - 2) * 2000.0f, 12000.0f + 2000.0f * float(i / 5)};
      e->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
      sector->AttachSiblingNode(e, nullptr);
      e->PostLoadFixup(world, fFirstFixupPassNumber);
      e->SwitchOn();
      for (int f = 0; f < 7 * i; ++f) e->Update();  // staggered: every stage of the explosion on screen
      explosions.push_back(e);
    }
  }
  /// One frame: each explosion moves on (and starts again once over), then draws.
  void step() {
    world->vertices3D.Flip();
    for (CFxExplosion* e : explosions) {
      if (e->effectFlags & FEFFECT_FINISHED) e->SwitchOn();
      e->Update();
    }
  }
  CFMode_World* world;
  CFWorldSector* sector;
  CFCameraContext* context;
  CFCamera* camera;
  std::vector<CFxExplosion*> explosions;
};

ExplosionWorld& explosionWorld() {
  static ExplosionWorld w;
  return w;
}

/// The plain reference: the node's quads for the same frame, each drawn on its own from memory.
void drawPlain(CFxExplosion* e) {
  const float* R = bViewInfo.cameraOrientation[0];
  const float* U = bViewInfo.cameraOrientation[1];
  _TBPrimVertex v[4] = {};
  auto corners = [&](const float* c, float h, uint8_t a) {
    const float* axes[4] = {U, R, R, U};
    const float signs[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    for (int k = 0; k < 4; ++k) {
      v[k].x = c[0] + axes[k][0] * h * signs[k];
      v[k].y = c[1] + axes[k][1] * h * signs[k];
      v[k].z = c[2] + axes[k][2] * h * signs[k];
      v[k].r = v[k].g = v[k].b = 127;
      v[k].a = a;
      v[k].u = float(k & 1), v[k].v = float(k >> 1);
    }
    bdDrawPrimitive(BDPRIMTYPE_QUADLIST, v, 4);
  };
  bdSetRenderStateBlock(&CFxExplosion::ms_xInitialRenderStateBlock);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetObjectMatrix(e->matrix);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  for (int i = e->streakerCount - 1; i >= 0; --i) {
    const CFxExplosion::SStreaker& k = e->streakers[i];
    if (k.delay > 0.0f || !(k.alpha > 0.0f)) continue;
    // The trail from tail to lead, as wide as the node's, then the head.
    const float* F = bViewInfo.cameraOrientation[2];
    float side[4];
    bmVanillaVectorCross(side, F, k.direction);
    bmVanillaVectorScaleToLength(side, k.width);
    const float* ends[4] = {k.tail, k.tail, k.lead, k.lead};
    const float signs[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
    for (int c = 0; c < 4; ++c) {
      v[c].x = ends[c][0] + side[0] * signs[c];
      v[c].y = ends[c][1] + side[1] * signs[c];
      v[c].z = ends[c][2] + side[2] * signs[c];
      v[c].a = c < 2 ? 0 : uint8_t(127.0f * k.alpha);
    }
    bdDrawPrimitive(BDPRIMTYPE_QUADLIST, v, 4);
    corners(k.head, k.size, uint8_t(127.0f * k.alpha));
  }
  const float grow = 1.0f + 0.3f * (e->p / 2.5f) * (e->p / 2.5f);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  for (int i = e->particleCount - 1; i >= 0; --i) corners(e->particles[i].position, e->particles[i].size * grow, 127);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  if (e->p < 2.0f) {
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_LESS, 53);
    for (int i = e->particleCount - 1; i >= 0; --i) corners(e->particles[i].position, e->particles[i].size * grow, 100);
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  }
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  corners(e->boundsCentre, 3.0f * e->boundRadius, 127);
  if (e->p < 0.15f) {  // the flash and the core
    const float t = e->p / 0.15f;
    const float middle[4] = {0.0f, 150.0f, 0.0f, 1.0f};
    corners(middle, 1300.0f * (1.0f - (1.0f - t) * (1.0f - t)), 127);
    corners(middle, 850.0f * (1.0f - t), 127);
  }
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
}

void BM_ExplosionsThroughTheNode(benchmark::State& state) {
  ExplosionWorld& w = explosionWorld();
  const auto frame = [&] {
    w.step();
    for (CFxExplosion* e : w.explosions) e->Render_Foreground(nullptr);
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_ExplosionsThroughTheNode)->Unit(benchmark::kMillisecond);

void BM_ExplosionsOneDrawPerQuad(benchmark::State& state) {
  ExplosionWorld& w = explosionWorld();
  const auto frame = [&] {
    w.step();
    for (CFxExplosion* e : w.explosions)
      if (!(e->effectFlags & FEFFECT_FINISHED)) drawPlain(e);
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_ExplosionsOneDrawPerQuad)->Unit(benchmark::kMillisecond);

}  // namespace
