// Particle areas and glows on our rasteriser at 640 x 480. Four areas of 500
// particles, each following the camera as it turns, updated and drawn every
// frame from their own buffers (positions re-plotted, alpha and texture
// coordinates rewritten only after a change, one draw an area), beside a
// plain reference that rewrites every colour and texture coordinate each
// frame and draws each particle on its own; both from the same frame sheet.
// Fifty glows with a ring of alpha discs and a ring of colour discs of a soft
// round texture, updated and drawn, beside fifty plain additive quads of the
// same texture and colour over the same corners.
#include <benchmark/benchmark.h>

#include <cmath>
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
#include "game/effects/CFxParticleArea.h"
#include "game/effects/CGlowEffect.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECGlowEffect.h"
#include "game/entityclasses/effects/CECParticleAreaEffect.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "platform/gx/gx.h"
#include "screen_coverage.h"
#include "tools/texr_writer.h"
#include "world/CFWorldSector.h"

namespace {

constexpr int kAreas = 4;
constexpr int kParticles = 500;
constexpr int kGlows = 50;

/// A texture behind a loaded client, as a package's load leaves one.
CFResource* loadedTexture(const tools::TexrImage& picture, uint32_t name) {
  tools::TexrSpec recipe;
  recipe.frames.push_back(picture);
  const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
  _TBTexture* texture = bDecodeTexture(bytes.data(), int(bytes.size()), 0, name);
  auto* client = bkNew(0x100D) CFResource(0u, name, FRESCLIENT_TEXTURE);
  client->flags |= FRESCLIENT_LOADED;
  client->resource = &texture->info;
  return client;
}

/// A 4 x 2 sheet of 32-texel frames, each a lighter grey with a dark rim.
tools::TexrImage frameSheet() {
  tools::TexrImage sheet{128, 64, std::vector<uint8_t>(128 * 64 * 4)};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      uint8_t* t = &sheet.rgba[size_t(4 * (y * 128 + x))];
      const bool rim = x % 32 < 2 || x % 32 > 29 || y % 32 < 2 || y % 32 > 29;
      const uint8_t grey = rim ? 0x20 : uint8_t(0x80 + 0x10 * (x / 32 + 4 * (y / 32)));
      t[0] = t[1] = t[2] = grey, t[3] = rim ? 0x40 : 0xFF;
    }
  return sheet;
}

/// White, its alpha falling from full at the middle to none at the rim of the inscribed circle.
tools::TexrImage softDisc() {
  tools::TexrImage disc{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = (float(x) + 0.5f) / 32.0f - 1.0f, dy = (float(y) + 0.5f) / 32.0f - 1.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      uint8_t* t = &disc.rgba[size_t(4 * (y * 64 + x))];
      t[0] = t[1] = t[2] = 0xFF, t[3] = uint8_t(r < 1.0f ? 255.0f * (1.0f - r) : 0.0f);
    }
  return disc;
}

template <class Block>
CFEntityClass* block(const TFEntityClassDescriptor& d, Block** values) {
  CFEntityClass* c = fCreateEntityClass(&d);
  *values = reinterpret_cast<Block*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return c;
}

struct AreaWorld {
  AreaWorld() {
    bInitHeap(nullptr, 20u << 20);
    bkInitCRCTable();
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    world = bkNew(0x100D) CGameMode_World(0, "Areas");
    g_globalData.m_pxCurrentWorld = world;
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    context = bkNew(0x100D) CFCameraContext("CFCameraContext");
    camera = bkNew(0x100D) CFCamera();
    context->AddCamera(camera);
    context->activeCamera = camera;
    context->SetupView();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    bHoldRand = 1;
    TECParticleAreaEffectParameters* a = nullptr;
    areaClass = block(fParticleAreaEffectDescriptor, &a);
    a->count = kParticles;
    a->halfSize = 12.0f;
    a->randomVelocity = 20.0f;
    a->spin = 60.0f;
    a->drift[1] = -60.0f;
    a->rows = 2, a->columns = 4, a->frameRate = 6.0f;
    a->texture.client = loadedTexture(frameSheet(), 0x5001u);
    for (int i = 0; i < kAreas; ++i) {
      auto* e = static_cast<CFxParticleArea*>(NodeFactory_CFxParticleArea());
      e->entityClass = e->currentParameters = areaClass;
      e->currentTransform = bkNew(0x100D) CFTransform(bIdentityVector, FTRANSFORM_HAS_ROTATION);
      sector->AttachSiblingNode(e, nullptr);
      e->PostLoadFixup(world, fFirstFixupPassNumber);
      e->effectFlags |= FEFFECT_NOLIFETIME;  // as a level's area: a lifetime of 0 would switch it off at once
      e->SwitchOn();
      areas.push_back(e);
    }
    // Steady state: every particle placed and faded in, the sweep under way.
    for (int f = 0; f < 480; ++f) {
      turn();
      for (CFxParticleArea* e : areas) e->Update();
    }
    TECGlowEffectParameters* g = nullptr;
    glowClass = block(fGlowEffectDescriptor, &g);
    g->alphaDiscs = 2, g->colourDiscs = 2;
    g->alphaSpin = 0.6f, g->colourSpin = -0.4f;
    g->radius = 150.0f;
    g->minSize = 0.02f;  // well under their size on screen, so they show at full strength as the plain quads do
    g->colour[0] = 127, g->colour[1] = 100, g->colour[2] = 40;
    g->texture.client = loadedTexture(softDisc(), 0x5002u);
    for (int i = 0; i < kGlows; ++i) {
      auto* e = static_cast<CGlowEffect*>(NodeFactory_CGlowEffect());
      e->entityClass = e->currentParameters = glowClass;
      const float at[3] = {float(i % 10 - 5) * 400.0f, float(i / 10 - 2) * 400.0f, 3000.0f};
      e->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
      sector->AttachSiblingNode(e, nullptr);
      e->PostLoadFixup(world, 0);
      e->effectFlags |= FEFFECT_NOLIFETIME;
      e->SwitchOn();
      glows.push_back(e);
    }
    // Past the fade-in.
    for (int f = 0; f < 60; ++f)
      for (CGlowEffect* e : glows) e->Update();
  }
  /// The camera swept on, as a tour would: half a radian either way every 4 s.
  void turn() {
    ++frame;
    const float angle = 0.5f * std::sin(float(frame) * 6.2831853f / 240.0f);
    const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float to[4] = {1000.0f * std::sin(angle), 0.0f, 1000.0f * std::cos(angle), 1.0f};
    camera->transform->SetLookAt(from, to, 0.0f);
    camera->SetupView(nullptr);
  }
  CGameMode_World* world;
  CFWorldSector* sector;
  CFCameraContext* context;
  CFCamera* camera;
  CFEntityClass* areaClass;
  CFEntityClass* glowClass;
  std::vector<CFxParticleArea*> areas;
  std::vector<CGlowEffect*> glows;
  int frame = 0;
};

