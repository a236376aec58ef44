// The conditions on one game object. Most objects are not built yet: their
// conditions read their values, log their name once and answer false until
// their owners supply the bodies. The buttons, the interactive objects, the
// camera and the free-mode flag exist.
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/enemies/CPropSplineDumrelNPC.h"
#include "game/player/PlayerActions.h"
#include "game/props/CPropHazard.h"
#include "game/props/CPropMotionVectorPlatform.h"
#include "game/props/CPropSplinePlatform.h"
#include "game/props/CPropSprintBlock.h"
#include "game/cameras/CSplineManager.h"
#include "game/props/CPropInteractiveButton.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "game/script/fVerbNotBuilt.h"
#include "nodes/CFWorldNodeCamera.h"
#include "world/fVerbFactories.h"

// Buttons, reactive objects and hazards, characters and groups, winches and
// power, the net-copter, the roof-top boss, destroyable objects, the shrink ray; and the spline NPC's catch.
FCONDITION_NOT_BUILT(IsBounceButtonLive)
FCONDITION_NOT_BUILT(IsInRangeToActivateBounceButton)
FCONDITION_NOT_BUILT(IsBounceButtonActive)
FCONDITION_NOT_BUILT(IsReactiveObjectDestroyed)
FCONDITION_NOT_BUILT(IsCharacterDefeated)
FCONDITION_NOT_BUILT(IsGroupDefeated)
FCONDITION_NOT_BUILT(HasPowerBeenGenerated)
FCONDITION_NOT_BUILT(IsPowerFullyGenerated)
FCONDITION_NOT_BUILT(IsHitChargerFullyCharged)
FCONDITION_NOT_BUILT(IsSnivvetNetted)
FCONDITION_NOT_BUILT(FinishedRoofTopBossAttack)
FCONDITION_NOT_BUILT(IsLaserBeingReflected)
FCONDITION_NOT_BUILT(AreAllNodesDestroyedInGroup)
FCONDITION_NOT_BUILT(IsOnShrinkRay)

// True only for a spline NPC whose class lets it be caught and whose last catch test passed.
int IsDumrelCatchable(CFFunctionActionParms* parms) {
  CPropSplineDumrelNPC* npc = fAsSplineDumrelNPC(static_cast<CFIsDumrelCatchable*>(parms)->parameters.node.node);
  return npc ? npc->IsCatchable() : 0;
}
FVERB_FACTORY(IsDumrelCatchable)

// True only while the character works that object mover.
int IsCharacterWinching(CFFunctionActionParms* parms) {
  const TFVerbNodeNode& p = static_cast<CFIsCharacterWinching*>(parms)->parameters;
  return gPlayerIsWinching(p.node.node, p.other.node);
}
FVERB_FACTORY(IsCharacterWinching)

// A node that is no button or interactive object, or none, answers false.
int IsButtonActive(CFFunctionActionParms* parms) {
  const CPropInteractiveButton* b = gInteractiveButtonOf(static_cast<CFIsButtonActive*>(parms)->parameters.node.node);
  return b && b->IsActivated() ? 1 : 0;
}
FVERB_FACTORY(IsButtonActive)

int IsInteractiveObjectActivated(CFFunctionActionParms* parms) {
  const CPropInteractiveObject* o =
      gInteractiveObjectOf(static_cast<CFIsInteractiveObjectActivated*>(parms)->parameters.node.node);
  return o && o->IsActivated() ? 1 : 0;
}
FVERB_FACTORY(IsInteractiveObjectActivated)

int IsHazardDestroyed(CFFunctionActionParms* parms) {
  CPropHazard* hazard = gHazardOf(static_cast<CFIsHazardDestroyed*>(parms)->parameters.node.node);
  return hazard && hazard->IsHazardDestroyed() ? 1 : 0;
}
FVERB_FACTORY(IsHazardDestroyed)

