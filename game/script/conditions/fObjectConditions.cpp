// The conditions on one game object: buttons, platforms, hazards,
// characters, groups, bosses and cameras.
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/enemies/CPropSplineDumrelNPC.h"
#include "game/script/actions/fBossActionVerbs.h"
#include "game/player/PlayerActions.h"
#include "game/props/CPropHazard.h"
#include "game/props/CPropMotionVectorPlatform.h"
#include "game/props/CPropNetCopterAnimHazard.h"
#include "game/props/CPropSplinePlatform.h"
#include "game/props/CPropSprintBlock.h"
#include "game/cameras/CSplineManager.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropHitCharger.h"
#include "game/props/CPropInteractiveBounceButton.h"
#include "game/props/CPropInteractiveButton.h"
#include "game/props/CPropReactiveObject.h"
#include "game/props/CPropWindmill.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeGroup.h"
#include "world/fVerbFactories.h"

// Reactive objects, characters and groups, the net-copter, destroyable objects; and the spline NPC's catch.
int IsReactiveObjectDestroyed(CFFunctionActionParms* parms) {
  const CPropReactiveObject* o = gReactiveObjectOf(static_cast<CFIsReactiveObjectDestroyed*>(parms)->parameters.node.node);
  return o ? o->IsDestroyed() : 0;
}
FVERB_FACTORY(IsReactiveObjectDestroyed)

namespace {
// A character: a prop whose class is "Character" or derives from it; null for anything else or nothing.
const CPropCharacter* characterOf(CFWorldNode* node) {
  CPropBase* prop = gPropBaseOf(node);
  const CFEntityClass* c = prop ? prop->CFWorldNode::entityClass : nullptr;
  if (!c || (c->classId != FENTCLASS_CHARACTER && !c->HasParentClass(FENTCLASS_CHARACTER))) return nullptr;
  return static_cast<const CPropCharacter*>(prop);
}
}  // namespace

// A missing node or one that is no character answers false.
int IsCharacterDefeated(CFFunctionActionParms* parms) {
  const CPropCharacter* c = characterOf(static_cast<CFIsCharacterDefeated*>(parms)->parameters.node.node);
  return c && c->defeated ? 1 : 0;
}
FVERB_FACTORY(IsCharacterDefeated)

// Defeated unless a character among the members stands; a node that is no group answers false.
int IsGroupDefeated(CFFunctionActionParms* parms) {
  CFWorldNode* node = static_cast<CFIsGroupDefeated*>(parms)->parameters.node.node;
  if (!node || node->type != FNODETYPE_GROUP) return 0;
  const CFWorldNodeGroup* group = static_cast<CFWorldNodeGroup*>(node);
  // The members counted, never past the slots a group that extends its count holds.
  const int32_t k = group->memberCount < group->memberCapacity ? group->memberCount : group->memberCapacity;
  for (int32_t i = 0; i < k && group->members; ++i) {
    const CPropCharacter* c = characterOf(group->members[i]);
    if (c && !c->defeated) return 0;
  }
  return 1;
}
FVERB_FACTORY(IsGroupDefeated)

// The rooftop boss's attack over, its laser reflected; the satellites of a group all destroyed. A node that is
// no rooftop boss answers false.
int FinishedRoofTopBossAttack(CFFunctionActionParms* parms) {
  const CPropRoofTopSnivvet* b = gRoofTopSnivvetOf(static_cast<CFFinishedRoofTopBossAttack*>(parms)->parameters.node.node);
  return b && b->attackActive == 0 ? 1 : 0;
}
FVERB_FACTORY(FinishedRoofTopBossAttack)

int IsLaserBeingReflected(CFFunctionActionParms* parms) {
  const CPropRoofTopSnivvet* b = gRoofTopSnivvetOf(static_cast<CFIsLaserBeingReflected*>(parms)->parameters.node.node);
  return b && b->reflected ? 1 : 0;
}
FVERB_FACTORY(IsLaserBeingReflected)

int AreAllNodesDestroyedInGroup(CFFunctionActionParms* parms) {
  return gAllSatellitesDestroyed(static_cast<CFAreAllNodesDestroyedInGroup*>(parms)->parameters.node.node);
}
FVERB_FACTORY(AreAllNodesDestroyedInGroup)

// A net copter's netted value, set while its net holds the giant; for a main character its giant form's netted
// flag; false for any other node.
int IsSnivvetNetted(CFFunctionActionParms* parms) {
  CFWorldNode* node = static_cast<CFIsSnivvetNetted*>(parms)->parameters.node.node;
  if (const CPropNetCopterAnimHazard* copter = gNetCopterOf(node)) return copter->m_bNetted ? 1 : 0;
  CPropBase* prop = gPropBaseOf(node);
  if (!prop || prop->GetType() != QMVPROPTYPE_MAINCHARACTER) return 0;
  return static_cast<CPropMainCharacter*>(prop)->states.GiantSnivvet.netted ? 1 : 0;
}
FVERB_FACTORY(IsSnivvetNetted)

