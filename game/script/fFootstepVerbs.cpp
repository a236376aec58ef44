/*
 * Puts a character's foot down at the bone of the running animation event and logs the result. The
 * character comes from fCurrentActionNode and the bone from fAnimEventParms, so both globals must
 * be set when the action runs. The footprint logged is the difference between two readings of the
 * decal system's count.
 */
#include "game/script/fFootstepVerbs.h"

#include "actor/actorinstance.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/props/CPropCharacter.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "world/fAnimationEvents.h"
#include "world/fVerbFactories.h"

namespace {
// A node that its class makes a character and that the class's own node class built.
CPropCharacter* characterOf(CFWorldNode* node) {
  const CFEntityClass* c = node ? node->entityClass : nullptr;
  if (!c || (c->classId != FENTCLASS_CHARACTER && !c->HasParentClass(FENTCLASS_CHARACTER))) return nullptr;
  // The downcast is unchecked and rests on the class test above. A null from gPropBaseOf stays
  // null, which FootDown tests for.
  return static_cast<CPropCharacter*>(gPropBaseOf(node));
}

// A running total, not this character's own count; 0 without settings or a decal system.
int footprintsOf(const CPropCharacter& character) {
  const TECCharacterParameters* s = character.CharacterSettings();
  const CDecalSystemAdvanced* decals = s ? gDecalSystemAdvancedOf(s->footprintDecalSystem.node) : nullptr;
  return decals ? decals->decalsAdded : 0;
}
}  // namespace

int FootDown(CFFunctionActionParms* parms) {
  const TFFootDown& p = static_cast<CFFootDown*>(parms)->parameters;
  CPropCharacter* character = characterOf(fCurrentActionNode);
  if (!character) return 1;
  // The foot is the event's bone: outside an animation event, or without a bone, no foot comes down.
  const _TBActorInstance* instance = fAnimEventParms.instance;
  const _TBActorNodeInstance* bone = fAnimEventParms.nodeInstance;
  if (!instance || !bone) return 1;
  float at[4];
  // Row 3 of the bone's matrix is its position within the actor; the actor's world matrix carries
  // it into the world.
  bmVanillaMatMultiplyVector2(at, instance->worldMatrix, bone->objectMatrix[3]);
  at[3] = 1.0f;
  // Must be read before the footfall: 12 here and 13 afterwards logs 1 footprint.
  const int footprints = footprintsOf(*character);
  character->FootDown(at, p.footFlag, p.footKind, p.evenInAir);
  // Has to follow the footfall, which sets the sound and count logged here.
  bkPrintf("FootDown: 0x%08X foot %d at (%.1f, %.1f, %.1f): %d footprint, footstep 0x%08X\n",
           character->CFWorldNode::nameCrc, int(p.footKind), at[0], at[1], at[2],
           footprintsOf(*character) - footprints, character->lastFootstepSound);
  return 1;
}
FVERB_FACTORY(FootDown)