AreaWorld& areaWorld() {
  static AreaWorld w;
  return w;
}

void BM_AreasThroughTheNode(benchmark::State& state) {
  AreaWorld& w = areaWorld();
  const auto frame = [&] {
    w.turn();
    for (CFxParticleArea* e : w.areas) {
      e->Update();
      e->Render_Foreground(nullptr);
    }
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_AreasThroughTheNode)->Unit(benchmark::kMillisecond);

/// The plain reference: the same particles moved the same way, every vertex written and each particle drawn alone.
void BM_AreasOneDrawPerParticle(benchmark::State& state) {
  AreaWorld& w = areaWorld();
  const TECParticleAreaEffectParameters& v = fParticleAreaEffectParameters(w.areaClass);
  _TBTexture* const sheet = reinterpret_cast<_TBTexture*>(static_cast<CFResource*>(v.texture.client)->resource);
  const auto frame = [&] {
    w.turn();
    for (CFxParticleArea* e : w.areas) {
      e->Update();
      bdPushProjectionMode(1);
      bdSetIdentityObjectMatrix();
      bdSetRenderStateBlock(&CFxParticleArea::ms_xRenderStateBlock_ParticleArea);
      bdSetTexture(0, sheet);
      _TBPrimVertex quad[4];
      for (int i = 0; i < e->count; ++i) {
        const CFxParticleArea::SParticle& q = e->particles[i];
        UtilPlotFlatSprite3D_Reduced(q.position, q.halfSize, q.angle, quad);
        const float left = float(q.column) / float(v.columns), right = float(q.column + 1) / float(v.columns);
        const float top = float(q.row) / float(v.rows), bottom = float(q.row + 1) / float(v.rows);
        const float uv[4][2] = {{right, bottom}, {left, bottom}, {right, top}, {left, top}};
        for (int k = 0; k < 4; ++k) {
          quad[k].r = e->colour[0], quad[k].g = e->colour[1], quad[k].b = e->colour[2];
          quad[k].a = uint8_t(float(e->colour[3]) * q.alpha);
          quad[k].u = uv[k][0], quad[k].v = uv[k][1];
        }
        bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
      }
      bdPopProjectionMode();
    }
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_AreasOneDrawPerParticle)->Unit(benchmark::kMillisecond);

/// The camera at the origin looking at the glows' wall, 3000 ahead.
void faceTheGlows(AreaWorld& w) {
  const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {0.0f, 0.0f, 1000.0f, 1.0f};
  w.camera->transform->SetLookAt(from, to, 0.0f);
  w.camera->SetupView(nullptr);
}

void BM_GlowsWithMasks(benchmark::State& state) {
  AreaWorld& w = areaWorld();
  faceTheGlows(w);
  const auto frame = [&] {
    for (CGlowEffect* g : w.glows) {
      g->Update();
      if (g->TestVisibility(nullptr, nullptr)) g->Render_Foreground(nullptr);
    }
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_GlowsWithMasks)->Unit(benchmark::kMillisecond);

/// The plain reference: each glow as one additive camera-facing quad of the glow's texture, colour and corners.
void BM_GlowsAsPlainQuads(benchmark::State& state) {
  AreaWorld& w = areaWorld();
  faceTheGlows(w);
  const TECGlowEffectParameters& v = fGlowEffectParameters(w.glowClass);
  _TBTexture* const disc = reinterpret_cast<_TBTexture*>(static_cast<CFResource*>(v.texture.client)->resource);
  const auto frame = [&] {
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
    bdSetIdentityObjectMatrix();
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
    bdSetTexture(0, disc);
    _TBPrimVertex quad[4];
    for (CGlowEffect* g : w.glows) {
      // Standing on a corner, the corners as far from the middle as the glow's.
      UtilPlotFlatSprite3D(g->currentTransform->position, g->radius * 0.70710677f, 0.78539816f, 0, 0, v.colour[0],
                           v.colour[1], v.colour[2], 127, quad);
      bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
    }
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_GlowsAsPlainQuads)->Unit(benchmark::kMillisecond);

}  // namespace
