/*
 * Keeps one object out of the world until the button is activated, then brings it in. The first
 * fix-up pass stores the object, the last puts it away, and Activate undoes the same three steps:
 * visibility, enabling and simulation.
 */
#include "game/props/CPropInteractiveSpawnButton.h"

#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECInteractiveClasses.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"

namespace {
/// The node's body in or out of the simulation, when it is a simulation object with one.
void includeInSimulation(CFWorldNode* node, bool include) {
  // The node type vouches for the cast below; other nodes are only shown and enabled.
  if (!node || node->type != FNODETYPE_SIMULATIONOBJECT) return;
  auto* object = static_cast<CFWorldNodeSimulationObject*>(node);
  if (object->HasSimulationBody()) object->ExcludeFromSimulation(include ? 0 : 1);
}
}  // namespace

void CPropInteractiveSpawnButton::PostLoadFixup(CFMode_World* w, int pass) {
  CPropInteractiveButton::PostLoadFixup(w, pass);
  const TECInteractiveSpawnButtonParameters* s = fInteractiveSpawnButtonSettings(CFWorldNode::entityClass);
  if (!s) return;
  if (pass == fFirstFixupPassNumber) {
    m_pSpawnedObject = s->spawnedObject.node;
    m_bTeleportToButton = s->teleportToButton;
  }
  if (pass != fLastFixupPassNumber || !m_pSpawnedObject) return;
  m_pSpawnedObject->ShowNode(0);
  m_pSpawnedObject->EnableNode(0);
  includeInSimulation(m_pSpawnedObject, false);
}

void CPropInteractiveSpawnButton::Activate(int activate) {
  CPropInteractiveButton::Activate(activate);
  // Activate(0) leaves a spawned object as it is; nothing here hides it again.
  if (!(activate & 1) || !m_pSpawnedObject) return;
  // On the first activation the object is moved while still hidden, so it does not show at its old
  // place.
  if (m_bTeleportToButton) m_pSpawnedObject->TeleportToNode(this, false, false);
  m_pSpawnedObject->ShowNode(1);
  m_pSpawnedObject->EnableNode(1);
  includeInSimulation(m_pSpawnedObject, true);
}

CFWorldNode* NodeFactory_CPropInteractiveSpawnButton() { return gNodeFactory<CPropInteractiveSpawnButton>(); }
