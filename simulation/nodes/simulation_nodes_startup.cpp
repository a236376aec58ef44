/*
 * Hands the world runtime one constant table of node factories, then starts the sector ray
 * services. The table pairs class names with factory functions and holds no state that changes at
 * run time.
 */
#include "simulation/nodes/simulation_nodes_startup.h"

#include "simulation/nodes/CFWorldNodeCollisionNode.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/CFWorldNodePlayer1stPerson.h"
#include "simulation/nodes/CFWorldNodePlayer3rdPerson.h"
#include "simulation/nodes/CFWorldNodeRollerBall.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/nodes/sector_ray_services.h"
#include "world/fNodeFactories.h"

namespace {
// The table has static storage, so its address stays valid after frInitSimulationNodes returns.
constexpr TFEngineNodeFactory kFactories[] = {
    {"CFWorldNodeSimulationObject", 0, 0, true, 0, NodeFactory_CFWorldNodeSimulationObject},
    {"CFWorldNodeCollisionNode", 15, 0, true, 19, NodeFactory_CFWorldNodeCollisionNode},
    {"CFWorldNodeSimulation", 16, 0, true, 0, NodeFactory_CFWorldNodeSimulation},
    {"CFWorldNodeNavMesh", 22, 0, true, 0, NodeFactory_CFWorldNodeNavMesh},
    {"CFWorldNodeJoint", 26, 0, true, 22, NodeFactory_CFWorldNodeJoint},
    {"CFWorldNodePlayer1stPerson", 0, 0, false, 9, NodeFactory_CFWorldNodePlayer1stPerson},
    {"CFWorldNodePlayer3rdPerson", 0, 0, false, 10, NodeFactory_CFWorldNodePlayer3rdPerson},
    {"CFWorldNodeRollerBall", 0, 0, false, 15, NodeFactory_CFWorldNodeRollerBall},
};
}  // namespace

void frInitSimulationNodes() {
  // The row count is computed from the array, so a new factory needs only its row in the table.
  frAddEngineNodeFactories(kFactories, sizeof kFactories / sizeof kFactories[0]);
  frInitSectorRayServices();
}
