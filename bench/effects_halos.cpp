// Halos on our rasteriser at 640 x 480: 500 halos a frame in one batch (one
// lock of the world's shared vertex buffer, one draw per run; runs of five
// textures and two blend modes, ten runs), beside a plain reference that
// locks and draws each halo on its own, binding its texture and blend mode
// each time. Both draw the halos as their pulse left them (the pulse's step
// is the same in both and is not timed). The goal: the batch in at most 0.3
// times the reference's time and within 1.5 ms a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFResourceClient.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/effects/CFxHalo.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "platform/gx/gx.h"
#include "screen_coverage.h"
#include "tools/texr_writer.h"
#include "world/CFWorldSector.h"

namespace {

constexpr int kHalos = 500;
constexpr int kTextures = 5;
constexpr int kModes = 2;

struct HaloWorld {
  HaloWorld() {
    bInitHeap(nullptr, 20u << 20);
    bkInitCRCTable();
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    world = bkNew(0x100D) CGameMode_World(0, "Halos");
    world->vertices3D.Create(0, 8192);
    g_globalData.m_pxCurrentWorld = world;
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    context = bkNew(0x100D) CFCameraContext("CFCameraContext");
    camera = bkNew(0x100D) CFCamera();
    context->AddCamera(camera);
    context->activeCamera = camera;
    const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {0.0f, 0.0f, 1000.0f, 1.0f};
    camera->transform->SetLookAt(from, to, 0.0f);
    context->SetupView();
    camera->SetupView(nullptr);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    // Five 16 x 16 textures, each behind a loaded client as a package's load leaves one.
    for (int t = 0; t < kTextures; ++t) {
      tools::TexrSpec recipe;
      recipe.frames.push_back(tools::TexrImage{16, 16, std::vector<uint8_t>(16 * 16 * 4, uint8_t(0x40 + 0x30 * t))});
      const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
      textures[t] = bDecodeTexture(bytes.data(), int(bytes.size()), 0, 0x5000u + uint32_t(t));
      clients[t] = bkNew(0x100D) CFResource(0u, 0x5000u + uint32_t(t), FRESCLIENT_TEXTURE);
      clients[t]->flags |= FRESCLIENT_LOADED;
      clients[t]->resource = &textures[t]->info;
    }
    // One block per texture and blend mode; the halos of a block follow one another, so the frame has ten runs.
    for (int b = 0; b < kTextures * kModes; ++b) {
      blocks[b] = fCreateEntityClass(&fHaloEffectDescriptor);
      TECHaloEffectParameters* v = fHaloEffectParameters(blocks[b]);
      v->texture.client = clients[b % kTextures];
      v->blendMode = b / kTextures;
      v->pulseMode = HALO_PULSE_REGULAR;
      v->halfSize = 20.0f;
      v->randomStart = 0;
    }
    for (int i = 0; i < kHalos; ++i) {
      auto* h = static_cast<CFxHalo*>(NodeFactory_CFxHalo());
      h->entityClass = h->currentParameters = blocks[i * kTextures * kModes / kHalos];
      const float at[3] = {float(i % 25 - 12) * 90.0f, float(i / 25 - 10) * 90.0f, 3000.0f};
      h->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
      sector->AttachSiblingNode(h, nullptr);
      h->PostLoadFixup(world, fFirstFixupPassNumber);
      h->SwitchOn();
      h->cameraDistanceSquared = 3000.0f * 3000.0f;
      for (int f = 0; f < i % 40; ++f) h->Update();
      halos.push_back(h);
    }
  }
  CGameMode_World* world;
  CFWorldSector* sector;
  CFCameraContext* context;
  CFCamera* camera;
  _TBTexture* textures[kTextures];
  CFResource* clients[kTextures];
  CFEntityClass* blocks[kTextures * kModes];
  std::vector<CFxHalo*> halos;
};

HaloWorld& haloWorld() {
  static HaloWorld w;
  return w;
}

void BM_HalosInOneBatch(benchmark::State& state) {
  HaloWorld& w = haloWorld();
  const auto frame = [&] {
    w.world->vertices3D.Flip();
    CFxHalo::RenderCallback_StartBatch(w.world, nullptr);
    for (CFxHalo* h : w.halos) h->Render_Foreground(nullptr);
    CFxHalo::RenderCallback_EndBatch(w.world, nullptr);
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_HalosInOneBatch)->Unit(benchmark::kMillisecond);

/// The plain reference: the same halos, each locked, bound and drawn on its own.
void BM_HalosOneLockAndDrawEach(benchmark::State& state) {
  HaloWorld& w = haloWorld();
  char label[] = "3D Verts";
  const auto frame = [&] {
    w.world->vertices3D.Flip();
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
    bdSetIdentityObjectMatrix();
    for (CFxHalo* h : w.halos) {
      const TECHaloEffectParameters* v = fHaloEffectParameters(h->currentParameters);
      int available = 0;
      auto* quad = static_cast<_TBPrimVertex*>(w.world->Lock3DVertexBuffer(&available, 4));
      if (!quad) break;
      UtilPlotFlatSprite3D(h->currentTransform->position, v->halfSize, 0.0f, 0, 0, h->colour[0], h->colour[1],
                           h->colour[2], h->colour[3], quad);
      bdSetTexture(0, reinterpret_cast<_TBTexture*>(static_cast<CFResource*>(v->texture.client)->resource));
      bdSetRenderState(BDRENDERSTATE_BLENDMODE, uint32_t(v->blendMode), 0);
      bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
      bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
      w.world->UnlockAndDraw3DVertexBuffer(4, BDPRIMTYPE_QUADLIST, label);
    }
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_HalosOneLockAndDrawEach)->Unit(benchmark::kMillisecond);

}  // namespace
