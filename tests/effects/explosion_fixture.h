// A level's world mode over the game's class table with the display open, the
// world's own 3D vertex buffer and the explosion's factory, a game camera
// context whose active camera stands at the origin, and two player slots with
// controllers. Nothing in the program installs the sectors' ray services, so
// the fixture lends them a floor at y = 0 out to 5,000 from the origin.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "collision/collision.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLCameraContext.h"
#include "game/core/CQLController.h"
#include "game/core/GameNew.h"
#include "game/effects/CFxExplosion.h"
#include "game/entityclasses/effects/CECExplosionEffect.h"
#include "game/script/fWorldTables.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "platform/gx/gx_record.h"
#include "platform/vi/vi_host.h"
#include "tests/simulation/simnode_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_explosion.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"
#include "world/simulation_rays.h"

namespace explosion {

inline int floorAtZero(_TBSimulation*, float* start, float* ray, TFSectorRayTestParams* p, TBSimRayTestCallback,
                       void*) {
  const float end = start[1] + ray[1];
  if (std::fabs(start[0]) > 5000.0f || start[1] < 0.0f || end > 0.0f) return 0;
  p->result->time = start[1] / (start[1] - end);
  for (int i = 0; i < 3; ++i) p->result->point[i] = start[i] + p->result->time * ray[i];
  p->result->point[3] = 1.0f;
  p->result->normal[0] = 0.0f, p->result->normal[1] = 1.0f, p->result->normal[2] = 0.0f, p->result->normal[3] = 1.0f;
  return 1;
}
inline const TFSimulationRayServices kFloor = {
    floorAtZero, nullptr, [](_TBCollision* r) { return &r->time; },
    [](const _TBCollision* r) { return static_cast<const float*>(r->point); }};

inline CQLController* g_controllers[2];

struct ExplosionTest : WorldTest {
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
    frRegisterNodeFactory("CFxExplosion", NodeFactory_CFxExplosion);
    CFxExplosion::InitRenderStateBlock();
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Effects", "Disc", nullptr);
    world->vertices3D.Create(0, vertexCapacity);
    g_globalData.m_pxCurrentWorld = game;
    context = GAME_NEW CQLCameraContext();
    game->SetCameraContext(context);
    camera = bkNew(0x100D) CFCamera();
    context->AddCamera(camera);
    context->activeCamera = camera;
    context->SetupView();  // at the origin, and the display's view with it
    players[0] = GAME_NEW CQLController();
    players[1] = GAME_NEW CQLController();
    g_controllers[0] = players[0], g_controllers[1] = players[1];
    g_levelHooks.controller = [](CFWorldNode* player) {
      return player == reinterpret_cast<CFWorldNode*>(g_controllers[0]) ? g_controllers[0] : g_controllers[1];
    };
    g_globalData.m_apxPlayers[0] = reinterpret_cast<CFWorldNode*>(players[0]);  // only passed to the hook
    savedRays = fSimulationRayServices;
    frSetSimulationRayServices(&kFloor);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    bHoldRand = 1;
  }
  void TearDown() override {
    frSetSimulationRayServices(savedRays);
    hostGxRecord(false);
    g_levelHooks.controller = nullptr;
    g_globalData.m_apxPlayers[0] = g_globalData.m_apxPlayers[1] = nullptr;
    g_globalData.m_pxCurrentWorld = nullptr;
    delete players[0];
    delete players[1];
    fCurrentCamera = nullptr;
    world->Free();
    world->vertices3D.Destroy();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    context->activeCamera = nullptr;
    LogOf([] {
      if (bDisplayInfo.flags & BDISPLAYFLAG_OPEN) bdCloseDisplay();
      bShutdownDisplay();
    });
    hostViReset();
    WorldTest::TearDown();
  }
  /// An explosion node of these values at (x, y, z), placed disabled (switched on by the test).
  static tools::WorldNode node(const std::string& name, const tools::WorldExplosionEffectClass& c, float x = 0,
                               float y = 0, float z = 0, float scale = 1.0f) {
    tools::WorldNode n;
    n.keyword = "effect";
    n.name = name;
    n.className = "CFxExplosion";
    n.entityClass = tools::explosionEffectClass(c);
    n.record.transformKind = 1;
    n.record.placement.position[0] = x;
    n.record.placement.position[1] = y;
    n.record.placement.position[2] = z;
    for (int k = 0; k < 3; ++k) n.record.placement.scale[k] = scale;
    n.record.enabled = 0;
    tools::WorldEffectRecord e;
    e.noLifetime = 1;
    n.own.advanced(tools::WorldAdvancedRecord{}).effect(e);
    return n;
  }
  /// Reads a one-sector world of these nodes and runs every fix-up pass; the log into *log.
  bool load(const std::vector<tools::WorldNode>& nodes, std::string* log = nullptr) {
    tools::WorldScriptWriter w;
    w.comment("explosions").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.stored = 1.0f;
    block.sectorCount = 1;
    w.worldBlock(block);
    tools::WorldSectorBlock s;
    s.name = "World";
    // The sector's rays go through its simulations: one to hold the nodes.
    tools::WorldNode physics = simnode::simulationNode("Physics");
    physics.children = nodes;
    s.nodes = {physics};
    w.sectorBlock(s);
    w.keyword("end");
    scriptBytes = w.text();
    bool ok = false;
    const std::string text = LogOf([&] {
      if (!parseAndFixUp(world, scriptBytes)) return;
      ok = true;
    });
    if (log) *log = text;
    return ok;
  }
  /// The one explosion of a fresh world of it.
  CFxExplosion* explosion(const tools::WorldExplosionEffectClass& c, float x = 0, float y = 0, float z = 3000,
                          float scale = 1.0f, std::string* log = nullptr) {
    if (world->vertices3D.capacity == 0) world->vertices3D.Create(0, vertexCapacity);  // a freed world has none
    if (!load({node("Boom", c, x, y, z, scale)}, log)) return nullptr;
    CFWorldSector* sector = nullptr;
    return static_cast<CFxExplosion*>(world->FindNode("Boom", &sector, 1));
  }
  struct Draw {
    unsigned type;  // the graphics host's primitive
    std::vector<_TBPrimVertex> vertices;  // those of the shared buffer; empty for a draw from memory
    int count;
  };
  /// The draws of one render: the shared buffer's layers with their vertices, and the ground glow (first,
  /// while it is on) and the glow quads (last) from memory with their counts only.
  std::vector<Draw> render(CFxExplosion* e) {
    const bool groundGlow = e->groundGlowOn != 0;
    world->vertices3D.Flip();
    hostGxRecord(true);
    e->Render_Foreground(nullptr);
    std::vector<Draw> out;
    for (const std::string& call : hostGxRecordedCalls()) {
      unsigned type = 0, count = 0;
      int format = 0;
      if (std::sscanf(call.c_str(), "GXBegin(0x%x, %d, %u)", &type, &format, &count) == 3)
        out.push_back({type, {}, int(count)});
    }
    hostGxRecord(false);
    int first = 0;
    const auto* all = static_cast<const _TBPrimVertex*>(world->vertices3D.buffer->data);
    for (size_t i = groundGlow ? 1 : 0; i + 1 < out.size(); ++i) {
      out[i].vertices.assign(all + first, all + first + out[i].count);
      first += out[i].count;
      while ((first * int(sizeof(_TBPrimVertex))) % 64 != 0) ++first;
    }
    return out;
  }
  /// n frames of the explosion alone.
  static void run(CFxExplosion* e, int n) {
    for (int i = 0; i < n; ++i) e->Update();
  }

  int vertexCapacity = 8192;
  CGameMode_World* game = nullptr;
  CQLCameraContext* context = nullptr;
  CFCamera* camera = nullptr;
  CQLController* players[2] = {};
  const TFSimulationRayServices* savedRays = nullptr;
};

}  // namespace explosion
