// The spline tube at 640 x 480 on the software rasteriser: 20 sections of 20
// sides, two textured layers and 5 wisps, the camera flying along two
// manager splines, each frame updated and drawn; beside a plain reference of
// ours that does the same and then builds every section of both layers again
// from the spline each frame, as a tube that keeps no geometry would. Both
// draw through the headless display and wait for the rasteriser.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFResourceClient.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFxSplineTube.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeCamera.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi_host.h"
#include "screen_coverage.h"
#include "script_world.h"
#include "tools/name_crc.h"
#include "tools/texr_writer.h"
#include "tools/world_writer.h"
#include "tools/world_writer_trails.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {
constexpr int kSections = 20, kSides = 20, kWisps = 5;
constexpr float kLength = 250.0f;

CFResource* makeTexture(uint32_t crc, uint8_t grey) {
  tools::TexrSpec recipe;
  recipe.frames.push_back(tools::TexrImage{64, 64, std::vector<uint8_t>(64 * 64 * 4, grey)});
  const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
  _TBTexture* t = bDecodeTexture(bytes.data(), int(bytes.size()), 0, crc);
  auto* client = bkNew(0x100D) CFResource(0u, crc, FRESCLIENT_TEXTURE);
  client->resource = t ? &t->info : nullptr;
  client->flags |= FRESCLIENT_LOADED;
  return client;
}

struct TubeWorld {
  TubeWorld() {
    bkInitCRCTable();
    hostViSetHeadless(true);
    bInitHeap(nullptr, 16u << 20);
    bInitResourceTree();
    bInitDisplay();
    bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC);
    frSetEntityClassTable(&fGameEntityClassTable());
    frInitRuntimeEx(fGameEntityClassTable().count);
    gInitCameras();
    // The spline manager's row (listed unbuilt by the runtime's start, or none) takes the built factory.
    const uint32_t managerCrc = bkStringCRC("CSplineManager", 0);
    bool listed = false;
    for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
      if (fRegisteredNodeFactories[i].classNameCrc == managerCrc) {
        fRegisteredNodeFactories[i].factory = gBuiltNodeFactory("CSplineManager");
        listed = true;
      }
    if (!listed) frRegisterNodeFactory("CSplineManager", gBuiltNodeFactory("CSplineManager"));
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    bHoldRand = 1;
    world = bkNew(0x100D) CGameMode_World();
    world->vertices3D.Create(0, 16384);
    g_globalData.m_pxCurrentWorld = world;

    tools::WorldScriptWriter w;
    w.comment("tube").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.stored = 1.0f;
    block.sectorCount = 1;
    w.worldBlock(block);
    tools::WorldSectorBlock s;
    s.name = "World";
    s.nodes = tools::splineManagerChain("Path", 2, 1000000.0f, 9);
    w.sectorBlock(s);
    w.keyword("end");
    LoadScriptWorld(world, w.text());
    path = gSplineManagerOf(world->FindNodeByCrc(tools::worldNameCrc("Path1"), nullptr, 1));

    camera = bkNew(0x100D) CFCamera();
    fCurrentCamera = camera;
    if (!world->m_pxCameraManager) world->m_pxCameraManager = new CCameraManager(world);
    cameraNode = bkNew(0x100D) CFWorldNodeCamera();
    cameraNode->camera = camera;
    world->m_pxCameraManager->m_pxActiveNode = cameraNode;

