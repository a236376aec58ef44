/*
 * Sets a prop's collision filtering once, at the last fix-up pass, and passes save and load
 * straight to the common prop record.
 */
#include "game/props/CPropIntersectingObject.h"

#include "game/core/gNodeFactories.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"

void CPropIntersectingObject::PostLoadFixup(CFMode_World* world, int pass) {
  CPropBase::PostLoadFixup(world, pass);
  // A prop without a body is left alone, and one whose body has no collision node gets the pushing
  // groups only.
  if (pass != fLastFixupPassNumber || !body) return;
  bcBodySetPushingGroups(body, 1, 1, 0, 0);
  if (body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(INTERSECTING_MEMBER_GROUPS),
                                      int(0xFFFF0000u), int(INTERSECTING_IGNORED_GROUPS), 1, 1);
}

int CPropIntersectingObject::UserFunction1(void* cursor) {
  SaveGraphicStatus(cursor);
  return 0;
}

int CPropIntersectingObject::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  return 0;
}

CFWorldNode* NodeFactory_CPropIntersectingObject() { return gNodeFactory<CPropIntersectingObject>(); }
