/*
 * Tells whether a node's entity class is, or derives from, a given class; null answers false.
 */
#include "game/script/conditions/fConditionVerbs.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldNode.h"

bool fIsNodeOfClass(const CFWorldNode* node, int id) {
  const CFEntityClass* c = node ? node->entityClass : nullptr;
  if (!c) return false;
  return c->classId == id || c->HasParentClass(EFEntityClassId(id));
}
