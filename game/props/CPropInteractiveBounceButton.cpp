/*
 * Turns accepted bounces into presses in stages that communicate through m_uBounceFlags. Hit only
 * records a bounce, UpdateActivationChecks reports it once, and Activate changes the state, starts
 * the clip and marks the consequences as pending. Update keeps calling UpdateActions until that
 * clip has ended; it then drives the linked object and raises a running bit for each list due,
 * which runList advances from frame to frame. The lists and settings belong to the entity class,
 * reached through m_pBounceClass.
 */
#include "game/props/CPropInteractiveBounceButton.h"

#include "framework/CFActorResource.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kAnimBlend = 0.5f;
constexpr int kLinkOnPress = 0;    // linkFlags entries
constexpr int kLinkOnRelease = 1;
// Entries count down from the top bit: entry 0 tests 0x80000000 and entry 1 tests 0x40000000, so
// flags of 0xC0000000 drive the linked object on both press and release. The entry must lie within
// 0 to 31 for the shift to be defined.
bool linkEntry(uint32_t flags, int entry) { return (flags & (0x80000000u >> entry)) != 0; }
}  // namespace

void CPropInteractiveBounceButton::PostLoadFixup(CFMode_World* w, int pass) {
  CPropInteractiveObject::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    m_pBounceClass = fInteractiveBounceButtonSettings(CFWorldNode::entityClass);
    // A delay of 0.2 becomes 30 seconds, while exactly 0.5 is kept.
    if (m_pBounceClass && m_fReactivationDelay < BOUNCEBUTTON_MIN_DELAY) m_fReactivationDelay = BOUNCEBUTTON_LONG_DELAY;
  }
  if (pass != fLastFixupPassNumber || !m_pBounceClass) return;
  CFWorldNode* linked = m_pBounceClass->linkedObject.node;
  // Only an interactive object can be driven: any other node of that name is left alone.
  m_pLinkedObject = gInteractiveObjectOf(linked);
  if (linked && !m_pLinkedObject)
    bkPrintf("CPropInteractiveBounceButton: WARNING - node 0x%08X links node 0x%08X, which is no interactive "
             "object; it is not driven\n",
             unsigned(nameCrc), unsigned(linked->nameCrc));
  // Update consumes this bit once, so the starting state is applied there and not during the
  // fix-up.
  m_uBounceFlags |= BOUNCEBUTTON_ENABLE_PENDING;
}

int CPropInteractiveBounceButton::Load(_TBPackageIndex* index) {
  if (!CPropInteractiveObject::Load(index)) return 0;
  m_uBounceFlags |= BOUNCEBUTTON_LOADED;
  if (actorResource) actorResource->PreparePosition();
  return 1;
}

void CPropInteractiveBounceButton::Unload() {
  CPropInteractiveObject::Unload();
  m_uBounceFlags &= ~BOUNCEBUTTON_LOADED;
}

bool CPropInteractiveBounceButton::animPlaying(uint32_t anim) {
  CFAnimatingActorResource* actor = AnimatingActor();
  // An absent or unloaded actor counts as not playing, so UpdateActions does not wait on a clip
  // that cannot run.
  if (!actor || !actor->IsLoaded()) return false;
  return anim ? actor->IsAnimPlaying(anim) != 0 : actor->IsAnimPlaying() != 0;
}

void CPropInteractiveBounceButton::playAnim(uint32_t anim) {
  if (!anim || animPlaying(anim)) return;
  PlayAnimOfType(anim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, kAnimBlend, 1.0f, 0.0f);
}

int CPropInteractiveBounceButton::Hit(EQMVHitType kind, CPropBase*, float*, float*, float) {
  if (kind != QMVHIT_BOUNCE && kind != QMVHIT_BOUNCEHARD) return 0;
  // A button that is not live still takes a bounce once its timer is at 0, where Reactivate puts
  // it. Dropping LIVE below turns further bounces away while the timer runs, and bounces arriving
  // before the next check merge into one pending bit.
  if (!(m_uBounceFlags & BOUNCEBUTTON_LIVE) && m_fReactivationTimer > 0.0f) return 0;
  m_uBounceFlags = (m_uBounceFlags | BOUNCEBUTTON_PRESS_PENDING) & ~BOUNCEBUTTON_LIVE;
  return 0;
}

int CPropInteractiveBounceButton::UpdateActivationChecks() {
  if (!(m_uBounceFlags & BOUNCEBUTTON_PRESS_PENDING)) return 0;
  m_uBounceFlags &= ~BOUNCEBUTTON_PRESS_PENDING;
  m_uInteractiveFlags &= ~INTERACTIVE_ACTIVATION_READY;
  return 1;
}

void CPropInteractiveBounceButton::runList(uint32_t bit, CFActionListEntry** list) {
  if (!(m_uBounceFlags & bit)) return;
  // The action node is a global that other props set too, so it is named again before every step.
  // A zero result from the list keeps the bit, and the list goes on at the next Update.
  fCurrentActionNode = this;
  if (frExecActionList(list)) m_uBounceFlags &= ~bit;
}