// True while the node is a main character whose current state is its ShrinkRay state.
int IsOnShrinkRay(CFFunctionActionParms* parms) {
  CPropBase* prop = gPropBaseOf(static_cast<CFIsOnShrinkRay*>(parms)->parameters.node.node);
  if (!prop || prop->GetType() != QMVPROPTYPE_MAINCHARACTER) return 0;
  const CPropMainCharacter* p = static_cast<CPropMainCharacter*>(prop);
  return p->stateSystem.currentState == &p->states.ShrinkRay ? 1 : 0;
}
FVERB_FACTORY(IsOnShrinkRay)

// True only for a spline NPC whose class lets it be caught and whose last catch test passed.
int IsDumrelCatchable(CFFunctionActionParms* parms) {
  CPropSplineDumrelNPC* npc = fAsSplineDumrelNPC(static_cast<CFIsDumrelCatchable*>(parms)->parameters.node.node);
  return npc ? npc->IsCatchable() : 0;
}
FVERB_FACTORY(IsDumrelCatchable)

// The bounce buttons' bits; a node that is no bounce button, or none, answers false.
namespace {
int bounceButtonBit(CFWorldNode* node, uint32_t bit) {
  const CPropInteractiveBounceButton* b = fIsNodeOfClass(node, FCLASS_INTERACTIVEBOUNCEBUTTON) ? gBounceButtonOf(node)
                                                                                               : nullptr;
  return b && (b->m_uInteractiveFlags & bit) ? 1 : 0;
}
}  // namespace

int IsBounceButtonLive(CFFunctionActionParms* parms) {
  return bounceButtonBit(static_cast<CFIsBounceButtonLive*>(parms)->parameters.node.node,
                         INTERACTIVE_IN_ACTIVATION_ZONE);
}
FVERB_FACTORY(IsBounceButtonLive)

// The button sets the bit while it is live and the player stands in its activation zone.
int IsInRangeToActivateBounceButton(CFFunctionActionParms* parms) {
  return bounceButtonBit(static_cast<CFIsInRangeToActivateBounceButton*>(parms)->parameters.node.node,
                         INTERACTIVE_ACTIVATION_READY);
}
FVERB_FACTORY(IsInRangeToActivateBounceButton)

int IsBounceButtonActive(CFFunctionActionParms* parms) {
  return bounceButtonBit(static_cast<CFIsBounceButtonActive*>(parms)->parameters.node.node, INTERACTIVE_ACTIVATED);
}
FVERB_FACTORY(IsBounceButtonActive)

// Power: only a windmill reports power made; a plain generator or a charger, or any other node, answers false.
int HasPowerBeenGenerated(CFFunctionActionParms* parms) {
  const TFVerbNodeFloat& p = static_cast<CFHasPowerBeenGenerated*>(parms)->parameters;
  const CPropPowerGenerator* g = fIsNodeOfClass(p.node.node, FCLASS_WINDMILL) ? gPowerGeneratorOf(p.node.node)
                                                                              : nullptr;
  return g && g->m_fPower >= p.value ? 1 : 0;
}
FVERB_FACTORY(HasPowerBeenGenerated)

// A generator's store at its maximum; a charger's controlled objects at their end.
int IsPowerFullyGenerated(CFFunctionActionParms* parms) {
  CFWorldNode* node = static_cast<CFIsPowerFullyGenerated*>(parms)->parameters.node.node;
  const CPropPowerGenerator* g = fIsNodeOfClass(node, FCLASS_POWERGENERATOR) ? gPowerGeneratorOf(node) : nullptr;
  return g && g->m_bAllAtEnd ? 1 : 0;
}
FVERB_FACTORY(IsPowerFullyGenerated)

int IsHitChargerFullyCharged(CFFunctionActionParms* parms) {
  CFWorldNode* node = static_cast<CFIsHitChargerFullyCharged*>(parms)->parameters.node.node;
  const CPropHitCharger* c = fIsNodeOfClass(node, FCLASS_HITCHARGER) ? gHitChargerOf(node) : nullptr;
  return c && c->m_bFullyCharged ? 1 : 0;
}
FVERB_FACTORY(IsHitChargerFullyCharged)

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
  if (p->m_uSplineFlags & SPLINEPLATFORM_MANAGER) {
    // Driven by a spline manager: where the manager is along the spline it follows.
    const CSplineManager* m = p->m_pSplineManager;
    if (!m) return 0;
    const float time = m->splineTransform ? m->time : 0.0f;
    return CSplineManager::IsDistancePastSplineKnot(m->FollowedSpline(), v.value, time, forward);
  }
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
