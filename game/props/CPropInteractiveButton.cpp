/*
 * Presses on hits that its class's mask lets through, and shows the resulting state through
 * effects, clips, visibility and collision. Hit sets one of two pending flags: an inactive
 * button's hit goes through UpdateActivationChecks as a press, an active one's is left for
 * UpdateAnimations to answer with a clip. Activate makes the change and starts a list, which
 * Update then advances until it finishes. Reactivate and a restored inactive state instead stop
 * both lists and undo what the activation hid or excluded.
 */
#include "game/props/CPropInteractiveButton.h"

#include "framework/CFAnimatingActorResource.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "kernel/debug.h"
#include "simulation/body.h"
#include "world/CFActionListEntry.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kAnimBlend = 0.5f;

/// An effect subtree switched on, shown and enabled.
void switchOn(CFWorldNode* effect) {
  // Callers pass the class's effect node untested, so a class that names no effect ends here.
  if (!effect) return;
  effect->EnableNode(1);
  effect->ShowNode(1);
  UtilSwitchEffectsRecursive(effect, true);
}

/// An effect subtree switched off; with `hide` hidden and disabled too.
void switchOff(CFWorldNode* effect, bool hide) {
  if (!effect) return;
  UtilSwitchEffectsRecursive(effect, false);
  // Without `hide` the effects stop but their nodes stay enabled and shown.
  if (!hide) return;
  effect->ShowNode(0);
  effect->EnableNode(0);
}
}  // namespace

void CPropInteractiveButton::PostLoadFixup(CFMode_World* w, int pass) {
  CPropInteractiveObject::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) m_pButtonClass = fInteractiveButtonSettings(CFWorldNode::entityClass);
  if (pass != fLastFixupPassNumber || !m_pButtonClass) return;
  CFWorldNode* linked = m_pButtonClass->linkedObject.node;
  // Only an interactive object can be driven: any other node of that name is left alone.
  m_pLinkedObject = gInteractiveObjectOf(linked);
  if (linked && !m_pLinkedObject)
    bkPrintf("CPropInteractiveButton: WARNING - node 0x%08X links node 0x%08X, which is no interactive object; it "
             "is not driven\n",
             unsigned(nameCrc), unsigned(linked->nameCrc));
  if (CFWorldNode* effect = m_pButtonClass->stateEffect.node) {
    // One copy a button, attached to it, so that buttons of one class show their states apart.
    char suffix[] = "CopyOf";
    m_pStateEffectCopy = effect->ReplicateNode(this, sector, FWORLDNODEATTACH_CHILD, suffix, 1, 0);
    if (m_pStateEffectCopy) {
      UtilSetFinishedRecursive(m_pStateEffectCopy, 1);
      // The copy starts on only if its class shows it while inactive and this node is enabled;
      // otherwise it starts switched off with the hide option.
      switchStateEffectCopy(m_pButtonClass->stateEffectWhenInactive && (nodeFlags & FNODE_ENABLED), true);
    }
  }
  // The button starts out inactive, so the class's effects are put in that state whatever they
  // were before.
  switchOff(m_pButtonClass->activeEffect.node, true);
  switchOn(m_pButtonClass->inactiveEffect.node);
}

void CPropInteractiveButton::switchStateEffectCopy(bool on, bool hide) {
  // No copy exists when the class names no state effect or the replication failed. `hide` matters
  // only when switching off.
  if (!m_pStateEffectCopy) return;
  if (on) {
    m_pStateEffectCopy->EnableNode(1);
    m_pStateEffectCopy->ShowNode(1);
    UtilSwitchOnEffectRecursive(m_pStateEffectCopy, currentTransform ? currentTransform->position : nullptr, nullptr,
                                0, 0, nullptr, 0, nullptr, 0, 0, 0);
  } else {
    UtilSwitchOffEffectRecursive(m_pStateEffectCopy, hide ? 1 : 0, 0, 0);
  }
}

void CPropInteractiveButton::Update() {
  CPropInteractiveObject::Update();
  if (!m_pButtonClass) return;
  // A flag stays set until its list reports that it is done, so a list can span many frames.
  if (m_bActivateListRunning && frExecActionList(&m_pButtonClass->activateActions)) m_bActivateListRunning = 0;
  if (m_bDeactivateListRunning && frExecActionList(&m_pButtonClass->deactivateActions)) m_bDeactivateListRunning = 0;
  if (IsActivated() && m_pButtonClass->animated) UpdateAnimations();
}

