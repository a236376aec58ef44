#include "game/props/CPropPylonEffectHazard.h"

#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeEffect.h"
#include "world/fSaveStream.h"

namespace {
/// The node when it is an effect node, else null.
CFWorldNodeEffect* effectOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(node) : nullptr;
}
}  // namespace

CFWorldNode* NodeFactory_CPropPylonEffectHazard() { return GAME_NEW CPropPylonEffectHazard(); }

void CPropPylonEffectHazard::PostLoadFixup(CFMode_World* w, int pass) {
  CPropEffectHazard::PostLoadFixup(w, pass);
  m_pPylonClass = fPylonHazardSettings(CFWorldNode::entityClass);
  if (pass != fFirstFixupPassNumber || !m_pPylonClass) return;
  for (int k = 0; k < PYLON_ARC_COUNT; ++k) m_pArc[k] = effectOf(m_pPylonClass->arcEffect[k].node);
}

void CPropPylonEffectHazard::clearArcEnds() {
  for (float* v : {m_vArcStart, m_vArcEnd}) v[0] = v[1] = v[2] = 0.0f, v[3] = 1.0f;
}

void CPropPylonEffectHazard::ResetHazard(int startMoving, int restartSpline) {
  CPropEffectHazard::ResetHazard(startMoving, restartSpline);
  for (CFWorldNodeEffect* arc : m_pArc)
    if (arc) arc->SwitchOn();
  clearArcEnds();
}

void CPropPylonEffectHazard::HazardContactInit() {
  CPropEffectHazard::HazardContactInit();
  const TECHazardParameters* s = HazardSettings();
  if (CPropBase* character = CharacterProp())
    character->Hit(QMVHIT_SHOCK, this, m_vArcStart, m_vArcEnd, s ? s->damage : 0.0f);
}

void CPropPylonEffectHazard::HazardDestroyInit() {
  for (CFWorldNodeEffect* arc : m_pArc)
    if (arc) arc->SwitchOff();
}

int CPropPylonEffectHazard::UserFunction1(void* cursor) {
  CPropEffectHazard::UserFunction1(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  uint32_t n = 0;
  for (CFWorldNodeEffect* arc : m_pArc) n += arc ? 1 : 0;
  out->Align();
  out->PutInt(n);
  for (CFWorldNodeEffect* arc : m_pArc)
    if (arc) {
      out->Align();
      out->PutInt((arc->nodeFlags & FNODE_ENABLED) ? 1u : 0u);
    }
  return 0;
}

int CPropPylonEffectHazard::UserFunction2(void* cursor) {
  CPropEffectHazard::UserFunction2(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const uint32_t n = in->GetInt();
  if (!in->ok()) return 0;
  if (n > uint32_t(PYLON_ARC_COUNT)) {
    bkPrintf("CPropPylonEffectHazard: ERROR - node 0x%08X: %u arcs saved, at most %d; the rest is not read\n", nameCrc,
             n, PYLON_ARC_COUNT);
    clearArcEnds();
    return 0;
  }
  // The words stand for the arcs that are set, in slot order.
  int next = 0;
  for (uint32_t i = 0; i < n; ++i) {
    in->Align();
    const uint32_t on = in->GetInt();
    while (next < PYLON_ARC_COUNT && !m_pArc[next]) ++next;
    if (!in->ok() || next == PYLON_ARC_COUNT) break;
    if (on) m_pArc[next]->SwitchOn();
    ++next;
  }
  clearArcEnds();
  return 0;
}
