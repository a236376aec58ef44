// A level's world for the effects' tests: the game's class table, the display
// open with the world's own shared 3D vertex buffer (whose drawn vertices a
// test reads back per draw), named nodes read from a script, a clock stepped
// a 60th of a second a frame, a camera the test places, and a counter of the
// shared generator's draws a call made.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/script/fWorldTables.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "platform/gx/gx_record.h"
#include "platform/vi/vi_host.h"
#include "tests/support/shared_buffer_draws.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldSector.h"

/// How many draws of the shared generator lead from state `before` to `after` (-1: more than a million).
inline int fxGeneratorDraws(unsigned before, unsigned after) {
  for (int n = 0; n <= 1 << 20; ++n) {
    if (before == after) return n;
    before = before * 214013u + 2531011u;
  }
  return -1;
}

struct EffectsWorldTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    hostViReset();
    LogOf([&] {
      bInitResourceTree();
      ASSERT_EQ(bInitDisplay(), 1);
      ASSERT_EQ(bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC), 1);
    });
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Effects", "Disc", nullptr);
    world->vertices3D.Create(0, kVertexCapacity);
    g_globalData.m_pxCurrentWorld = game;
    camera = bkNew(0x100D) CFCamera();
    fCurrentCamera = camera;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    bHoldRand = 1;
  }
  void TearDown() override {
    hostGxRecord(false);
    g_globalData.m_pxCurrentWorld = nullptr;
    fCurrentCamera = nullptr;
    camera->Release();
    world->Free();
    world->vertices3D.Destroy();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    LogOf([] {
      if (bDisplayInfo.flags & BDISPLAYFLAG_OPEN) bdCloseDisplay();
      bShutdownDisplay();
    });
    hostViReset();
    WorldTest::TearDown();
  }

  /// The next load's script is binary (which carries any float, where text refuses one not finite).
  bool binaryScript = false;
  /// Reads a one-sector world ("World") of these nodes and runs every fix-up pass; the log into *log.
  bool load(const std::vector<tools::WorldNode>& nodes, std::string* log = nullptr) {
    tools::WorldScriptWriter w;
    w.comment("effects").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.stored = 1.0f;
    block.sectorCount = 1;
    w.worldBlock(block);
    tools::WorldSectorBlock s;
    s.name = "World";
    s.nodes = nodes;
    w.sectorBlock(s);
    w.keyword("end");
    scriptBytes = binaryScript ? w.binary() : w.text();
    bool ok = false;
    const std::string text = LogOf([&] {
      if (!parseAndFixUp(world, scriptBytes)) return;
      ok = true;
    });
    if (log) *log = text;
    return ok;
  }
  /// The node of that name, as T.
  template <class T = CFWorldNode>
  T* as(const char* name) {
    CFWorldSector* sector = nullptr;
    return static_cast<T*>(world->FindNode(name, &sector, 1));
  }
  /// One frame of the world's sector (update, then commit), the clock a 60th of a second on.
  void frame() {
    CFWorldSector* sector = world->globalSector;
    sector->ValidatePollFlags();
    sector->UpdateNodes();
    sector->PostUpdateNodes();
    sector->EndUpdate();
  }
  /// The camera at `from`, looking at `to`, and the display's view with it.
  void placeCamera(const float* from, const float* to) {
    camera->transform->SetLookAt(from, to, 0.0f);
    camera->SetupView(nullptr);
  }
  /// How many draws of the shared generator f made.
  template <class F>
  static int generatorDraws(F&& f) {
    const unsigned before = bHoldRand;
    f();
    return fxGeneratorDraws(before, bHoldRand);
  }
  /// The vertices of every draw from the shared buffer f made, one list per draw.
  template <class F>
  std::vector<std::vector<_TBPrimVertex>> draws(F&& f) {
    return sharedBufferDraws(world, f);
  }

  static constexpr int kVertexCapacity = 8192;
  CGameMode_World* game = nullptr;
  CFCamera* camera = nullptr;
};
