#include "game/script/fFootstepVerbs.h"

#include "actor/actorinstance.h"
#include "framework/CFTransform.h"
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
  return static_cast<CPropCharacter*>(gPropBaseOf(node));
}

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
  const _TBActorInstance* instance = fAnimEventParms.instance;
  const _TBActorNodeInstance* bone = fAnimEventParms.nodeInstance;
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float* foot = nullptr;
  if (instance && bone) {
    bmVanillaMatMultiplyVector2(at, instance->worldMatrix, bone->objectMatrix[3]);
    at[3] = 1.0f;
    foot = at;
  } else if (character->currentTransform) {
    // Logged only: the footfall itself takes the character's place.
    for (int k = 0; k < 3; ++k) at[k] = character->currentTransform->position[k];
  }
  const int footprints = footprintsOf(*character);
  character->FootDown(foot, p.footFlag, p.footKind, p.evenInAir);
  bkPrintf("FootDown: 0x%08X foot %d at (%.1f, %.1f, %.1f): %d footprint, footstep 0x%08X\n",
           character->CFWorldNode::nameCrc, int(p.footKind), at[0], at[1], at[2],
           footprintsOf(*character) - footprints, character->lastFootstepSound);
  return 1;
}
FVERB_FACTORY(FootDown)
