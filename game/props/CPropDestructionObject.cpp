/*
 * Waits for a destroy request, lets the actor's animation play out, then runs one final step.
 * CanDestroy() only raises m_bDestroyRequested; Update() polls it each frame and calls
 * finalStep(), which raises m_bDestructionDone so that it does not run again. The progress index
 * is handed out in the last fixup pass and used when the final step records the destruction. Both
 * flags go through the save stream after the reactive object's record, so a loaded object neither
 * forgets a pending request nor repeats a finished destruction.
 */
#include "game/props/CPropDestructionObject.h"

#include "framework/CFCameraContext.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/props/CPickupManager.h"
#include "game/props/LevelProgress.h"
#include "kernel/debug.h"
#include "kernel/maths/gcmatrix.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

namespace {
// True for the class itself and for classes derived from it; a null node or a node without a class
// gives false, so callers need no check first.
bool ofClass(const CFWorldNode* n, EFEntityClassId id) {
  const CFEntityClass* c = n ? n->entityClass : nullptr;
  return c && (c->classId == id || c->HasParentClass(id));
}

void startEffect(CFWorldNode* source, const CFWorldNode* effect, const float* position, const float* rotation) {
  gStartPooledEffect(effect->nameCrc, position, rotation, source, 1, 1, 1, 0);
}
}  // namespace

CFWorldNode* NodeFactory_CPropDestructionObject() { return GAME_NEW CPropDestructionObject(); }

CPropDestructionObject::CPropDestructionObject() { progressTracked = 1; }

// The static_cast is valid only for a node that this factory built. The class alone does not prove
// that, so the factory registered for the node's class name is compared too; a derived prop with
// its own factory gives null here.
CPropDestructionObject* gDestructionObjectOf(CFWorldNode* node) {
  if (!node || !fPropDestructableObjectSettings(node->entityClass)) return nullptr;
  return fFindRegisteredNodeFactory(node->classNameCrc) == NodeFactory_CPropDestructionObject
             ? static_cast<CPropDestructionObject*>(node)
             : nullptr;
}

TECPropDestructableObjectParameters* CPropDestructionObject::DestructionSettings() const {
  return fPropDestructableObjectSettings(CFWorldNode::entityClass);
}

// Guards the arrays indexed by pickup type: 0 to NOOF_PICKUPTYPES - 1 pass, negative values do
// not. Both the fixup and recordProgress() ask, and m_bProgressTypeLogged keeps the message to one
// per object.
int CPropDestructionObject::progressTypeValid(int32_t type) {
  if (type >= 0 && type < NOOF_PICKUPTYPES) return 1;
  if (!m_bProgressTypeLogged)
    bkPrintf("CPropDestructionObject: ERROR - node 0x%08X tracks progress type %d, none of the %d; it records "
             "nothing\n",
             unsigned(nameCrc), int(type), NOOF_PICKUPTYPES);
  m_bProgressTypeLogged = 1;
  return 0;
}

void CPropDestructionObject::PostLoadFixup(CFMode_World* w, int pass) {
  CPropReactiveObject::PostLoadFixup(w, pass);
  const TECPropDestructableObjectParameters* s = DestructionSettings();
  if (pass != fLastFixupPassNumber || !s || !s->reactive.object.tracksProgress || !progressTracked) return;
  const int32_t type = s->reactive.object.progressType;
  if (!progressTypeValid(type)) return;
  // The index is the count before the increment: the first object of a type gets 0 and leaves the
  // count at 1, the second gets 1. Without a pickup manager progressIndex keeps its value.
  if (CPickupManager* manager = gPickupManager()) progressIndex = manager->m_anPlacedCount[type]++;
}

void CPropDestructionObject::Update() {
  CPropReactiveObject::Update();
  if (m_bDestructionDone || !m_bDestroyRequested) return;
  // The destroy animation plays out first.
  if (actorResource && (actorResource->actorFlags & FACTOR_ANIM_DATA) && actorResource->IsAnimPlaying()) return;
  finalStep();
}

void CPropDestructionObject::recordProgress(const TECPropDestructableObjectParameters& s) {
  const int32_t type = s.reactive.object.progressType;
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!progress || !progressTypeValid(type)) return;
  gCountLevelProgress(progress, type, progressIndex);
}