void CPropInteractiveBounceButton::Update() {
  CPropInteractiveObject::Update();
  // Ready while it can be pressed and the player stands in its zone; a press clears it.
  if ((m_uBounceFlags & BOUNCEBUTTON_LIVE) && (m_uInteractiveFlags & INTERACTIVE_IN_ACTIVATION_ZONE))
    m_uInteractiveFlags |= INTERACTIVE_ACTIVATION_READY;
  else
    m_uInteractiveFlags &= ~INTERACTIVE_ACTIVATION_READY;
  TECInteractiveBounceButtonParameters* s = m_pBounceClass;
  if (!s) return;
  if (m_uBounceFlags & BOUNCEBUTTON_ENABLE_PENDING) {
    m_uBounceFlags &= ~BOUNCEBUTTON_ENABLE_PENDING;
    // Forced, because ENABLED starts clear: a button whose class starts it disabled would
    // otherwise match its current state and return before the press clip is played. The release
    // list is not requested for this first switch.
    EnableButton(s->startsEnabled, 1, 0);
  }
  if (m_uBounceFlags & BOUNCEBUTTON_ACTIONS_PENDING) UpdateActions();
  runList(BOUNCEBUTTON_PRESS_LIST_RUNNING, &s->pressActions);
  runList(BOUNCEBUTTON_RELEASE_LIST_RUNNING, &s->releaseActions);
  if (m_uBounceFlags & BOUNCEBUTTON_LIMIT_LIST_RUNNING) {
    // At its limit the button no longer comes back up by itself.
    m_uInteractiveFlags &= ~INTERACTIVE_AUTO_REACTIVATE;
    runList(BOUNCEBUTTON_LIMIT_LIST_RUNNING, &s->limitActions);
  }
}

void CPropInteractiveBounceButton::EnableButton(int enable, int force, int runReleaseList) {
  const bool on = enable != 0;
  if (!force && IsEnabled() == on) return;
  const TECInteractiveBounceButtonParameters* s = m_pBounceClass;
  if (on) {
    m_uBounceFlags |= BOUNCEBUTTON_ENABLED;
    if (s && s->animated) playAnim(s->releaseAnim);
    // The release list is re-armed here, before its running bit can be raised below.
    Reactivate();
    if (runReleaseList && s && s->releaseActions) m_uBounceFlags |= BOUNCEBUTTON_RELEASE_LIST_RUNNING;
    m_uBounceFlags |= BOUNCEBUTTON_LIVE;
  } else {
    m_uBounceFlags &= ~BOUNCEBUTTON_ENABLED;
    if (s && s->animated) playAnim(s->pressAnim);
    m_uBounceFlags &= ~BOUNCEBUTTON_LIVE;
  }
  // Switched, not pressed or released: no consequences.
  m_uInteractiveFlags &= ~INTERACTIVE_ACTIVATED;
}

void CPropInteractiveBounceButton::startPressEffect() {
  // Reads m_pBounceClass unchecked, so the caller must have tested it, as Activate does.
  CFWorldNode* effect = m_pBounceClass->pressEffect.node;
  if (!effect) return;
  char suffix[] = "CopyOf";
  CFWorldNode* copy = effect->ReplicateNode(this, sector, FWORLDNODEATTACH_CHILD, suffix, 1, 0);
  if (!copy) return;
  // Each press leaves a one-shot copy that goes when it finishes.
  UtilSetFinishedRecursive(copy, 1);
  UtilSwitchOnEffectRecursive(copy, currentTransform ? currentTransform->position : nullptr, nullptr, 1, 0, nullptr,
                              0, nullptr, 0, 0, 0);
}

void CPropInteractiveBounceButton::Activate(int activate) {
  // Only the lowest bit counts, so 3 presses and 2 releases. A call that changes nothing returns
  // early, which keeps a repeated press from being counted twice.
  const bool on = (activate & 1) != 0;
  const TECInteractiveBounceButtonParameters* s = m_pBounceClass;
  if (!IsEnabled() || !s || IsActivated() == on) return;
  CPropInteractiveObject::Activate(activate);
  if (on) {
    if (s->countsPresses) ++m_nPressCount;
    if (s->animated) playAnim(s->pressAnim);
    startPressEffect();
    m_nButtonState = BOUNCEBUTTON_DOWN;
    m_uBounceFlags &= ~(BOUNCEBUTTON_PRESS_LIST_RUNNING | BOUNCEBUTTON_LIMIT_LIST_RUNNING);
    bkPrintf("CPropInteractiveBounceButton: 0x%08X down (%d)\n", unsigned(nameCrc), int(m_nPressCount));
  } else if (!(s->countsPresses && m_nPressCount >= s->pressLimit)) {
    // With a limit of 3, the third press makes the count 3 and this branch is skipped on release:
    // the state stays down and LIVE is not given back. At a count of 2 the button comes up as
    // usual.
    if (s->animated) playAnim(s->releaseAnim);
    m_nButtonState = BOUNCEBUTTON_UP;
    m_uBounceFlags = (m_uBounceFlags | BOUNCEBUTTON_LIVE) & ~BOUNCEBUTTON_RELEASE_LIST_RUNNING;
  }
  m_uBounceFlags |= BOUNCEBUTTON_ACTIONS_PENDING;
}

