// The actions on buttons, bounce buttons, turrets, the cannon, platforms, hidden nodes and
// checkpoints.
#include "framework/CFTransform.h"
#include "game/enemies/CPropTurret.h"
#include "game/enemies/CTurretGroup.h"
#include "game/props/CPropCannon.h"
#include "game/props/CPropInteractiveBounceButton.h"
#include "game/props/CPropInteractiveObject.h"
#include "game/entityclasses/props/CECPlatformClasses.h"
#include "game/props/CPropMotionVectorPlatform.h"
#include "game/props/CPropPlatform.h"
#include "game/props/CPropSplinePlatform.h"
#include "game/props/CPropTemporaryPlatform.h"
#include "game/props/PropSplines.h"
#include "game/props/CTriggerBoxCheckpoint.h"
#include "game/script/actions/fActionVerbs.h"
#include "kernel/debug.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/fVerbFactories.h"
#include "simulation/nodes/fSimulationVerbs.h"

// The bounce-button actions leave a node of another kind, or none, alone.
namespace {
CPropInteractiveBounceButton* bounceButtonOf(CFWorldNode* node) {
  return fIsNodeOfClass(node, FCLASS_INTERACTIVEBOUNCEBUTTON) ? gBounceButtonOf(node) : nullptr;
}
}  // namespace

int EnableBounceButton(CFFunctionActionParms* parms) {
  const TFVerbNodeTwoBytes& p = static_cast<CFEnableBounceButton*>(parms)->parameters;
  if (CPropInteractiveBounceButton* b = bounceButtonOf(p.node.node)) b->EnableButton(p.first, 0, p.second);
  return 1;
}
FVERB_FACTORY(EnableBounceButton)

int ActivateBounceButton(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFActivateBounceButton*>(parms)->parameters;
  if (CPropInteractiveBounceButton* b = bounceButtonOf(p.node.node)) b->Activate(uint8_t(p.flag));
  return 1;
}
FVERB_FACTORY(ActivateBounceButton)
// Only an interactive object is reactivated; any other node, or none, is left alone.
int ReactivateInteractiveObject(CFFunctionActionParms* parms) {
  if (CPropInteractiveObject* o =
          gInteractiveObjectOf(static_cast<CFReactivateInteractiveObject*>(parms)->parameters.node.node))
    o->Reactivate();
  return 1;
}
FVERB_FACTORY(ReactivateInteractiveObject)

// Only a cannon fires; any other node, or none, is left alone.
int FireCannonball(CFFunctionActionParms* parms) {
  if (CPropCannon* cannon = gCannonOf(static_cast<CFFireCannonball*>(parms)->parameters.node.node))
    cannon->FireCannonball();
  return 1;
}
FVERB_FACTORY(FireCannonball)
// Only a turret is armed, and only one not armed yet; any other node, or none, is left alone.
int ActivateTurret(CFFunctionActionParms* parms) {
  const TFVerbNodeByte& p = static_cast<CFActivateTurret*>(parms)->parameters;
  if (CPropTurret* turret = gTurretOf(p.node.node)) turret->Arm(p.value);
  return 1;
}
FVERB_FACTORY(ActivateTurret)

// Only a turret group is switched; any other node, or none, is left alone.
int ActivateTurretGroup(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFActivateTurretGroup*>(parms)->parameters;
  if (CTurretGroup* group = gTurretGroupOf(p.node.node)) group->Activate(p.flag != 0);
  return 1;
}
FVERB_FACTORY(ActivateTurretGroup)

int ResetTurretGroup(CFFunctionActionParms* parms) {
  if (CTurretGroup* group = gTurretGroupOf(static_cast<CFResetTurretGroup*>(parms)->parameters.node.node))
    group->ResetGroup();
  return 1;
}
FVERB_FACTORY(ResetTurretGroup)
// Only a platform is switched; any other node, or none, is left alone.
int ActivatePlatform(CFFunctionActionParms* parms) {
  const TFVerbNodeTwoBytes& p = static_cast<CFActivatePlatform*>(parms)->parameters;
  if (CPropPlatform* platform = gPlatformOf(p.node.node)) platform->SetActiveState(p.first, p.second, 0, 0);
  return 1;
}
FVERB_FACTORY(ActivatePlatform)
// The platform verbs leave a node of another kind, or none, alone.
int ResetPlatform(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFResetPlatform*>(parms)->parameters;
  CPropPlatform* platform = gPlatformOf(p.node.node);
  if (!platform) return 1;
  platform->Reset();
  if (p.flag)
    if (const TECPlatformParameters* s = platform->PlatformSettings()) platform->SetActiveState(s->startActive, 0, 0, 0);
  return 1;
}
FVERB_FACTORY(ResetPlatform)

// Shown or hidden with the attached nodes as the class asks; on or off stays as it was.
int ShowPlatform(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFShowPlatform*>(parms)->parameters;
  if (CPropPlatform* platform = gPlatformOf(p.node.node)) platform->ShowAll(p.flag ? 1 : 0);
  return 1;
}
FVERB_FACTORY(ShowPlatform)

int ContinueVectorPlatformMovement(CFFunctionActionParms* parms) {
  CFWorldNode* node = static_cast<CFContinueVectorPlatformMovement*>(parms)->parameters.node.node;
  if (fIsNodeOfClass(node, FCLASS_MOTIONVECTORPLATFORM))
    if (CPropPlatform* platform = gPlatformOf(node)) static_cast<CPropMotionVectorPlatform*>(platform)->ContinueMovement();
  return 1;
}
FVERB_FACTORY(ContinueVectorPlatformMovement)

