/*
 * Detects when one of the pylon's electric arcs has reached the player and delivers the shock.
 * PostLoadFixup takes the arcs from the class, and the other methods skip slots left null.
 * IsHazardInContact stores the ends of the arc that matched, and HazardContactInit passes them on
 * with the hit, so the check has to come before the contact starts. Saving and loading cover which
 * arcs are enabled, not the stored ends.
 */
#include "game/props/CPropPylonEffectHazard.h"

#include <cstring>

#include "game/core/GameNew.h"
#include "game/effects/CFxElectric.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeGroup.h"
#include "world/fSaveStream.h"

namespace {
/// The node when it is an effect node, else null.
CFWorldNodeEffect* effectOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(node) : nullptr;
}

/// The effect as an electricity effect (only those keep an end point), else null.
CFxElectric* electricOf(CFWorldNodeEffect* effect) { return dynamic_cast<CFxElectric*>(effect); }

/// 1 when a member of the group stands on that very transform.
int groupHolds(CFWorldNode* group, const CFTransform* end) {
  // Compares transform pointers, not positions: a member that merely stands at the same place does
  // not count. Empty member slots are skipped.
  if (!group || group->type != FNODETYPE_GROUP) return 0;
  const auto* g = static_cast<const CFWorldNodeGroup*>(group);
  for (int32_t i = 0; i < g->memberCount; ++i)
    if (g->members[i] && g->members[i]->currentTransform == end) return 1;
  return 0;
}
}  // namespace

CFWorldNode* NodeFactory_CPropPylonEffectHazard() { return GAME_NEW CPropPylonEffectHazard(); }

void CPropPylonEffectHazard::PostLoadFixup(CFMode_World* w, int pass) {
  CPropEffectHazard::PostLoadFixup(w, pass);
  m_pPylonClass = fPylonHazardSettings(CFWorldNode::entityClass);
  if (pass != fFirstFixupPassNumber || !m_pPylonClass) return;
  // A class entry that is missing or is not an effect node leaves its slot null.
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

int CPropPylonEffectHazard::IsHazardInContact() {
  // The shock group is a main character's class value: any other character is never reached.
  CPropMainCharacter* player = Player();
  const TECMainCharacterParameters* m = player ? player->MainCharacterSettings() : nullptr;
  CFWorldNode* group = m ? m->giantShockEffect.node : nullptr;
  if (!group) return 0;
  // The first arc that matches wins and the second is then not looked at. A disabled arc, or one
  // that is not electric, is passed over.
  for (CFWorldNodeEffect* effect : m_pArc) {
    CFxElectric* arc = (effect && (effect->nodeFlags & FNODE_ENABLED)) ? electricOf(effect) : nullptr;
    const CFTransform* end = arc ? arc->endTransform : nullptr;
    // The arc's own transform is checked too, since its position is copied as the start of the
    // shock.
    if (!end || !arc->currentTransform || !groupHolds(group, end)) continue;
    std::memcpy(m_vArcStart, arc->currentTransform->position, sizeof m_vArcStart);
    std::memcpy(m_vArcEnd, end->position, sizeof m_vArcEnd);
    return 1;
  }
  return 0;
}

void CPropPylonEffectHazard::HazardContactInit() {
  CPropEffectHazard::HazardContactInit();
  const TECHazardParameters* s = HazardSettings();
  // The ends are those IsHazardInContact stored last. Without hazard settings the hit still
  // arrives, with a damage of 0.
  if (CPropBase* character = CharacterProp())
    character->Hit(QMVHIT_SHOCK, this, m_vArcStart, m_vArcEnd, s ? s->damage : 0.0f);
}

void CPropPylonEffectHazard::HazardDestroyInit() {
  for (CFWorldNodeEffect* arc : m_pArc)
    if (arc) arc->SwitchOff();
}

// Null slots are not written: with only the second arc set, the record holds a count of 1 and one
// word. UserFunction2 therefore needs the same slots filled when it reads.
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
  // The count is tested only after the read is known to have succeeded; a short record ends here.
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
    // Stops at the end of a short record, or when the record has more words than there are arcs
    // set, before the slot is used as an index.
    if (!in->ok() || next == PYLON_ARC_COUNT) break;
    if (on) m_pArc[next]->SwitchOn();
    ++next;
  }
  // The ends are not part of the record; the next contact found fills them again.
  clearArcEnds();
  return 0;
}
