// Sprite batching, a sphere tint and speed streaks at 640 x 480 on the
// software rasteriser, each beside a plain reference of ours in the same run:
// 2,000 sprites in 8 lists (one strip and one draw a list) beside a lock and
// a draw per sprite; a camera-inside sphere tint (the alpha fill, the mask
// pass of a stand-in mesh that draws nothing, and the screen quad) beside one
// full-screen tinted quad; 1,000 streaks from their own buffer beside a line
// drawn per streak. All draw through the headless display and wait for the
// rasteriser.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "actor/actorinstance.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "framework/CFTransform.h"
#include "game/core/CGameDisplay.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/effects/CFxSpeedStreakArea.h"
#include "game/effects/CFxTintVolume.h"
#include "game/effects/CSpriteManager.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECTintVolumeSpeedStreakClasses.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi_host.h"
#include "screen_coverage.h"
#include "tools/texr_writer.h"
#include "world/fNodeFactories.h"

namespace {
constexpr int kSprites = 2000, kLists = 8, kStreaks = 1000;

// A mesh client whose instance exists and that draws nothing.
struct SilentMesh : CFActorResource {
  SilentMesh() : CFActorResource(0u, 0u, 0, 0) {
    instance = &own;
    actorFlags |= FACTOR_PASS_ALPHA | FACTOR_PASS_SOLID;
  }
  ~SilentMesh() override { instance = nullptr; }
  void PreparePosition() override {}
  void fRenderSolid() override {}
  void fRenderAlpha() override {}
  _TBActorInstance own{};
};

void noRenderMode(_TBActorInstance*, int, EBActRenderMode, void*) {}

struct SpriteWorld {
  SpriteWorld() {
    bkInitCRCTable();
    hostViSetHeadless(true);
    bInitHeap(nullptr, 20u << 20);
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    frSetEntityClassTable(&fGameEntityClassTable());
    frInitRuntimeEx(fGameEntityClassTable().count);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    bHoldRand = 1;
    world = bkNew(0x100D) CGameMode_World();
    // Room for the plain reference's 2,000 draws: each starts on 64 bytes, so takes 16 of the 36-byte vertices.
    world->vertices3D.Create(0, 32768);
    g_globalData.m_pxCurrentWorld = world;
    camera = bkNew(0x100D) CFCamera();
    fCurrentCamera = camera;
    const float from[4] = {0, 0, 0, 1}, to[4] = {0, 0, 1000, 1};
    camera->transform->SetLookAt(from, to, 0.0f);
    camera->SetupView(nullptr);

    // 2,000 sprites over the screen, 8 textures of a 4 x 2 sheet of 32-texel frames.
    manager = static_cast<CSpriteManager*>(NodeFactory_CSpriteManager());
    for (int t = 0; t < kLists; ++t) {
      tools::TexrSpec recipe;
      recipe.frames.push_back(tools::TexrImage{128, 64, std::vector<uint8_t>(128 * 64 * 4, uint8_t(0x40 + t * 16))});
      const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
      auto* client = bkNew(0x100D) CFTextureResource(0u, uint32_t(t + 1));
      client->texture = bDecodeTexture(bytes.data(), int(bytes.size()), 0, 0);
      client->flags |= FRESCLIENT_LOADED;
      textures.push_back(client);
    }
    positions.resize(kSprites);
    for (int i = 0; i < kSprites; ++i) {
      float* p = positions[size_t(i)].p;
      p[0] = float(i % 50) * 20.0f - 490.0f, p[1] = float(i / 50) * 18.0f - 360.0f, p[2] = 1000.0f, p[3] = 1.0f;
      manager->AddSprite(textures[size_t(i % kLists)], 1, p, 12.0f, 12.0f, 0.0f, 0, 0, 127, 127, 127, 127, 0.0f, 8, 4,
                         32, 30, i, 0, nullptr);
    }

    // A sphere volume about the camera, its near plane well inside.
    feActorHooks.setRenderMode = noRenderMode;
    display = CGameDisplay{};
    display.m_nColourWriteMode = 14;
    g_globalData.m_pxCameraMotion = &display;
    tint = static_cast<CFxSphereTintVolume*>(NodeFactory_CFxSphereTintVolume());
    tint->entityClass = EntityClassFactory_SphereLightEffect();
    tint->currentTransform = bkNew(0x100D) CFTransform(0);
    tint->currentTransform->AddRef(FREF_STRONG);
    tint->currentTransform->scale[0] = tint->currentTransform->scale[1] = tint->currentTransform->scale[2] = 1.0f;
    fTintVolumeEffectParameters(tint->entityClass)->checkCamera = 1;
    tint->PostLoadFixup(world, fFirstFixupPassNumber);
    tint->frontMesh = bkNew(0x100D) SilentMesh();
    tint->backMesh = bkNew(0x100D) SilentMesh();

    streaks = static_cast<CFxSpeedStreakArea*>(NodeFactory_CFxSpeedStreakArea());
    streaks->entityClass = EntityClassFactory_SpeedStreakAreaEffect();
    fSpeedStreakAreaEffectParameters(streaks->entityClass)->streakCount = kStreaks;
    fSpeedStreakAreaEffectParameters(streaks->entityClass)->speed = 3000.0f;
    // The line form, as the reference draws: quads would face along the streaks, which fly along the view, and
    // have no width.
    fSpeedStreakAreaEffectParameters(streaks->entityClass)->width = 0.0f;
    streaks->currentTransform = bkNew(0x100D) CFTransform(0);
    streaks->currentTransform->AddRef(FREF_STRONG);
    streaks->PostLoadFixup(world, fFirstFixupPassNumber);
    streaks->effectFlags |= FEFFECT_NOLIFETIME;
    streaks->SwitchOn();
    streaks->Update();
  }
  struct Position {
    float p[4];
  };
  CGameMode_World* world;
  CFCamera* camera;
  CSpriteManager* manager;
  std::vector<CFTextureResource*> textures;
  std::vector<Position> positions;
  CGameDisplay display{};
  CFxSphereTintVolume* tint;
  CFxSpeedStreakArea* streaks;
};

SpriteWorld& spriteWorld() {
  static SpriteWorld w;
  return w;
}

void BM_SpriteManager2000In8Lists(benchmark::State& state) {
  SpriteWorld& s = spriteWorld();
  const auto frame = [&] {
    bdBeginScene();
    s.world->vertices3D.Flip();
    s.manager->Update();
    s.manager->Render_Foreground(nullptr);
    bdEndScene();
    GXDrawDone();
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_SpriteManager2000In8Lists)->Unit(benchmark::kMicrosecond);

// The same sprites, frames and states, each with a lock of the shared buffer, its texture and a draw of its own.
void BM_PlainSpritePerDraw(benchmark::State& state) {
  SpriteWorld& s = spriteWorld();
  float clock = 0.0f;
  const auto frame = [&] {
    bdBeginScene();
    s.world->vertices3D.Flip();
    clock += CFSystem::deltaTSeconds;
    // The lists' sheet: 8 frames of 32 texels in 4 columns of a 128 x 64 texture, 30 sheets a minute.
    const int first = int(8.0f * clock * 30.0f / 60.0f);
    const float across = 31.0f / 128.0f, down = 31.0f / 64.0f;
    bdSetProjectionMode(1, 0);
    bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 12, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
    bdSetIdentityObjectMatrix();
    // List by list, as the manager draws them, so that each addition rounds the same.
    for (int list = 0; list < kLists; ++list)
      for (int i = list; i < kSprites; i += kLists) {
        int room = 0;
        auto* v = static_cast<_TBPrimVertex*>(s.world->Lock3DVertexBuffer(&room, 4));
        if (!v) break;
        UtilPlotFlatSprite3D(s.positions[size_t(i)].p, 12.0f, 0.0f, 0, 0, 127, 127, 127, 127, v);
        const int k = (first + i) % 8;
        const float u = float(k % 4 * 32) / 128.0f, t = float(k / 4 * 32) / 64.0f;
        v[0].u = u + across, v[0].v = t + down;
        v[1].u = u, v[1].v = t + down;
        v[2].u = u + across, v[2].v = t;
        v[3].u = u, v[3].v = t;
        bdSetTexture(0, s.textures[size_t(list)]->texture);
        s.world->UnlockAndDraw3DVertexBuffer(4, BDPRIMTYPE_QUADLIST, nullptr);
      }
    bdEndScene();
    GXDrawDone();
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_PlainSpritePerDraw)->Unit(benchmark::kMicrosecond);

void BM_SphereTintCameraInside(benchmark::State& state) {
  SpriteWorld& s = spriteWorld();
  const auto frame = [&] {
    bdBeginScene();
    s.display.m_unFlags |= GAMEDISPLAY_NEARCENTRESTALE | GAMEDISPLAY_NEARDIAGONALSTALE;
    CFxTintVolume::RenderCallback_StartBatch(s.world, nullptr);
    s.tint->Render_Foreground(nullptr);
    CFxTintVolume::RenderCallback_EndBatch(s.world, nullptr);
    bdEndScene();
    GXDrawDone();
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_SphereTintCameraInside)->Unit(benchmark::kMicrosecond);

// One full-screen quad adding the tint colour: what the tint adds by the frame's alpha once its fill has made
// that full.
void BM_PlainTintedQuad(benchmark::State& state) {
  spriteWorld();
  const float w = float(bDisplayInfo.width) * 0.5f, h = float(bDisplayInfo.height) * 0.5f;
  _TBPrimVertex quad[4] = {};
  for (int i = 0; i < 4; ++i) {
    quad[i].x = (i & 1) ? w : -w, quad[i].y = (i & 2) ? h : -h;
    quad[i].r = 58, quad[i].g = 58, quad[i].b = 58, quad[i].a = 127;
  }
  const auto frame = [&] {
    bdBeginScene();
    bdSetProjectionMode(0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 7, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    bdSetTexture(0, nullptr);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
    bdSetProjectionMode(1, 0);
    bdEndScene();
    GXDrawDone();
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_PlainTintedQuad)->Unit(benchmark::kMicrosecond);

void BM_SpeedStreaks1000(benchmark::State& state) {
  SpriteWorld& s = spriteWorld();
  const auto frame = [&] {
    bdBeginScene();
    s.streaks->Update();
    s.streaks->Render_Foreground(nullptr);
    bdEndScene();
    GXDrawDone();
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_SpeedStreaks1000)->Unit(benchmark::kMicrosecond);

// The same streaks in the same colours and blend, each drawn as a line of its own.
void BM_PlainLinePerStreak(benchmark::State& state) {
  SpriteWorld& s = spriteWorld();
  const auto frame = [&] {
    bdBeginScene();
    bdSetProjectionMode(1, 0);
    bdSetIdentityObjectMatrix();
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetTexture(0, nullptr);
    for (int i = 0; i < s.streaks->streakCount; ++i) {
      _TBPrimVertex line[2] = {};
      const CFxSpeedStreakArea::SStreak& k = s.streaks->streaks[i];
      line[0].x = k.head[0], line[0].y = k.head[1], line[0].z = k.head[2];
      line[1].x = k.tail[0], line[1].y = k.tail[1], line[1].z = k.tail[2];
      line[0].r = line[0].g = line[0].b = 255, line[0].a = 127;
      line[1].a = 127;
      bdDrawPrimitive(BDPRIMTYPE_LINELIST, line, 2);
    }
    bdEndScene();
    GXDrawDone();
  };
  for (auto _ : state) frame();
  state.counters["covered"] = ScreenCoverage([&] {
    frame();
    GXDrawDone();
  });
}
BENCHMARK(BM_PlainLinePerStreak)->Unit(benchmark::kMicrosecond);

}  // namespace
