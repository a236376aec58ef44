// The screen-space patterns at 640 x 480 on the software rasteriser, each
// beside a plain reference of ours in the same run: the halftone's object
// batch (the alpha clear, the five locked states and the pattern quad) beside
// one full-screen textured quad, the old film's frame (its overlay, four
// scratch lines and eight blemishes) beside the same quad, and ten 3 x 3
// heat-haze patches beside a screen copy drawn back as one quad. All draw through the headless display
// and wait for the rasteriser.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/screentexture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CWibbleEffect.h"
#include "game/effects/CFxHalftone.h"
#include "game/effects/CFxOldFilm.h"
#include "game/effects/CHeatHazeParticleEffect.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi_host.h"
#include "world/CFMode_World.h"

namespace {

struct ScreenWorld {
  ScreenWorld() {
    bkInitCRCTable();
    hostViSetHeadless(true);
    bInitHeap(nullptr, 20u << 20);
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    bHoldRand = 1;
    wibble = bkNew(0x1001) CWibbleEffect();
    world = bkNew(0x100D) CFMode_World();
    context = bkNew(0x100D) CFCameraContext("CFCameraContext");
    camera = bkNew(0x100D) CFCamera();
    context->AddCamera(camera);
    context->activeCamera = camera;
    const float from[4] = {0, 0, 0, 1}, to[4] = {0, 0, 1000, 1};
    camera->transform->SetLookAt(from, to, 0.0f);
    context->SetupView();

    halftone = static_cast<CFxHalftone*>(NodeFactory_CFxHalftone());
    CFxHalftone::s_pxFxHalftoneInstance[0] = halftone;

    // Ten patches 150 wide in a box ahead, spread over the middle of the screen.
    box = bkNew(0x100D) CFWorldNodeTriggerBox();
    const float centre[3] = {0, 0, 1000};
    box->currentTransform = bkNew(0x100D) CFTransform(centre, FTRANSFORM_HAS_ROTATION);
    for (int a = 0; a < 3; ++a) box->boxMin[a] = -200.0f, box->boxMax[a] = 200.0f;
    haze = static_cast<CHeatHazeParticleEffect*>(NodeFactory_CHeatHazeParticleEffect());
    haze->currentParameters = EntityClassFactory_HeatHazeParticleEffect();
    haze->PostLoadFixup(world, fFirstFixupPassNumber);
    haze->volume = box;
    while (haze->SetupNewParticle()) {
    }

    // The old film at its busiest: every scratch line and blemish running for good.
    film = static_cast<CFxOldFilm*>(NodeFactory_CFxOldFilm());
    film->entityClass = EntityClassFactory_OldFilmEffect();
    film->PostLoadFixup(world, fFirstFixupPassNumber);
    film->blemishChance = 1.0f;
    for (int i = 0; i < OLDFILM_BLEMISHES; ++i) film->StartBlemish();
    for (CFxOldFilm::TScratchLine& line : film->scratchLines) {
      line.active = 1;
      line.lifetime = 1e9f;
      line.x = float(&line - film->scratchLines) * 100.0f - 150.0f;
      film->UpdateScratchLine(line);
      line.alpha = 40;
    }
    for (CFxOldFilm::TBlemish& b : film->blemishes) b.lifetime = 1e9f;
  }
  CWibbleEffect* wibble;
  CFMode_World* world;
  CFCameraContext* context;
  CFCamera* camera;
  CFxHalftone* halftone;
  CFWorldNodeTriggerBox* box;
  CHeatHazeParticleEffect* haze;
  CFxOldFilm* film;
};

ScreenWorld& screenWorld() {
  static ScreenWorld w;
  return w;
}

/// A full-screen quad in the orthographic projection, grey 16.
void fullScreenQuad(_TBPrimVertex (&quad)[4], float uMax, float vMax) {
  const float w = float(bDisplayInfo.width) * 0.5f, h = float(bDisplayInfo.height) * 0.5f;
  for (int i = 0; i < 4; ++i) {
    quad[i] = _TBPrimVertex{};
    quad[i].x = (i & 2) ? w : -w;
    quad[i].y = (i & 1) ? h : -h;
    quad[i].r = quad[i].g = quad[i].b = 16;
    quad[i].a = 127;
    quad[i].u = (i & 2) ? uMax : 0.0f;
    quad[i].v = (i & 1) ? vMax : 0.0f;
  }
}

void BM_HalftoneObjectBatch(benchmark::State& state) {
  ScreenWorld& s = screenWorld();
  void* const style0 = reinterpret_cast<void*>(intptr_t(0));
  for (auto _ : state) {
    bdBeginScene();
    CFxHalftone::RenderCallback_StartBatch(s.world, style0);
    CFxHalftone::RenderCallback_EndBatch(s.world, style0);
    bdEndScene();
    GXDrawDone();
  }
}
BENCHMARK(BM_HalftoneObjectBatch)->Unit(benchmark::kMicrosecond);

// One full-screen quad, textured with the screen texture, added as the pattern is.
void BM_PlainTexturedQuad(benchmark::State& state) {
  ScreenWorld& s = screenWorld();
  _TBScreenAsTextureInfo& copy = s.wibble->m_xScreenTexture;
  _TBPrimVertex quad[4];
  for (auto _ : state) {
    bdBeginScene();
    bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 11, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetIdentityObjectMatrix();
    bMakeScreenTextureActive(0, &copy);
    fullScreenQuad(quad, copy.uScale, copy.vScale);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
    bdEndScene();
    GXDrawDone();
  }
}
BENCHMARK(BM_PlainTexturedQuad)->Unit(benchmark::kMicrosecond);

void BM_OldFilmFrame(benchmark::State& state) {
  ScreenWorld& s = screenWorld();
  for (auto _ : state) {
    bdBeginScene();
    s.film->Update();
    s.film->Render_Foreground(nullptr);
    bdEndScene();
    GXDrawDone();
  }
}
BENCHMARK(BM_OldFilmFrame)->Unit(benchmark::kMicrosecond);

void BM_HeatHazeTenPatches(benchmark::State& state) {
  ScreenWorld& s = screenWorld();
  for (auto _ : state) {
    bdBeginScene();
    s.haze->Update();
    s.haze->Render_Foreground(nullptr);
    bdEndScene();
    GXDrawDone();
  }
}
BENCHMARK(BM_HeatHazeTenPatches)->Unit(benchmark::kMicrosecond);

// The same screen copy, drawn back unmoved as one quad over the screen.
void BM_PlainScreenCopyQuad(benchmark::State& state) {
  ScreenWorld& s = screenWorld();
  _TBScreenAsTextureInfo& copy = s.wibble->m_xScreenTexture;
  _TBPrimVertex quad[4];
  for (auto _ : state) {
    bdBeginScene();
    bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetIdentityObjectMatrix();
    copy.flags = 7;
    if (bdSetScreenAsTexture(0, &copy)) {
      fullScreenQuad(quad, copy.uScale, copy.vScale);
      for (_TBPrimVertex& v : quad) v.r = v.g = v.b = 127;
      bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
    }
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
    bdEndScene();
    GXDrawDone();
  }
}
BENCHMARK(BM_PlainScreenCopyQuad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
