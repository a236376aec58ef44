// The liquid effects in a level's world: their node classes registered, the
// nodes read from a script under one simulation node (the sector's rays go
// through its simulations), a floor the ray services answer at a height the
// test sets and out to a reach, and a player stand-in that records its hits.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "collision/collision.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "tools/world_writer_decals.h"
#include "game/effects/CFxDrip.h"
#include "game/effects/CFxGloopStream.h"
#include "game/effects/CFxPlume.h"
#include "game/entityclasses/effects/CECLiquidEffectClasses.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropBase.h"
#include "tests/effects/registered_factory.h"
#include "tests/simulation/simnode_fixture.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_liquids.h"
#include "tools/world_writer_particles.h"
#include "tools/world_writer_sky.h"
#include "world/simulation_rays.h"

namespace liquids {

inline float g_floorY = 0.0f;        // the floor's height
inline float g_floorReach = 5000.0f;  // |x| and |z| beyond this find no floor

inline int floorRay(_TBSimulation*, float* start, float* ray, TFSectorRayTestParams* p, TBSimRayTestCallback, void*) {
  const float end = start[1] + ray[1];
  if (std::fabs(start[0]) > g_floorReach || std::fabs(start[2]) > g_floorReach || start[1] < g_floorY ||
      end > g_floorY)
    return 0;
  p->result->time = (start[1] - g_floorY) / (start[1] - end);
  for (int i = 0; i < 3; ++i) p->result->point[i] = start[i] + p->result->time * ray[i];
  p->result->point[3] = 1.0f;
  p->result->normal[0] = 0.0f, p->result->normal[1] = 1.0f, p->result->normal[2] = 0.0f, p->result->normal[3] = 1.0f;
  return 1;
}
inline const TFSimulationRayServices kFloor = {
    floorRay, nullptr, [](_TBCollision* r) { return &r->time; },
    [](const _TBCollision* r) { return static_cast<const float*>(r->point); }};

/// The player stand-in: a prop that records the hits it is sent.
struct PlayerStandIn : CPropBase {
  int Hit(EQMVHitType kind, CPropBase*, float*, float* point, float amount) override {
    kinds.push_back(int(kind));
    std::memcpy(lastPoint, point, sizeof lastPoint);
    lastAmount = amount;
    return 1;
  }
  std::vector<int> kinds;
  float lastPoint[4] = {};
  float lastAmount = 0.0f;
};

/// A decal system that notes where each decal was laid.
struct DecalRecorder : CDecalSystemAdvanced {
  SDecal* AddDecal(const float* position, const float* normal, int flip, int alternate, float angle,
                   int steal) override {
    std::vector<float> at(position, position + 3);
    at.insert(at.end(), normal, normal + 3);
    laid.push_back(at);
    return CDecalSystemAdvanced::AddDecal(position, normal, flip, alternate, angle, steal);
  }
  std::vector<std::vector<float>> laid;  // position and normal of each
};

struct LiquidsTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    // The game's rows as well: a test before may have registered every row of the game first.
    gSetNodeFactory("CFxDrip", NodeFactory_CFxDrip);
    gSetNodeFactory("CFxPlume", NodeFactory_CFxPlume);
    gSetNodeFactory("CFxGloopStream", NodeFactory_CFxGloopStream);
    gSetNodeFactory("CFxGooSurface", NodeFactory_CFxGooSurface);
    gSetNodeFactory("CPropBase", NodeFactory_CPropBase);
    fxUseNodeFactory("CFxDrip", NodeFactory_CFxDrip);
    fxUseNodeFactory("CFxPlume", NodeFactory_CFxPlume);
    fxUseNodeFactory("CFxGloopStream", NodeFactory_CFxGloopStream);
    fxUseNodeFactory("CFxGooSurface", NodeFactory_CFxGooSurface);
    gSetNodeFactory("CDecalSystemAdvanced", NodeFactory_CDecalSystemAdvanced);
    fxUseNodeFactory("CDecalSystemAdvanced", NodeFactory_CDecalSystemAdvanced);
    savedRays = fSimulationRayServices;
    frSetSimulationRayServices(&kFloor);
    g_floorY = 0.0f;
    g_floorReach = 5000.0f;
  }
  void TearDown() override {
    frSetSimulationRayServices(savedRays);
    g_globalData.m_apxPlayers[0] = nullptr;
    if (player) {
      CFEntityClass*& c = static_cast<CFWorldNode*>(player)->entityClass;
      fDestroyEntityClass(c);
      c = nullptr;
      delete player;
    }
    delete decals;
    EffectsWorldTest::TearDown();
  }
  /// Reads these nodes under a simulation node; the log into *log.
  bool loadLiquids(const std::vector<tools::WorldNode>& nodes, std::string* log = nullptr) {
    if (world->vertices3D.capacity == 0) world->vertices3D.Create(0, kVertexCapacity);  // a freed world has none
    tools::WorldNode physics = simnode::simulationNode("Physics");
    physics.children = nodes;
    return load({physics}, log);
  }
  /// A particle system ("Splash") that a drip may copy.
  static tools::WorldNode splashNode(const std::string& name = "Splash") {
    tools::WorldEffectRecord e;
    e.noLifetime = 1;
    tools::WorldNodeRecord r;
    r.transformKind = 1;
    r.enabled = false;
    return tools::worldParticleSystemNode(name, tools::WorldParticleSystemClass{}, e, r);
  }
  /// An advanced decal system node of 40 slots (drawn in foreground layer 60, as they all are).
  static tools::WorldNode decalNode(const std::string& name) {
    TECDecalSystemAdvancedParameters v = tools::decalSystemAdvancedDefaults();
    v.slotCount = 40;
    v.size = 12.0f;
    return tools::decalSystemAdvancedNode(name, v);
  }
  /// The player stand-in at (x, y, z) of bounding radius `radius`, in the player's slot.
  PlayerStandIn* standIn(float x, float y, float z, float radius) {
    player = bkNew(0x100D) PlayerStandIn();
    static_cast<CFWorldNode*>(player)->entityClass = fCreateEntityClass(&fPropBaseDescriptor);
    player->classNameCrc = fPropBaseDescriptor.nodeClassCrc;
    auto* t = bkNew(0x100D) CFTransform(0u);
    const float at[4] = {x, y, z, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    player->currentTransform = t;
    t->AddRef(FREF_STRONG);
    player->boundingRadius = radius;
    g_globalData.m_apxPlayers[0] = player;
    return player;
  }
  /// A decal system made in code with room for decals.
  DecalRecorder* decalSystem() {
    decals = bkNew(0x100D) DecalRecorder();
    decals->Initialise();
    return decals;
  }
  /// The block an effect reads now.
  template <class Block>
  static Block& live(CFWorldNodeEffect* n) {
    CFEntityClass* c = n->currentParameters ? n->currentParameters : n->entityClass;
    return *reinterpret_cast<Block*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  }

  const TFSimulationRayServices* savedRays = nullptr;
  PlayerStandIn* player = nullptr;
  DecalRecorder* decals = nullptr;
};

}  // namespace liquids
