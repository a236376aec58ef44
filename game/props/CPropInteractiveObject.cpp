/*
 * Runs the cycle of an object that is activated, may wait out a delay and then becomes ready
 * again. Class settings are copied at the first fix-up pass and the progress index is drawn at the
 * last, before Update can record anything. Update calls the virtual UpdateActivationChecks,
 * Activate and Reactivate, so a derived class changes the deed or its result without touching the
 * loop. The flag word and the reactivation timer carry the state between frames, and the two
 * UserFunction methods save and restore them.
 */
#include "game/props/CPropInteractiveObject.h"

#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "game/props/CPickupManager.h"
#include "game/props/LevelProgress.h"
#include "kernel/debug.h"
#include "simulation/body.h"
#include "world/CFActionListEntry.h"
#include "world/fSaveStream.h"

// Tracking is on by default, but the class must ask for it too. If this is cleared before the last
// pass, m_bProgressTypeValid stays 0 and recordProgress does nothing.
CPropInteractiveObject::CPropInteractiveObject() { progressTracked = 1; }

TECInteractiveObjectParameters* CPropInteractiveObject::InteractiveSettings() const {
  return fInteractiveObjectSettings(CFWorldNode::entityClass);
}

void CPropInteractiveObject::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  const TECInteractiveObjectParameters* s = InteractiveSettings();
  if (!s) return;
  if (pass == fFirstFixupPassNumber) {
    m_nActivationMode = s->activationMode;
    m_pActivationTarget = m_nActivationMode == INTERACTIVE_MODE_FIRST_TARGET    ? s->firstTarget.node
                          : m_nActivationMode == INTERACTIVE_MODE_SECOND_TARGET ? s->secondTarget.node
                                                                                : nullptr;
    m_fActivationRange = s->activationRange;
    m_fActivationRangeSq = s->activationRange * s->activationRange;
    if (s->autoReactivate & 1)
      m_uInteractiveFlags |= INTERACTIVE_AUTO_REACTIVATE;
    else
      m_uInteractiveFlags &= ~INTERACTIVE_AUTO_REACTIVATE;
    m_fReactivationDelay = s->reactivationDelay;
  }
  if (pass != fLastFixupPassNumber) return;
  const int32_t type = s->object.progressType;
  if (s->object.tracksProgress && progressTracked) {
    // The type indexes the per-type counters and bit blocks.
    m_bProgressTypeValid = type >= 0 && type < NOOF_PICKUPTYPES ? 1 : 0;
    if (!m_bProgressTypeValid) {
      bkPrintf("CPropInteractiveObject: ERROR - node 0x%08X tracks progress type %d, none of the %d; it records "
               "nothing\n",
               unsigned(nameCrc), int(type), NOOF_PICKUPTYPES);
    } else if (CPickupManager* manager = gPickupManager()) {
      // The index is the count before this object is added: the first of a type gets 0, the second
      // 1, and the counter ends as the number placed.
      progressIndex = manager->m_anPlacedCount[type]++;
    }
  }
  // Its animations run off screen too: a press must finish where nobody looks.
  if (actorResource) actorResource->actorFlags &= ~uint32_t(FACTOR_OFFSCREEN_SKIP);
}

void CPropInteractiveObject::Update() {
  CPropGameObject::Update();
  // An activation of this frame reactivates at the earliest on the next.
  const bool wasActivated = IsActivated();
  if (!wasActivated) {
    // Without a player there is no candidate, even in the always mode.
    const CFWorldNode* player = g_globalData.m_apxPlayers[0];
    bool candidate = false;
    if (player && m_nActivationMode == INTERACTIVE_MODE_ALWAYS) {
      candidate = true;
    } else if (player && m_nActivationMode == INTERACTIVE_MODE_IN_RANGE && currentTransform &&
               player->currentTransform) {
      float d2 = 0.0f;
      for (int k = 0; k < 3; ++k) {
        const float d = currentTransform->position[k] - player->currentTransform->position[k];
        d2 += d * d;
      }
      // Comparing squares saves the root, and the border itself is outside: with range 300 an
      // offset of (180, 0, 240) gives 32400 + 57600 = 90000, which is not less than 90000.
      candidate = d2 < m_fActivationRangeSq;
    }
    if (candidate) {
      m_uInteractiveFlags |= INTERACTIVE_IN_ACTIVATION_ZONE;
      // The deed is asked about only for a candidate, so a derived check that consumes a pending
      // event leaves it pending while the player is out of range.
      if (UpdateActivationChecks()) Activate(1);
    } else {
      m_uInteractiveFlags &= ~INTERACTIVE_IN_ACTIVATION_ZONE;
    }
  }
  if (wasActivated && IsActivated() && (m_uInteractiveFlags & INTERACTIVE_AUTO_REACTIVATE)) {
    m_fReactivationTimer -= CFSystem::deltaTSeconds;
    // With a delay of 0 this already holds on the first frame after the activation.
    if (m_fReactivationTimer <= 0.0f) {
      m_fReactivationTimer = 0.0f;
      Reactivate();
    }
  }
}