void CPropInteractiveBounceButton::UpdateActions() {
  const TECInteractiveBounceButtonParameters* s = m_pBounceClass;
  if (!s) return;
  if (s->animated) {
    const uint32_t anim = m_nButtonState == BOUNCEBUTTON_DOWN ? s->pressAnim : s->releaseAnim;
    // ACTIONS_PENDING is still set on this return, so the next Update tries again.
    if (animPlaying(anim)) return;
  }
  if (m_nButtonState == BOUNCEBUTTON_DOWN) {
    if (s->drivesLinked && linkEntry(s->linkFlags, kLinkOnPress) && m_pLinkedObject) m_pLinkedObject->Activate(1);
    m_uBounceFlags = s->pressActions ? m_uBounceFlags | BOUNCEBUTTON_PRESS_LIST_RUNNING
                                     : m_uBounceFlags & ~BOUNCEBUTTON_PRESS_LIST_RUNNING;
    m_uBounceFlags = s->countsPresses && m_nPressCount >= s->pressLimit
                         ? m_uBounceFlags | BOUNCEBUTTON_LIMIT_LIST_RUNNING
                         : m_uBounceFlags & ~BOUNCEBUTTON_LIMIT_LIST_RUNNING;
  } else {
    if (s->drivesLinked && linkEntry(s->linkFlags, kLinkOnRelease) && m_pLinkedObject) m_pLinkedObject->Activate(0);
    m_uBounceFlags = s->releaseActions ? m_uBounceFlags | BOUNCEBUTTON_RELEASE_LIST_RUNNING
                                       : m_uBounceFlags & ~BOUNCEBUTTON_RELEASE_LIST_RUNNING;
  }
  m_uBounceFlags &= ~BOUNCEBUTTON_ACTIONS_PENDING;
}

void CPropInteractiveBounceButton::rearmLists() {
  // The limit list is not re-armed here, so a reactivation leaves it as it stands; UserFunction2
  // re-arms it separately.
  if (!m_pBounceClass) return;
  frResetActionList(m_pBounceClass->pressActions);
  frResetActionList(m_pBounceClass->releaseActions);
}

void CPropInteractiveBounceButton::Reactivate() {
  CPropInteractiveObject::Reactivate();
  m_fReactivationTimer = 0.0f;
  rearmLists();
}

int CPropInteractiveBounceButton::ShownTextureFrame() const {
  return m_pBounceClass && m_pBounceClass->countsPresses ? m_nPressCount : IsActivated() ? 1 : 0;
}

void CPropInteractiveBounceButton::Render_Midground(TFRoomViewInfo* view) {
  if (actorResource && actorResource->IsLoaded() && m_pBounceClass)
    actorResource->textureFrame = int16_t(ShownTextureFrame());
  CPropInteractiveObject::Render_Midground(view);
}

int CPropInteractiveBounceButton::UserFunction1(void* cursor) {
  CPropInteractiveObject::UserFunction1(cursor);
  SaveGraphicStatus(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  // UserFunction2 reads these in the same order and with the same alignment, so a change here must
  // be made there too.
  for (uint32_t v : {uint32_t(m_nButtonState), m_uBounceFlags, uint32_t(m_nPressCount)}) {
    out->Align();
    out->PutInt(v);
  }
  return 0;
}

int CPropInteractiveBounceButton::UserFunction2(void* cursor) {
  CPropInteractiveObject::UserFunction2(cursor);
  LoadGraphicStatus(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  uint32_t v[3];
  // All three values are read before one is applied, so a stream that fails part-way leaves state,
  // flags and count as they were.
  for (uint32_t& w : v) {
    in->Align();
    w = in->GetInt();
  }
  if (!in->ok()) return 0;
  m_nButtonState = v[0] ? BOUNCEBUTTON_UP : BOUNCEBUTTON_DOWN;
  // The whole word comes back, pending and running bits included, so consequences waiting at the
  // save still follow. A list that was running resumes from its re-armed state.
  m_uBounceFlags = v[1];
  m_nPressCount = int32_t(v[2]);
  rearmLists();
  if (m_pBounceClass) {
    frResetActionList(m_pBounceClass->interactive.reactivationActions);
    frResetActionList(m_pBounceClass->limitActions);
  }
  return 0;
}

CPropInteractiveBounceButton* gBounceButtonOf(CFWorldNode* node) {
  // The static_cast makes no run-time check; the settings lookup decides it, so a node whose class
  // has these settings must have been built as this type.
  CPropInteractiveObject* o = gInteractiveObjectOf(node);
  return o && fInteractiveBounceButtonSettings(node->entityClass) ? static_cast<CPropInteractiveBounceButton*>(o)
                                                                   : nullptr;
}

CFWorldNode* NodeFactory_CPropInteractiveBounceButton() { return gNodeFactory<CPropInteractiveBounceButton>(); }
