// The actions on buttons, turrets, the cannon, platforms, hidden nodes and
// checkpoints.
#include "game/props/CPropCannon.h"
#include "game/props/CPropInteractiveObject.h"
#include "game/props/CPropPlatform.h"
#include "game/props/CTriggerBoxCheckpoint.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/fVerbNotBuilt.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/nodes/fSimulationVerbs.h"

FACTION_NOT_BUILT(ActivateBounceButton)
FACTION_NOT_BUILT(EnableBounceButton)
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
FACTION_NOT_BUILT(ActivateTurret)
FACTION_NOT_BUILT(ActivateTurretGroup)
FACTION_NOT_BUILT(ResetTurretGroup)
// Only a platform is switched; any other node, or none, is left alone.
int ActivatePlatform(CFFunctionActionParms* parms) {
  const TFVerbNodeTwoBytes& p = static_cast<CFActivatePlatform*>(parms)->parameters;
  if (CPropPlatform* platform = gPlatformOf(p.node.node)) platform->SetActiveState(p.first, p.second, 0, 0);
  return 1;
}
FVERB_FACTORY(ActivatePlatform)
FACTION_NOT_BUILT(ResetPlatform)
FACTION_NOT_BUILT(ShowPlatform)
FACTION_NOT_BUILT(ContinueVectorPlatformMovement)
FACTION_NOT_BUILT(ReverseSplinePlatformDirection)
FACTION_NOT_BUILT(SetSplinePlatformSplineSpeed)
FACTION_NOT_BUILT(SetSplinePlatformSplineTime)
FACTION_NOT_BUILT(TeleportSplinePlatformToKnot)
FACTION_NOT_BUILT(TeleportSplinePlatformToSpline)

int ActivateTemporaryPlatform(CFFunctionActionParms* parms) {
  // Any other node, a plain platform above all, has no lifetime to set.
  if (!fIsNodeOfClass(static_cast<CFActivateTemporaryPlatform*>(parms)->parameters.node.node,
                      FCLASS_TEMPORARYPLATFORM))
    return 1;
  return fVerbNotBuilt<CFActivateTemporaryPlatform>(parms, "does nothing", 1);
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