// Toggles each attached effect: one that is shown goes off, one that is hidden comes on. Chain
// effects that are shown are left on.
void CPropDestructionObject::switchAttachedEffects() {
  CFWorldNode* attached[DESTRUCTION_MAX_ATTACHED];
  // Goes in as the capacity of the array and comes back as the number of nodes to walk.
  int count = DESTRUCTION_MAX_ATTACHED;
  GetNodeAttachments(&count, attached);
  if (count <= 0) return;
  UpdateAttachment();
  for (int i = 0; i < count; ++i) {
    CFWorldNode* n = attached[i];
    if (!n) continue;
    if (n->type != FNODETYPE_EFFECT) {
      // A crowd waypoint sitting on the object: its crowd goes with it.
      if (ofClass(n, FENTCLASS_FLEEINGCROWDWAYPOINT))
        if (auto* waypoint = dynamic_cast<CFleeingCrowdWaypoint*>(n)) waypoint->Withdraw();
      continue;
    }
    auto* effect = static_cast<CFWorldNodeEffect*>(n);
    if (n->nodeFlags & FNODE_SHOWN) {
      if (!ofClass(n, DESTRUCTION_CHAIN_EFFECT_CLASS)) effect->SwitchOff();
      continue;
    }
    // A particle class on a node no particle factory made (the keyword's plain effect) has no emitter.
    auto* system = ofClass(n, FENTCLASS_DEFAULTPARTICLESYSTEM) ? dynamic_cast<CFWorldNodeParticleSystem*>(n) : nullptr;
    if (system) {
      // The system is stopped and its attachment updated before its positions are read, so the
      // restart below begins at the object's present place.
      system->SwitchOff();
      system->UpdateAttachment();
      // No trail from where it was.
      if (system->nextTransform) {
        // The current transform and the previous emitter position both take the next transform's
        // values; with a gap between them, particles would be laid along the way from the old
        // place to the new.
        if (system->currentTransform) system->currentTransform->CopyValuesFrom(system->nextTransform);
        for (int k = 0; k < 4; ++k) system->previousEmitterPosition[k] = system->nextTransform->position[k];
      }
      // Cleared before the switch-on below, so the system does not start with the repeat flag set.
      system->effectFlags &= ~FEFFECT_REPEAT;
    }
    effect->SwitchOn();
  }
}

// Each part is skipped when its setting, manager or transform is absent, but the done flag and
// Destroyed() are reached in every case.
void CPropDestructionObject::finalStep() {
  const TECPropDestructableObjectParameters* s = DestructionSettings();
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (s) {
    if (s->reactive.object.tracksProgress) recordProgress(*s);
    if (s->shakeCamera && w && w->cameraContext)
      w->cameraContext->Wobble(s->shakeStrength, s->shakeTime, s->shakeCount, s->shakeFrequency);
    if (s->destroySound && w && w->m_pxSFXManager)
      w->m_pxSFXManager->PlayPositionalRangeSound(s->destroySound, 255, 0, 100000.0f, 500000.0f, currentTransform,
                                                  nullptr, 1, 0, 0, 0xFFFFFFFFu, 0.0f);
  }
  // With a destroyed mesh the node stays shown and enabled, as that mesh is what remains to be
  // seen.
  if (!m_bHasDestroyMesh) {
    ShowNode(0);
    EnableNode(0);
  }
  if (s && s->spawnPickups && currentTransform)
    if (CPickupManager* pickups = gPickupManager()) {
      float at[4];
      // The pickup offset is added along the world axes and ignores the object's rotation: an
      // object at x 100 with offset 20 throws from x 120 however it is turned. The first destroy
      // effect's offset below goes through the matrix and turns with the object.
      for (int k = 0; k < 3; ++k) at[k] = currentTransform->position[k] + s->pickupOffset[k];
      at[3] = currentTransform->position[3];
      pickups->ActivateSpawnablePickup(s->pickupType, at, body, s->pickupHorizontalSpeed, s->pickupVerticalSpeed,
                                       s->pickupCount, 1);
    }
  switchAttachedEffects();
  if (s && currentTransform) {
    if (s->destroyEffect1.node) {
      float m[4][4], at[4];
      // The fourth component is 1 so that the matrix adds its translation; with 0 the effect would
      // start near the world origin.
      const float offset[4] = {s->destroyEffect1Offset[0], s->destroyEffect1Offset[1], s->destroyEffect1Offset[2],
                               1.0f};
      currentTransform->GetMatrix(m);
      bmGCMatMultiplyVector2(at, m, offset);
      startEffect(this, s->destroyEffect1.node, at, currentTransform->rotation);
    }
    if (s->destroyEffect2.node)
      startEffect(this, s->destroyEffect2.node, currentTransform->position, currentTransform->rotation);
  }
  // Set before Destroyed(), so a derived prop's hook already sees the destruction as done and can
  // change state after everything above has run.
  m_bDestructionDone = 1;
  bkPrintf("CPropDestructionObject: 0x%08X destruction done\n", unsigned(nameCrc));
  Destroyed();
}

// The order, request first and then done, and the alignment before each word must match
// UserFunction2().
int CPropDestructionObject::UserFunction1(void* cursor) {
  CPropReactiveObject::UserFunction1(cursor);
  if (CFSaveCursor* out = g_ppSaveDataPos)
    for (int32_t v : {m_bDestroyRequested, m_bDestructionDone}) {
      out->Align();
      out->PutInt(uint32_t(v));
    }
  return 0;
}

int CPropDestructionObject::UserFunction2(void* cursor) {
  CPropReactiveObject::UserFunction2(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  uint32_t w[2];
  for (uint32_t& v : w) {
    in->Align();
    v = in->GetInt();
  }
  // Both words are read into locals first, so a stream that ran short leaves the two flags as they
  // were.
  if (!in->ok()) return 0;
  m_bDestroyRequested = w[0] ? 1 : 0;
  m_bDestructionDone = w[1] ? 1 : 0;
  return 0;
}