int IsCameraActive(CFFunctionActionParms* parms) {
  CFWorldNode* node = static_cast<CFIsCameraActive*>(parms)->parameters.node.node;
  const CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  const CCameraManager* cameras = world ? world->m_pxCameraManager : nullptr;
  const CFWorldNode* active = cameras ? cameras->GetActiveCamera() : nullptr;
  return node && active == node ? 1 : 0;
}
FVERB_FACTORY(IsCameraActive)

int InFreeMode(CFFunctionActionParms*) { return g_globalData.m_unGameFlags & GAMEFLAG_STORYMODE ? 0 : 1; }
FVERB_FACTORY(InFreeMode)

// The platform conditions answer false for a node of another kind, or none.
int IsPlatformActive(CFFunctionActionParms* parms) {
  const CPropPlatform* p = gPlatformOf(static_cast<CFIsPlatformActive*>(parms)->parameters.node.node);
  return p && (p->m_uPlatformFlags & PLATFORM_ACTIVE) ? 1 : 0;
}
FVERB_FACTORY(IsPlatformActive)

int IsPlatformComplete(CFFunctionActionParms* parms) {
  const CPropPlatform* p = gPlatformOf(static_cast<CFIsPlatformComplete*>(parms)->parameters.node.node);
  return p && p->m_nRunState == PLATFORM_RUN_COMPLETE ? 1 : 0;
}
FVERB_FACTORY(IsPlatformComplete)

int IsVectorPlatformAtEndOfRun(CFFunctionActionParms* parms) {
  CFWorldNode* node = static_cast<CFIsVectorPlatformAtEndOfRun*>(parms)->parameters.node.node;
  if (!fIsNodeOfClass(node, FCLASS_MOTIONVECTORPLATFORM)) return 0;
  const auto* p = static_cast<const CPropMotionVectorPlatform*>(gPlatformOf(node));
  return p && p->m_bAtEndOfRun ? 1 : 0;
}
FVERB_FACTORY(IsVectorPlatformAtEndOfRun)

namespace {
CPropSplinePlatform* splinePlatformOf(CFWorldNode* node) {
  return fIsNodeOfClass(node, FCLASS_SPLINEPLATFORM) ? static_cast<CPropSplinePlatform*>(gPlatformOf(node)) : nullptr;
}
}  // namespace

int IsSplinePlatformPastKnot(CFFunctionActionParms* parms) {
  const TFVerbNodeByte& v = static_cast<CFIsSplinePlatformPastKnot*>(parms)->parameters;
  const CPropSplinePlatform* p = splinePlatformOf(v.node.node);
  if (!p) return 0;
  const int forward = (p->m_uSplineFlags & SPLINEPLATFORM_FORWARD) ? 1 : 0;
  // A platform driven by a spline manager asks where the manager is; no node drives one yet.
  if (p->m_uSplineFlags & SPLINEPLATFORM_MANAGER) return 0;
  const float at = p->m_pSplineTransform ? p->m_fDistance : 0.0f;
  return CSplineManager::IsDistancePastSplineKnot(p->m_pSpline, v.value, at, forward);
}
FVERB_FACTORY(IsSplinePlatformPastKnot)

int IsPlatformAtEndOfSpline(CFFunctionActionParms* parms) {
  CPropSplinePlatform* p = splinePlatformOf(static_cast<CFIsPlatformAtEndOfSpline*>(parms)->parameters.node.node);
  return p ? p->IsPlatformAtEndOfSpline() : 0;
}
FVERB_FACTORY(IsPlatformAtEndOfSpline)

int IsSprintBlockAtEndOfSpline(CFFunctionActionParms* parms) {
  const CPropSprintBlock* b = gSprintBlockOf(static_cast<CFIsSprintBlockAtEndOfSpline*>(parms)->parameters.node.node);
  return b ? b->IsAtEndOfSpline() : 0;
}
FVERB_FACTORY(IsSprintBlockAtEndOfSpline)
