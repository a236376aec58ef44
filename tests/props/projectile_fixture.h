// A level with projectile templates: the game's node classes, the level's
// projectile manager (made by the world mode), a simulation "Phys" holding the
// templates and a target crate, and particle-system effects the templates may
// name. A template's class record comes from its parameter block.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/props/CProjectileManager.h"
#include "tests/props/platform_fixture.h"
#include "tools/world_writer_particles.h"

namespace projectiles {

using Edit = std::function<void(TECProjectileParameters&)>;

/// A template "name" of projectile type `type` and pool size `pool`, edited further by edit.
inline tools::WorldNode projectileNode(const std::string& name, int32_t type, int32_t pool, const Edit& edit = {},
                                       float x = 0.0f) {
  tools::WorldSimBodyClass ball;
  ball.radius = 10.0f;
  tools::WorldNode n = simnode::bodyNode(name, ball, x, 100, 0);
  n.className = "CPropProjectile";
  n.entityClass =
      platforms::classRecord<TECProjectileParameters>(fProjectileDescriptor, [&](TECProjectileParameters& s) {
        s.ProjectileType = type;
        s.PoolSize = pool;
        if (edit) edit(s);
      });
  return n;
}

inline tools::WorldNode effectNode(const std::string& name) {
  tools::WorldParticleSystemClass spray;
  tools::WorldEffectRecord e;
  e.noLifetime = 1;
  tools::WorldNodeRecord placed;
  placed.transformKind = 1;
  return tools::worldParticleSystemNode(name, spray, e, placed);
}

struct ProjectileTest : platforms::PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    manager = g_globalData.m_pxProjectileManager;
    ASSERT_NE(manager, nullptr);
  }
  /// The templates and a crate "Crate" in "Phys", the effects beside them; the pools built.
  void loadProjectiles(std::vector<tools::WorldNode> templates, std::vector<tools::WorldNode> effects = {}) {
    tools::WorldSimBodyClass crate;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    templates.push_back(simnode::bodyNode("Crate", crate, 0, 0, 500));
    sim.children = std::move(templates);
    effects.insert(effects.begin(), sim);
    // A fresh manager for each level, as each level world makes its own.
    world->Free();
    delete game->m_pxProjectileManager;
    manager = game->m_pxProjectileManager = GAME_NEW CProjectileManager(game);
    g_globalData.m_pxProjectileManager = manager;
    loadWorld({effects});
    manager->PostScriptParse();
  }
  CPropProjectile* fire(EQMVProjectileType type, int recycle = 0, CFWorldNode* owner = nullptr) {
    const float at[4] = {0.0f, 100.0f, 0.0f, 1.0f};
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    return manager->Create(type, nullptr, at, q, recycle, 0, PROJECTILE_TARGET_NONE, owner);
  }
  /// The manager's frame, with the frame's time.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) manager->Update();
  }
  CProjectileManager* manager = nullptr;
};

}  // namespace projectiles
