/*
 * Counts bounces and lowers the peg's transform by one precomputed step for each. Hit keeps a
 * bounce as pending, UpdateActivationChecks hands it on, and Activate does the counting, the
 * sinking and the lists in a single call. Activate then releases the peg itself, unless that
 * bounce was the last, so that the next bounce is again a change of state.
 */
#include "game/props/CPropInteractiveBouncePeg.h"

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/fSaveStream.h"

void CPropInteractiveBouncePeg::PostLoadFixup(CFMode_World* w, int pass) {
  CPropInteractiveObject::PostLoadFixup(w, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECInteractiveBouncePegParameters* s = fInteractiveBouncePegSettings(CFWorldNode::entityClass);
  if (!s) return;
  m_nBouncesToSink = s->bouncesToSink;
  // A depth of 60 over 3 bounces gives a step of -20 along axis 1; the other axes keep a step of
  // 0.
  m_fSinkDepth = s->sinkDepth;
  m_pBounceActions = s->bounceActions;
  m_pSunkActions = s->sunkActions;
  m_uBounceAnim = s->bounceAnim;
  // The depth is shared out over the bounces: a peg of none sinks nothing.
  m_vSinkStep[1] = m_nBouncesToSink > 0 ? -m_fSinkDepth / float(m_nBouncesToSink) : 0.0f;
  if (m_nBouncesToSink <= 0)
    bkPrintf("CPropInteractiveBouncePeg: WARNING - node 0x%08X sinks in %d bounces: it takes none\n",
             unsigned(nameCrc), int(m_nBouncesToSink));
  m_fBounceCooldown = 0.0f;
}

void CPropInteractiveBouncePeg::Update() {
  CPropInteractiveObject::Update();
  if (m_fBounceCooldown > 0.0f) {
    m_fBounceCooldown -= CFSystem::deltaTSeconds;
    // Clamped so that an overshoot ends at exactly 0: 0.01 left and a frame of 0.02 would give
    // -0.01.
    if (m_fBounceCooldown < 0.0f) m_fBounceCooldown = 0.0f;
  }
}

int CPropInteractiveBouncePeg::Hit(EQMVHitType kind, CPropBase*, float*, float*, float) {
  if (kind == QMVHIT_BOUNCEHARD) {
    // Only hard bounces test or start the cool-down; a plain bounce goes straight to the count
    // check.
    if (m_fBounceCooldown > 0.0f) return 0;
    m_fBounceCooldown = BOUNCEPEG_COOLDOWN;
  } else if (kind != QMVHIT_BOUNCE) {
    return 0;
  }
  // A peg of 3 takes bounces at counts 0, 1 and 2 and refuses them at 3. Several hits before the
  // next check merge into one.
  if (m_nBounceCount < m_nBouncesToSink) m_bBouncePending = 1;
  return 0;
}

int CPropInteractiveBouncePeg::UpdateActivationChecks() {
  if (!m_bBouncePending) return 0;
  m_bBouncePending = 0;
  m_uInteractiveFlags &= ~INTERACTIVE_ACTIVATION_READY;
  return 1;
}

void CPropInteractiveBouncePeg::Activate(int activate) {
  const bool on = (activate & 1) != 0;
  if (IsActivated() == on) return;
  CPropInteractiveObject::Activate(activate);
  if (!on) return;
  ++m_nBounceCount;
  if (m_uBounceAnim) PlayAnimOfType(m_uBounceAnim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, 0.5f, 1.0f, 0.0f);
  // The upcoming transform is preferred and the current one is the fallback. With neither, the
  // bounce still counts but nothing moves.
  if (CFTransform* placing = nextTransform ? nextTransform : currentTransform) {
    for (int k = 0; k < 3; ++k) placing->position[k] += m_vSinkStep[k];
    placing->flags |= FTRANSFORM_CHANGED;
  }
  fCurrentActionNode = this;
  frExecCompleteActionList(m_pBounceActions);
  if (m_nBounceCount == m_nBouncesToSink) {
    bkPrintf("CPropInteractiveBouncePeg: 0x%08X sunk\n", unsigned(nameCrc));
    // The action node is a global that other props set too, so it is named again before the second
    // list.
    fCurrentActionNode = this;
    frExecCompleteActionList(m_pSunkActions);
    return;  // stays down, activated
  }
  // This nested call returns at the test of `on` above, so it counts no bounce and runs neither
  // list.
  Activate(0);
}

int CPropInteractiveBouncePeg::UserFunction1(void* cursor) {
  CPropInteractiveObject::UserFunction1(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  // The bounce total and the sink step are not written, since PostLoadFixup takes them from the
  // class. The order here must match UserFunction2.
  out->Align();
  out->PutInt(uint32_t(m_nBounceCount));
  out->Align();
  out->PutFloat(m_fBounceCooldown);
  out->Align();
  out->PutInt(m_uBounceAnim);
  out->Align();
  out->PutInt(uint32_t(m_bBouncePending));
  return 0;
}

int CPropInteractiveBouncePeg::UserFunction2(void* cursor) {
  CPropInteractiveObject::UserFunction2(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const int32_t count = int32_t(in->GetInt());
  in->Align();
  const float cooldown = in->GetFloat();
  in->Align();
  const uint32_t anim = in->GetInt();
  in->Align();
  const uint32_t pending = in->GetInt();
  // Nothing has been assigned yet, so a failed read leaves the peg's own fields unchanged.
  if (!in->ok()) return 0;
  m_nBounceCount = count;
  m_fBounceCooldown = cooldown;
  m_uBounceAnim = anim;
  m_bBouncePending = pending ? 1 : 0;
  return 0;
}

CPropInteractiveBouncePeg* gBouncePegOf(CFWorldNode* node) {
  CPropInteractiveObject* o = gInteractiveObjectOf(node);
  return o && fInteractiveBouncePegSettings(node->entityClass) ? static_cast<CPropInteractiveBouncePeg*>(o) : nullptr;
}

CFWorldNode* NodeFactory_CPropInteractiveBouncePeg() { return gNodeFactory<CPropInteractiveBouncePeg>(); }
