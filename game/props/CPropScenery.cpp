/*
 * Pushes scenic props when they are hit and fits landscapes to their class while the level loads.
 * The two kinds share no state: a hit on a dynamic body changes its world velocity at once, while
 * a landscape takes its collision groups in the first fixup pass and its foreground layer in the
 * last.
 */
#include "game/props/CPropScenery.h"

#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECScenery.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"

int CPropScenic::Hit(EQMVHitType, CPropBase*, float* direction, float*, float) {
  if (!body || !(body->flags & BBODYFLAG_DYNAMIC) || !direction) return 0;
  float velocity[4];
  bcBodyGetVelocity(body, velocity, BBODYAXES_WORLD);
  // The direction is added whole and the amount plays no part: a body moving at (1, 0, 0) and hit
  // with (0, 5, 0) goes on at (1, 5, 0).
  for (int k = 0; k < 3; ++k) velocity[k] += direction[k];
  bcBodySetVelocity(body, velocity, BBODYAXES_WORLD);
  return 0;
}

int CPropScenic::UserFunction1(void* cursor) {
  SaveGraphicStatus(cursor);
  return 0;
}

int CPropScenic::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  return 0;
}

void CPropLandscape::PostLoadFixup(CFMode_World* w, int pass) {
  CPropBase::PostLoadFixup(w, pass);
  const TECLandscapeParameters* s = fLandscapeSettings(CFWorldNode::entityClass);
  if (!s) return;
  if (pass == fFirstFixupPassNumber && body) {
    const bool own = s->landscapeCollisionKind == 1;
    collisionGroups = own ? LANDSCAPE_OWN_GROUP : LANDSCAPE_GROUND_GROUP;
    if (body->collisionNode)
      bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(collisionGroups), int(0xFFFF0000u),
                                        own ? int(LANDSCAPE_OWN_IGNORED) : 0, 1, 1);
  }
  // A foreground layer that no longer holds the prop default by the last pass is kept.
  if (pass == fLastFixupPassNumber && drawLayers[FRENDERPASS_FOREGROUND] == PROP_BASE_LAYER_FOREGROUND)
    drawLayers[FRENDERPASS_FOREGROUND] = s->landscapeSecondLayer ? LANDSCAPE_LAYER_SECOND : LANDSCAPE_LAYER_FIRST;
}

CFWorldNode* NodeFactory_CPropScenic() { return gNodeFactory<CPropScenic>(); }
CFWorldNode* NodeFactory_CPropLandscape() { return gNodeFactory<CPropLandscape>(); }
