// The conditions on one game object. Most objects are not built yet: their
// conditions read their values, log their name once and answer false until
// their owners supply the bodies. The camera and the free-mode flag exist.
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/script/conditions/fConditionNotBuilt.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "nodes/CFWorldNodeCamera.h"
#include "world/fVerbFactories.h"

// Not built yet: bounce buttons.
int IsBounceButtonLive(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsBounceButtonLive>(parms); }
FVERB_FACTORY(IsBounceButtonLive)
int IsInRangeToActivateBounceButton(CFFunctionActionParms* parms) {
  return fConditionNotBuilt<CFIsInRangeToActivateBounceButton>(parms);
}
FVERB_FACTORY(IsInRangeToActivateBounceButton)
int IsBounceButtonActive(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsBounceButtonActive>(parms); }
FVERB_FACTORY(IsBounceButtonActive)

// Not built yet: interactive buttons and objects.
int IsButtonActive(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsButtonActive>(parms); }
FVERB_FACTORY(IsButtonActive)
int IsInteractiveObjectActivated(CFFunctionActionParms* parms) {
  return fConditionNotBuilt<CFIsInteractiveObjectActivated>(parms);
}
FVERB_FACTORY(IsInteractiveObjectActivated)

// Not built yet: reactive objects and hazards.
int IsReactiveObjectDestroyed(CFFunctionActionParms* parms) {
  return fConditionNotBuilt<CFIsReactiveObjectDestroyed>(parms);
}
FVERB_FACTORY(IsReactiveObjectDestroyed)
int IsHazardDestroyed(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsHazardDestroyed>(parms); }
FVERB_FACTORY(IsHazardDestroyed)

// Not built yet: platforms and sprint blocks.
int IsPlatformActive(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsPlatformActive>(parms); }
FVERB_FACTORY(IsPlatformActive)
int IsPlatformComplete(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsPlatformComplete>(parms); }
FVERB_FACTORY(IsPlatformComplete)
int IsVectorPlatformAtEndOfRun(CFFunctionActionParms* parms) {
  return fConditionNotBuilt<CFIsVectorPlatformAtEndOfRun>(parms);
}
FVERB_FACTORY(IsVectorPlatformAtEndOfRun)
int IsPlatformAtEndOfSpline(CFFunctionActionParms* parms) {
  return fConditionNotBuilt<CFIsPlatformAtEndOfSpline>(parms);
}
FVERB_FACTORY(IsPlatformAtEndOfSpline)
int IsSplinePlatformPastKnot(CFFunctionActionParms* parms) {
  return fConditionNotBuilt<CFIsSplinePlatformPastKnot>(parms);
}
FVERB_FACTORY(IsSplinePlatformPastKnot)
int IsSprintBlockAtEndOfSpline(CFFunctionActionParms* parms) {
  return fConditionNotBuilt<CFIsSprintBlockAtEndOfSpline>(parms);
}
FVERB_FACTORY(IsSprintBlockAtEndOfSpline)

// Not built yet: defeated characters and groups.
int IsCharacterDefeated(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsCharacterDefeated>(parms); }
FVERB_FACTORY(IsCharacterDefeated)
int IsGroupDefeated(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsGroupDefeated>(parms); }
FVERB_FACTORY(IsGroupDefeated)

// Not built yet: winching, windmills, generators and hit chargers.
int IsCharacterWinching(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsCharacterWinching>(parms); }
FVERB_FACTORY(IsCharacterWinching)
int HasPowerBeenGenerated(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFHasPowerBeenGenerated>(parms); }
FVERB_FACTORY(HasPowerBeenGenerated)
int IsPowerFullyGenerated(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsPowerFullyGenerated>(parms); }
FVERB_FACTORY(IsPowerFullyGenerated)
int IsHitChargerFullyCharged(CFFunctionActionParms* parms) {
  return fConditionNotBuilt<CFIsHitChargerFullyCharged>(parms);
}
FVERB_FACTORY(IsHitChargerFullyCharged)

// Not built yet: the net-copter hazard.
int IsSnivvetNetted(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsSnivvetNetted>(parms); }
FVERB_FACTORY(IsSnivvetNetted)

// Not built yet: the roof-top boss.
int FinishedRoofTopBossAttack(CFFunctionActionParms* parms) {
  return fConditionNotBuilt<CFFinishedRoofTopBossAttack>(parms);
}
FVERB_FACTORY(FinishedRoofTopBossAttack)
int IsLaserBeingReflected(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsLaserBeingReflected>(parms); }
FVERB_FACTORY(IsLaserBeingReflected)

// Not built yet: destroyable objects.
int AreAllNodesDestroyedInGroup(CFFunctionActionParms* parms) {
  return fConditionNotBuilt<CFAreAllNodesDestroyedInGroup>(parms);
}
FVERB_FACTORY(AreAllNodesDestroyedInGroup)

// Not built yet: the shrink ray.
int IsOnShrinkRay(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsOnShrinkRay>(parms); }
FVERB_FACTORY(IsOnShrinkRay)

// Not built yet: the Dumrel.
int IsDumrelCatchable(CFFunctionActionParms* parms) { return fConditionNotBuilt<CFIsDumrelCatchable>(parms); }
FVERB_FACTORY(IsDumrelCatchable)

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