namespace {
CPropSplinePlatform* splinePlatformOf(CFWorldNode* node) {
  CPropPlatform* platform = fIsNodeOfClass(node, FCLASS_SPLINEPLATFORM) ? gPlatformOf(node) : nullptr;
  return static_cast<CPropSplinePlatform*>(platform);
}
/// A run with eased phases keeps its direction and its time.
bool hasShares(const CPropSplinePlatform* p) { return p->m_fAccelShare > 0.0f || p->m_fDecelShare > 0.0f; }
}  // namespace

int ReverseSplinePlatformDirection(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFReverseSplinePlatformDirection*>(parms)->parameters;
  CPropSplinePlatform* platform = splinePlatformOf(p.node.node);
  if (!platform || hasShares(platform)) return 1;
  platform->m_uSplineFlags = (p.flag & 1) ? platform->m_uSplineFlags | SPLINEPLATFORM_FORWARD
                                          : platform->m_uSplineFlags & ~SPLINEPLATFORM_FORWARD;
  return 1;
}
FVERB_FACTORY(ReverseSplinePlatformDirection)

int SetSplinePlatformSplineSpeed(CFFunctionActionParms* parms) {
  const TFVerbNodeFloat& p = static_cast<CFSetSplinePlatformSplineSpeed*>(parms)->parameters;
  if (CPropSplinePlatform* platform = splinePlatformOf(p.node.node)) platform->m_fSpeed = p.value;
  return 1;
}
FVERB_FACTORY(SetSplinePlatformSplineSpeed)

// The time into the run keeps its share of the run; a platform whose run had no time stays at its start.
int SetSplinePlatformSplineTime(CFFunctionActionParms* parms) {
  const TFVerbNodeFloat& p = static_cast<CFSetSplinePlatformSplineTime*>(parms)->parameters;
  CPropSplinePlatform* platform = splinePlatformOf(p.node.node);
  if (!platform || hasShares(platform)) return 1;
  const float old = platform->m_fRunTime;
  platform->m_fElapsed = old != 0.0f ? p.value * platform->m_fElapsed / old : 0.0f;
  platform->m_fRunTime = p.value;
  return 1;
}
FVERB_FACTORY(SetSplinePlatformSplineTime)

int TeleportSplinePlatformToKnot(CFFunctionActionParms* parms) {
  const TFVerbNodeKnot& p = static_cast<CFTeleportSplinePlatformToKnot*>(parms)->parameters;
  if (CPropSplinePlatform* platform = splinePlatformOf(p.node.node)) platform->TelportToSplineKnot(p.knot);
  return 1;
}
FVERB_FACTORY(TeleportSplinePlatformToKnot)

int TeleportSplinePlatformToSpline(CFFunctionActionParms* parms) {
  const TFVerbTeleportToSpline& p = static_cast<CFTeleportSplinePlatformToSpline*>(parms)->parameters;
  CPropSplinePlatform* platform = splinePlatformOf(p.node.node);
  if (!platform) return 1;
  CSplineData data{gSplineNodeOf(p.spline.node), p.startKnot, p.evaluationMode, p.switchA, p.switchB,
                   p.setting, p.switchC, p.switchD, p.splineTime, p.splineSpeed, p.speedValue1, p.speedValue2};
  platform->TelportToSpline(&data, p.keepCurrentSettings, p.useClassDefaults);
  return 1;
}
FVERB_FACTORY(TeleportSplinePlatformToSpline)

// Only a ghost of a temporary platform turns solid.
int ActivateTemporaryPlatform(CFFunctionActionParms* parms) {
  const TFVerbNodeFloat& p = static_cast<CFActivateTemporaryPlatform*>(parms)->parameters;
  if (fIsNodeOfClass(p.node.node, FCLASS_TEMPORARYPLATFORM))
    if (CPropPlatform* platform = gPlatformOf(p.node.node))
      static_cast<CPropTemporaryPlatform*>(platform)->ActivateTemporaryPlatform(p.value);
  return 1;
}
FVERB_FACTORY(ActivateTemporaryPlatform)

void gSetSimulated(CFWorldNode* node, int simulated) {
  if (!node || node->type != FNODETYPE_SIMULATIONOBJECT) return;
  auto* object = static_cast<CFWorldNodeSimulationObject*>(node);
  if (object->body || fNodeSystem(object)) object->ExcludeFromSimulation(simulated ? 0 : 1);
}

int SpawnNode(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFSpawnNode*>(parms)->parameters;
  CFWorldNode* node = p.node.node;
  if (!node) return 1;
  if (p.flag && fCurrentActionNode && fCurrentActionNode != node) node->TeleportToNode(fCurrentActionNode, false, false);
  node->ShowNode(1);
  node->EnableNode(1);
  gSetSimulated(node, 1);
  if (const CFTransform* t = node->currentTransform)
    bkPrintf("SpawnNode: 0x%08X shown at (%.2f, %.2f, %.2f)\n", unsigned(node->nameCrc), double(t->position[0]),
             double(t->position[1]), double(t->position[2]));
  return 1;
}
FVERB_FACTORY(SpawnNode)

int FaCheckpointLevel(CFFunctionActionParms* parms) {
  CTriggerBoxCheckpoint* checkpoint =
      gCheckpointBoxOf(static_cast<CFFaCheckpointLevel*>(parms)->parameters.node.node);
  if (checkpoint) gLogCheckpointSnapshot("CheckpointLevel", checkpoint->Reach(), checkpoint->Commits());
  return 1;
}
FVERB_FACTORY(FaCheckpointLevel)