    parameters = frGetEntityClass(fSplineTubeEffectDescriptor.nameCrc, 1);
    auto& v = *reinterpret_cast<TECSplineTubeEffectParameters*>(
        static_cast<CECDescribedEntityClass*>(parameters)->Parameters());
    v.spline.node = path;
    v.sides = kSides, v.sections = kSections, v.wisps = kWisps;
    for (int t = 0; t < SPLINE_TUBE_TEXTURES; ++t) v.textures[t].client = makeTexture(uint32_t(t + 1), uint8_t(60 + 30 * t));
    startTube();
  }
  /// A fresh tube around the camera at the start of the path.
  void startTube() {
    if (tube) {
      tube->fDetachFromSector();
      tube->currentParameters = nullptr;
      delete tube;
    }
    tube = static_cast<CFxSplineTube*>(NodeFactory_CFxSplineTube());
    tube->currentParameters = parameters;
    world->globalSector->AttachSiblingNode(tube, nullptr);
    tube->PostLoadFixup(world, fFirstFixupPassNumber);
    tube->PostLoadFixup(world, fLastFixupPassNumber);
    x = 0.0f;
    place(x);
    tube->Update();
  }
  /// The camera 30 on. A camera taken back to the path's start would leave the tube on the path's far end,
  /// drawing nothing, so the flight starts again with a fresh tube, untimed.
  void advance(benchmark::State& state) {
    x += 30.0f;
    if (x > 900000.0f) {
      state.PauseTiming();
      startTube();
      state.ResumeTiming();
    }
    place(x);
  }
  void place(float at) {
    const float from[4] = {at, 0.0f, 0.0f, 1.0f}, to[4] = {at + 100.0f, 0.0f, 0.0f, 1.0f};
    camera->transform->SetLookAt(from, to, 0.0f);
    camera->SetupView(nullptr);
  }
  /// The plain way: the same update, then every section of both layers built again from the spline, its
  /// colours written, before the same drawing.
  void plainFrame(bool draw = true) {
    tube->Update();
    tube->lockedVertices = static_cast<_TBPrimVertex*>(bdVertexBufferLock(tube->vertexBuffer, 0));
    const int n = tube->sectionCount;
    CFxSplineTubeSection* previous = nullptr;
    std::vector<CFxSplineTubeSection> rebuilt(tube->sections, tube->sections + n);
    for (int i = 0; i < n; ++i) {
      CFxSplineTubeSection& s = tube->sections[(tube->head + i) % n];
      const float start = previous ? previous->endDistance : rebuilt[size_t((tube->head + i) % n)].endDistance - kLength;
      CSplineBase* spline = previous ? previous->spline : s.spline;
      s.InitVerts(kSides, kLength, start, spline, tube, previous);
      s.UpdateVertAlpha(tube->travelled, kLength, SPLINE_TUBE_EFFECT_MAX_ALPHA_DIST, kSides, n, 1.0f - tube->alpha,
                        tube->lockedVertices);
      previous = &s;
    }
    bdVertexBufferUnlock(tube->vertexBuffer);
    tube->lockedVertices = nullptr;
    if (draw) tube->Render_Foreground(nullptr);
  }
  TECSplineTubeEffectParameters& values() {
    return *reinterpret_cast<TECSplineTubeEffectParameters*>(
        static_cast<CECDescribedEntityClass*>(parameters)->Parameters());
  }
  CGameMode_World* world;
  CSplineManager* path = nullptr;
  CFCamera* camera;
  CFWorldNodeCamera* cameraNode;
  CFEntityClass* parameters;
  CFxSplineTube* tube = nullptr;
  float x = 0.0f;
};

TubeWorld& tubeWorld() {
  static TubeWorld w;
  return w;
}

void BM_SplineTube20x20TwoLayersFiveWisps(benchmark::State& state) {
  TubeWorld& t = tubeWorld();
  for (auto _ : state) {
    t.advance(state);
    t.tube->Update();
    bdBeginScene();
    t.tube->Render_Foreground(nullptr);
    bdEndScene();
    GXDrawDone();
  }
  state.counters["covered"] = ScreenCoverage([&] {
    t.tube->Update();
    bdBeginScene();
    t.tube->Render_Foreground(nullptr);
    bdEndScene();
    GXDrawDone();
  });
}
BENCHMARK(BM_SplineTube20x20TwoLayersFiveWisps)->Unit(benchmark::kMicrosecond);

void BM_PlainTubeRebuiltEachFrame(benchmark::State& state) {
  TubeWorld& t = tubeWorld();
  for (auto _ : state) {
    t.advance(state);
    bdBeginScene();
    t.plainFrame();
    bdEndScene();
    GXDrawDone();
  }
  state.counters["covered"] = ScreenCoverage([&] {
    bdBeginScene();
    t.plainFrame();
    bdEndScene();
    GXDrawDone();
  });
}
BENCHMARK(BM_PlainTubeRebuiltEachFrame)->Unit(benchmark::kMicrosecond);

// The geometry side alone, without drawing: the fill of two full-screen layers dominates the drawn frames.
void BM_SplineTubeUpdateOnly(benchmark::State& state) {
  TubeWorld& t = tubeWorld();
  for (auto _ : state) {
    t.advance(state);
    t.tube->Update();
  }
}
BENCHMARK(BM_SplineTubeUpdateOnly)->Unit(benchmark::kMicrosecond);

void BM_PlainTubeRebuildOnly(benchmark::State& state) {
  TubeWorld& t = tubeWorld();
  for (auto _ : state) {
    t.advance(state);
    t.plainFrame(false);
  }
}
BENCHMARK(BM_PlainTubeRebuildOnly)->Unit(benchmark::kMicrosecond);
}  // namespace
