/*
 * Works out a spawn position and a body from a node, then asks the pickup manager for the pickups.
 */
#include "game/script/fPickupVerbs.h"

#include "framework/CFTransform.h"
#include "game/props/CPickupManager.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFActionListEntry.h"
#include "world/fVerbFactories.h"

int SpawnPickups(CFFunctionActionParms* parms) {
  const TFSpawnPickups& p = static_cast<CFSpawnPickups*>(parms)->parameters;
  CFWorldNode* at = p.node.node ? p.node.node : fCurrentActionNode;
  CPickupManager* manager = gPickupManager();
  if (!at || !at->currentTransform || !manager) return 1;
  const float* from = at->currentTransform->position;
  // The offset is added axis by axis and not turned with the node: (10, 0, 5) plus (0, 2, 0) gives
  // (10, 2, 5).
  const float position[4] = {from[0] + p.offset[0], from[1] + p.offset[1], from[2] + p.offset[2], from[3]};
  _TBBody* body = nullptr;
  // The type test justifies the cast; other nodes pass a null body.
  if (at->type == FNODETYPE_SIMULATIONOBJECT) body = static_cast<CFWorldNodeSimulationObject*>(at)->body;
  if (p.useVelocity)
    manager->ActivateSpawnablePickup(p.pickupType, position, body, p.velocity, p.count, 1);
  else
    manager->ActivateSpawnablePickup(p.pickupType, position, body, p.horizontalSpeed, p.verticalSpeed, p.count, 1);
  return 1;
}
FVERB_FACTORY(SpawnPickups)
