/*
 * Stands in for the player on hits: parsing puts the shape in the player's collision group, and a
 * hit is passed on unchanged to the first player's prop, whose result is returned.
 */
#include "game/enemies/CPropGiantSnivvetCollisionCylinder.h"

#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"

namespace {
constexpr uint32_t kPlayerGroup = 0x00080000u;
constexpr uint32_t kHighHalf = 0xFFFF0000u;
constexpr uint32_t kIgnoredGroups = 0xFFBB0000u;
}  // namespace

void CPropGiantSnivvetCollisionCylinder::ParseNode(CFMode_World* world) {
  CPropBase::ParseNode(world);
  // Without a body the groups stay as the base parse left them.
  if (!body) return;
  collisionGroups = kPlayerGroup;
  if (body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(kHighHalf), int(kPlayerGroup), int(kHighHalf),
                                      int(kIgnoredGroups), 1, 1);
}

int CPropGiantSnivvetCollisionCylinder::Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point,
                                             float amount) {
  // The player is looked up at each hit, so no pointer to an earlier player is kept here.
  CPropBase* player = gPropBaseOf(g_globalData.m_apxPlayers[0]);
  // A cylinder standing in the player's slot would pass its hits to itself for ever.
  if (!player || player == this) return 0;
  return player->Hit(kind, source, direction, point, amount);
}

CFWorldNode* NodeFactory_CPropGiantSnivvetCollisionCylinder() {
  return gNodeFactory<CPropGiantSnivvetCollisionCylinder>();
}
