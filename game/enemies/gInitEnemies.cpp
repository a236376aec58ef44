/*
 * Connects the enemy classes to the rest of the game by registering a creation function under each
 * class name and installing three hooks for the enemy registry. The hook functions are private to
 * this code and are reached from outside through g_enemyRegistryHooks. The registry itself is held
 * by the current world, from which gCurrentEnemyRegistry reads it. gInitEnemies has to run before
 * a level creates nodes of these classes or uses the hooks.
 */
#include "game/enemies/gInitEnemies.h"

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/CPropDrivingOpponent.h"
#include "game/enemies/CPropArmouredEnemy.h"
#include "game/enemies/CPropBurstingEnemy.h"
#include "game/enemies/CPropEnemyAttachment.h"
#include "game/enemies/CPropFlyingEnemy.h"
#include "game/enemies/CPropMeleeEnemyArmour.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/enemies/CPropPlatformEnemy.h"
#include "game/enemies/CPropRammingEnemy.h"
#include "game/enemies/CPropTetheredEnemy.h"
#include "game/enemies/CEnemyRegistry.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/enemies/CPropGiantSnivvetCollisionCylinder.h"
#include "game/enemies/CPropGiantSnivvetEnemy.h"
#include "game/enemies/CPropNPCExtra.h"
#include "game/enemies/CPropRoofTopBreakableWindow.h"
#include "game/enemies/CPropRoofTopProjectile.h"
#include "game/enemies/CPropRoofTopSatellite.h"
#include "game/enemies/CPropRoofTopShadow.h"
#include "game/enemies/CPropRoofTopShrinkRay.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/enemies/CPropSplineDumrelNPC.h"
#include "game/enemies/CPropSpittingEnemy.h"
#include "game/enemies/CPropTurret.h"
#include "game/enemies/CTurretGroup.h"

namespace {

// The registry made here is released by destroyRegistry, so the two must keep matching forms of
// allocation and deletion.
CEnemyRegistry* createRegistry() { return GAME_NEW CEnemyRegistry; }

// The distances are to the first player; without one the keys stay as they were.
void refreshRegistry(CEnemyRegistry* registry, int gameType) {
  const CFWorldNode* player = g_globalData.m_apxPlayers[0];
  // Both the player and its transform can be missing; in either case a null position is passed on.
  const float* at = player && player->currentTransform ? player->currentTransform->position : nullptr;
  // Refresh is called even without a position, with the frame's time step in seconds, so work that
  // does not depend on distance can still go on.
  registry->priorityList.Refresh(gameType, CFSystem::deltaTSeconds, at);
}

// Deleting a null registry does nothing, so no check is needed.
void destroyRegistry(CEnemyRegistry* registry) { delete registry; }

}  // namespace

void gInitEnemies() {
  // Each string is the name its class is registered under and matches the suffix of the factory
  // beside it. A new enemy class needs its own line here, and a misspelt name would still compile
  // but register the factory under the wrong name.
  gSetNodeFactory("CPropEnemyAttachment", NodeFactory_CPropEnemyAttachment);
  gSetNodeFactory("CPropPlatformEnemy", NodeFactory_CPropPlatformEnemy);
  gSetNodeFactory("CPropPatrollingEnemy", NodeFactory_CPropPatrollingEnemy);
  gSetNodeFactory("CPropTetheredEnemy", NodeFactory_CPropTetheredEnemy);
  gSetNodeFactory("CPropRammingEnemy", NodeFactory_CPropRammingEnemy);
  gSetNodeFactory("CPropArmouredEnemy", NodeFactory_CPropArmouredEnemy);
  gSetNodeFactory("CPropBurstingEnemy", NodeFactory_CPropBurstingEnemy);
  gSetNodeFactory("CPropSpittingEnemy", NodeFactory_CPropSpittingEnemy);
  gSetNodeFactory("CPropMeleeEnemyArmour", NodeFactory_CPropMeleeEnemyArmour);
  gSetNodeFactory("CPropSplineDumrelNPC", NodeFactory_CPropSplineDumrelNPC);
  gSetNodeFactory("CPropNPCExtra", NodeFactory_CPropNPCExtra);
  // The two flying enemies are registered separately, each with its own factory, and there is no
  // entry for a common flying class.
  gSetNodeFactory("CPropFlyingSplineEnemy", NodeFactory_CPropFlyingSplineEnemy);
  gSetNodeFactory("CPropFlyingHoverEnemy", NodeFactory_CPropFlyingHoverEnemy);
  gSetNodeFactory("CPropDrivingOpponent", NodeFactory_CPropDrivingOpponent);
  gSetNodeFactory("CPropTurret", NodeFactory_CPropTurret);
  gSetNodeFactory("CTurretGroup", NodeFactory_CTurretGroup);
  // The crowd manager and its waypoints are separate node classes, so both need an entry.
  gSetNodeFactory("CFleeingCrowdManager", NodeFactory_CFleeingCrowdManager);
  gSetNodeFactory("CFleeingCrowdWaypoint", NodeFactory_CFleeingCrowdWaypoint);
  gSetNodeFactory("CPropGiantSnivvetCollisionCylinder", NodeFactory_CPropGiantSnivvetCollisionCylinder);
  gSetNodeFactory("CPropGiantSnivvetBoss", NodeFactory_CPropGiantSnivvetBoss);
  gSetNodeFactory("CPropGiantSnivvetHelicopter", NodeFactory_CPropGiantSnivvetHelicopter);
  gSetNodeFactory("CPropGiantSnivvetVehicleEnemy", NodeFactory_CPropGiantSnivvetVehicleEnemy);
  gSetNodeFactory("CPropRoofTopSnivvet", NodeFactory_CPropRoofTopSnivvet);
  gSetNodeFactory("CPropRoofTopProjectile", NodeFactory_CPropRoofTopProjectile);
  gSetNodeFactory("CPropRoofTopShadow", NodeFactory_CPropRoofTopShadow);
  gSetNodeFactory("CPropRoofTopSatellite", NodeFactory_CPropRoofTopSatellite);
  gSetNodeFactory("CPropRoofTopShrinkRay", NodeFactory_CPropRoofTopShrinkRay);
  gSetNodeFactory("CPropRoofTopBreakableWindow", NodeFactory_CPropRoofTopBreakableWindow);
  // The hooks are filled by position: create, refresh, destroy. Their order must stay in step with
  // the members of the hook structure.
  g_enemyRegistryHooks = {createRegistry, refreshRegistry, destroyRegistry};
}

// The world is looked up on each call and nothing is cached here, so the result follows a change
// of level. It is also null when the world holds no registry, so callers must check it before use.
CEnemyRegistry* gCurrentEnemyRegistry() {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  return world ? world->m_pxEnemyRegistry : nullptr;
}
