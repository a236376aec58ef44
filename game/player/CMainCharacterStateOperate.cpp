#include "game/player/CMainCharacterStateOperate.h"

#include <cmath>

#include "framework/CFTransform.h"
#include "game/entityclasses/props/CECMechanismClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/core/CGlobalData.h"
#include "game/core/HudHooks.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CPropPowerGenerator.h"
#include "kernel/maths/quaternion.h"

namespace {
constexpr int32_t kMethodDirect = 3;
}  // namespace

int CMainCharacterStateOperate::CanTakeUp(CPropObjectMover* m) {
  if (!m || !(m->nodeFlags & FNODE_ENABLED) || m->m_bCompleted || m->AreAllControlObjectsLocked()) return 0;
  const int type = m->GetObjectType();
  return type == 0 || type == 1 || type == 3 ? 1 : 0;
}

void CMainCharacterStateOperate::GainFocus() {
  CPropMainCharacter* p = Player();
  p->StopMovement();
  if (!mover) {
    States()->ChangeToState(&p->states.Move);
    return;
  }
  const TECObjectMoverParameters* s = mover->m_pMoverClass;
  CFTransform* at = mover->currentTransform;
  CFTransform* me = p->currentTransform;
  if (s && at && me && (s->m_bOperateFromAnySide || mover->GetObjectType() == 3)) {
    // On the line from the mover to the player, the class's distance out.
    float d[4] = {me->position[0] - at->position[0], 0.0f, me->position[2] - at->position[2], 1.0f};
    float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    if (length == 0.0f) {
      // Standing on the mover's axis gives no line: its facing does.
      bmVanillaQuatToDirection(d, at->rotation, nullptr);
      d[1] = 0.0f;
      length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    }
    if (length > 0.0f) {
      const float place[4] = {at->position[0] + d[0] / length * s->m_fOperateDistance, me->position[1],
                              at->position[2] + d[2] / length * s->m_fOperateDistance, 1.0f};
      p->TeleportToPoint(place, nullptr, nullptr);
    }
  } else if (standNode && standNode->currentTransform) {
    p->TeleportToPoint(standNode->currentTransform->position, nullptr, nullptr);
  }
  mover->ExcludeFromSimulation(1);
  mover->PerformActivationActions(1);
  operating = 1;
  if (CPropPowerGenerator* g = measuredGenerator()) {
    CPropPowerGenerator::ms_fPowerGenerated = g->PowerFraction();
    gHudShowOverlayByType(g_globalData.m_pxOverlayManager, POWERGENERATOR_HUD_VARIABLE);
  }
}

CPropPowerGenerator* CMainCharacterStateOperate::measuredGenerator() const {
  CPropPowerGenerator* g = gPowerGeneratorOf(mover);
  return g && g->m_pMoverClass && g->m_pMoverClass->m_nOperationMethod == kMethodDirect ? g : nullptr;
}

void CMainCharacterStateOperate::Input() {
  CPropMainCharacter* p = Player();
  if (!mover) return;
  const TECObjectMoverParameters* s = mover->m_pMoverClass;
  const bool counted = s && !s->m_bFreeSpinning;
  if (!(p->inputWord & INPUT_ATTACK_HELD) || mover->m_bCompleted || (counted && mover->m_bAllAtEnd)) {
    States()->ChangeToState(&p->states.Move);
    return;
  }
  if (!s) return;
  switch (s->m_nOperationMethod) {
    case 0:
    case 1:
    case 2: mover->Operate(counted && gestureInput < 0.0f ? -gestureInput : gestureInput, 1.0f); break;
    case kMethodDirect: mover->OperateEx(directMeasure * s->m_fMovementScale); break;
    default: break;  // the puff and hits work the mover by themselves
  }
}

void CMainCharacterStateOperate::Update() { Player()->StopMovement(); }

void CMainCharacterStateOperate::LoseFocus() {
  operating = 0;
  if (!mover) return;
  if (measuredGenerator()) gHudHideOverlayByType(g_globalData.m_pxOverlayManager, POWERGENERATOR_HUD_VARIABLE, 0);
  mover->PlayMoverSound(mover->m_uReleaseSound);
  mover->ExcludeFromSimulation(0);
  mover->PerformActivationActions(0);
  if (!mover->m_bCompleted && mover->m_fCrankPosition != 0.0f && mover->m_pMoverClass) {
    const float boost = mover->m_pMoverClass->m_fReleaseBoost;
    mover->m_fActiveReleaseBoost = boost > 0.0f ? boost : OBJECTMOVER_DEFAULT_RELEASE_BOOST;
  }
  mover = nullptr;
  standNode = nullptr;
}
