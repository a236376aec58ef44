// The conditions on one game object. Most objects are not built yet: their
// conditions read their values, log their name once and answer false until
// their owners supply the bodies. The buttons, the interactive objects, the
// camera and the free-mode flag exist.
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/props/CPropHazard.h"
#include "game/props/CPropInteractiveButton.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "game/script/fVerbNotBuilt.h"
#include "nodes/CFWorldNodeCamera.h"
#include "world/fVerbFactories.h"

// Buttons, reactive objects and hazards, platforms and sprint blocks, characters and groups, winches and
// power, the net-copter, the roof-top boss, destroyable objects, the shrink ray and the Dumrel.
FCONDITION_NOT_BUILT(IsBounceButtonLive)
FCONDITION_NOT_BUILT(IsInRangeToActivateBounceButton)
FCONDITION_NOT_BUILT(IsBounceButtonActive)
FCONDITION_NOT_BUILT(IsReactiveObjectDestroyed)
FCONDITION_NOT_BUILT(IsPlatformActive)
FCONDITION_NOT_BUILT(IsPlatformComplete)
FCONDITION_NOT_BUILT(IsVectorPlatformAtEndOfRun)
FCONDITION_NOT_BUILT(IsPlatformAtEndOfSpline)
FCONDITION_NOT_BUILT(IsSplinePlatformPastKnot)
FCONDITION_NOT_BUILT(IsSprintBlockAtEndOfSpline)
FCONDITION_NOT_BUILT(IsCharacterDefeated)
FCONDITION_NOT_BUILT(IsGroupDefeated)
FCONDITION_NOT_BUILT(IsCharacterWinching)
FCONDITION_NOT_BUILT(HasPowerBeenGenerated)
FCONDITION_NOT_BUILT(IsPowerFullyGenerated)
FCONDITION_NOT_BUILT(IsHitChargerFullyCharged)
FCONDITION_NOT_BUILT(IsSnivvetNetted)
FCONDITION_NOT_BUILT(FinishedRoofTopBossAttack)
FCONDITION_NOT_BUILT(IsLaserBeingReflected)
FCONDITION_NOT_BUILT(AreAllNodesDestroyedInGroup)
FCONDITION_NOT_BUILT(IsOnShrinkRay)
FCONDITION_NOT_BUILT(IsDumrelCatchable)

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