void CPropInteractiveButton::UpdateAnimations() {
  // The clips have a fixed priority: activation first, then the answer to a hit, then the idle
  // loop.
  const TECInteractiveButtonParameters* s = m_pButtonClass;
  CFAnimatingActorResource* actor = AnimatingActor();
  auto playing = [&](uint32_t anim) { return actor && actor->IsAnimPlaying(anim); };
  auto play = [&](uint32_t anim, EFAnimLoopStyle loop) {
    PlayAnimOfType(anim, loop, FANIMIGNORE_NONE, 0, -1, kAnimBlend, 1.0f, 0.0f);
  };
  if (s->activateAnim && playing(s->activateAnim)) {
    // A hit that lands during the activation clip is dropped, so it is not answered late once the
    // clip ends. The hit clip below does the same with hits landing while it plays.
    m_bActiveHitPending = 0;
    return;
  }
  if (s->activeHitAnim) {
    if (playing(s->activeHitAnim)) {
      m_bActiveHitPending = 0;
      return;
    }
    if (m_bActiveHitPending) {
      m_bActiveHitPending = 0;
      play(s->activeHitAnim, FANIMLOOP_ONCE);
      return;
    }
  }
  // Started only when it is not playing, as this runs on each Update of an active animated button
  // and would otherwise keep restarting the loop.
  if (s->activeIdleAnim && !playing(s->activeIdleAnim)) play(s->activeIdleAnim, FANIMLOOP_LOOP);
}

int CPropInteractiveButton::Hit(EQMVHitType kind, CPropBase*, float*, float*, float) {
  // A disabled node, a missing class or a kind outside the mask leaves both pending flags alone.
  if (!(nodeFlags & FNODE_ENABLED) || !m_pButtonClass || !gHitMaskPasses(m_pButtonClass->hitMask, kind)) return 0;
  if (IsActivated())
    m_bActiveHitPending = 1;
  else
    m_bHitPending = 1;
  return 0;
}

int CPropInteractiveButton::UpdateActivationChecks() {
  if (!m_bHitPending) return 0;
  // Cleared as it is reported, so one hit gives one activation.
  m_bHitPending = 0;
  m_uInteractiveFlags &= ~INTERACTIVE_ACTIVATION_READY;
  return 1;
}

void CPropInteractiveButton::showStateEffects(bool active) {
  if (!m_pButtonClass) return;
  if (active) {
    switchOn(m_pButtonClass->activeEffect.node);
    switchOff(m_pButtonClass->inactiveEffect.node, false);
  } else {
    switchOff(m_pButtonClass->activeEffect.node, false);
    switchOn(m_pButtonClass->inactiveEffect.node);
  }
}

// With stateEffectWhenInactive set, the copy is on for an inactive button and off for an active
// one; with it clear, the two are swapped.
void CPropInteractiveButton::showStateEffectCopy(bool active) {
  if (!m_pButtonClass) return;
  // The copy shows the state its class names: on while inactive, or on while active; else hidden.
  const bool on = (m_pButtonClass->stateEffectWhenInactive != 0) != active;
  switchStateEffectCopy(on, !on);
}

void CPropInteractiveButton::Activate(int activate) {
  const bool on = (activate & 1) != 0;
  // Asking for the state the button already has does nothing, so lists and linked object are not
  // triggered twice.
  if (!m_pButtonClass || IsActivated() == on) return;
  bkPrintf("CPropInteractiveButton: 0x%08X %s\n", unsigned(nameCrc), on ? "activated" : "deactivated");
  CPropInteractiveObject::Activate(activate);
  const TECInteractiveButtonParameters* s = m_pButtonClass;
  showStateEffects(on);
  if (on) {
    // Pressed, the copy turns to the active state; it is left as it is on deactivation.
    switchStateEffectCopy(!s->stateEffectWhenInactive, false);
    // The link mode picks a single direction here: 0 passes on the press, 1 passes on the release.
    if (s->drivesLinked && s->linkMode == 0 && m_pLinkedObject) m_pLinkedObject->Activate(1);
    fCurrentActionNode = this;
    m_bActivateListRunning = 1;
  } else {
    // A hit not yet answered must not carry over into the next activation.
    m_bActiveHitPending = 0;
    if (s->drivesLinked && s->linkMode == 1 && m_pLinkedObject) m_pLinkedObject->Activate(0);
    m_bDeactivateListRunning = 1;
  }
  if (s->hideWhenActive) {
    ShowNode(on ? 0 : 1);
    ExcludeFromSimulation(on ? 1 : 0);
    // A hidden button is already out of the simulation, so the clip and the collision setting
    // below do not apply to it.
    return;
  }
  const uint32_t anim = on ? s->activateAnim : s->deactivateAnim;
  if (!s->animated || !anim) return;
  PlayAnimOfType(anim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, kAnimBlend, 1.0f, 0.0f);
  // Reached only by an animated button that has a clip for this move.
  if (s->noCollisionWhenActive) ExcludeFromSimulation(on ? 1 : 0);
}