void CPropInteractiveObject::recordProgress() {
  const TECInteractiveObjectParameters* s = InteractiveSettings();
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!s || !s->object.tracksProgress || !m_bProgressTypeValid || !progress) return;
  const int32_t type = s->object.progressType;
  gCountLevelProgress(progress, type, progressIndex);
}

void CPropInteractiveObject::startActivationEffect() {
  const TECInteractiveObjectParameters* s = InteractiveSettings();
  const CFWorldNode* effect = s ? s->activationEffect.node : nullptr;
  if (!effect || !currentTransform) return;
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 3; ++k) at[k] = currentTransform->position[k] + s->activationEffectOffset[k];
  gStartPooledEffect(effect->nameCrc, at, nullptr, this, 0, 0, 1, 0);
}

void CPropInteractiveObject::Activate(int activate) {
  if (activate & 1)
    m_uInteractiveFlags |= INTERACTIVE_ACTIVATED;
  else
    m_uInteractiveFlags &= ~INTERACTIVE_ACTIVATED;
  // Update skips the zone test while activated, so a flag left set here would stay stale until the
  // object is ready again.
  m_uInteractiveFlags &= ~INTERACTIVE_IN_ACTIVATION_ZONE;
  if (!(activate & 1)) return;
  recordProgress();
  // Armed by every activation, though only an object with the auto-reactivate flag counts it down.
  m_fReactivationTimer = m_fReactivationDelay;
  startActivationEffect();
}

void CPropInteractiveObject::Reactivate() {
  if (const TECInteractiveObjectParameters* s = InteractiveSettings()) {
    // The list is run while the object still counts as activated; Activate(0) comes last and goes
    // through a derived class's override.
    frExecCompleteActionList(s->reactivationActions);
    frResetActionList(s->reactivationActions);
  }
  Activate(0);
}

int CPropInteractiveObject::UserFunction1(void* cursor) {
  SaveGraphicStatus(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  const _TBBody* body = *bodyHandle;
  const uint32_t mesh = actorResource && actorResource->currentLevel >= 0 && actorResource->currentLevel < FACTOR_MAX_LEVELS
                            ? actorResource->meshNames[actorResource->currentLevel]
                            : 0u;
  // UserFunction2 must read these four values in this order with the same alignment. A 0 stands
  // for no body or no mesh.
  out->Align();
  out->PutInt(m_uInteractiveFlags);
  out->Align();
  out->PutFloat(m_fReactivationTimer);
  out->Align();
  out->PutInt(body ? body->flags : 0u);
  out->Align();
  out->PutInt(mesh);
  return 0;
}

int CPropInteractiveObject::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const uint32_t flags = in->GetInt();
  in->Align();
  const float timer = in->GetFloat();
  in->Align();
  const uint32_t bodyFlags = in->GetInt();
  in->Align();
  const uint32_t mesh = in->GetInt();
  // All four values are read before the first is applied, so a record that ends early applies none
  // of them.
  if (!in->ok()) return 0;
  m_uInteractiveFlags = flags;
  m_fReactivationTimer = timer;
  if (_TBBody* body = *bodyHandle) bcBodySetFlags(body, 0xFFFFFFFFu, bodyFlags);
  if (mesh && actorResource) actorResource->SetMesh(mesh, 0, 0);
  return 0;
}

CPropInteractiveObject* gInteractiveObjectOf(CFWorldNode* node) {
  // Every built factory of an interactive class makes a node of this class or one derived from it.
  CPropBase* prop = gPropBaseOf(node);
  // static_cast checks nothing at run time, so the class settings are tested first.
  return prop && fInteractiveObjectSettings(node->entityClass) ? static_cast<CPropInteractiveObject*>(prop) : nullptr;
}

CFWorldNode* NodeFactory_CPropInteractiveObject() { return gNodeFactory<CPropInteractiveObject>(); }