void CPropInteractiveButton::stopLists() {
  if (m_pButtonClass) {
    // Both lists are re-armed as well as stopped, so a later activation does not pick up a
    // half-run list.
    frResetActionList(m_pButtonClass->activateActions);
    frResetActionList(m_pButtonClass->deactivateActions);
  }
  m_bActivateListRunning = 0;
  m_bDeactivateListRunning = 0;
}

void CPropInteractiveButton::restoreAfterActivation() {
  const TECInteractiveButtonParameters* s = m_pButtonClass;
  // Everything below depends on the class having an activation clip; without one, nothing is
  // restored here.
  if (!s || !s->activateAnim) return;
  // The linked object is released whatever the link mode, unlike in Activate.
  if (m_pLinkedObject) m_pLinkedObject->Activate(0);
  if (s->noCollisionWhenActive) ExcludeFromSimulation(0);
  if (s->hideWhenActive) ShowNode(1);
}

void CPropInteractiveButton::Reactivate() {
  CPropInteractiveObject::Reactivate();
  // A reactivation is no deactivation: the list Activate(0) started does not run.
  stopLists();
  restoreAfterActivation();
}

void CPropInteractiveButton::EnableNode(int enable) {
  CPropInteractiveObject::EnableNode(enable);
  // Effects are applied again after the base call, whichever way the node was switched.
  showStateEffects(IsActivated());
  showStateEffectCopy(IsActivated());
}

int CPropInteractiveButton::UserFunction1(void* cursor) {
  CPropInteractiveObject::UserFunction1(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  out->Align();
  out->PutInt(m_uInteractiveFlags);
  if (CFWorldNode::type == FNODETYPE_SIMULATIONOBJECT) {
    const _TBBody* body = *bodyHandle;
    out->Align();
    // A missing body writes 1.0 instead of leaving the value out, so the record keeps its length.
    // UserFunction2 makes the same node type test to know whether the value is there.
    out->PutFloat(body ? body->gravityFactor : 1.0f);
  }
  return 0;
}

int CPropInteractiveButton::UserFunction2(void* cursor) {
  CPropInteractiveObject::UserFunction2(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const uint32_t flags = in->GetInt();
  float gravity = 1.0f;
  if (CFWorldNode::type == FNODETYPE_SIMULATIONOBJECT) {
    in->Align();
    gravity = in->GetFloat();
  }
  // Flags and gravity are applied only after the whole record has been read, so a failed read
  // changes neither.
  if (!in->ok()) return 0;
  m_uInteractiveFlags = flags;
  if (_TBBody* body = *bodyHandle) body->gravityFactor = gravity;
  if (IsActivated()) {
    // A button restored as active only gets its effects back. Activate(1) is not called, so the
    // activation list and the linked object are not triggered again by loading.
    showStateEffects(true);
    showStateEffectCopy(true);
    return 0;
  }
  showStateEffects(false);
  // For an inactive button, lists still running before the load are stopped first, then visibility
  // and collision are put back.
  stopLists();
  restoreAfterActivation();
  Activate(0);
  showStateEffectCopy(false);
  return 0;
}

CPropInteractiveButton* gInteractiveButtonOf(CFWorldNode* node) {
  CPropInteractiveObject* o = gInteractiveObjectOf(node);
  // As the static_cast is unchecked, the settings lookup is what tells this type from other
  // interactive objects; `node` is read only once `o` is known to be non-null.
  return o && fInteractiveButtonSettings(node->entityClass) ? static_cast<CPropInteractiveButton*>(o) : nullptr;
}

CFWorldNode* NodeFactory_CPropInteractiveButton() { return gNodeFactory<CPropInteractiveButton>(); }
