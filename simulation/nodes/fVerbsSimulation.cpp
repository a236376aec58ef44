// Engine verbs on contacts and on the physics settings of rigid bodies,
// simulation systems and the simulation's materials.
#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/nodes/fSimulationVerbs.h"
#include "simulation/simulation.h"
#include "simulation/simulation_contact.h"
#include "simulation/simulation_contacts.h"
#include "simulation/systems/simulation_system.h"
#include "world/fVerbFactories.h"

namespace {
// The cast is unchecked: Verb must be the class the parameter block was made as, so each verb
// below names its own.
template <class Verb>
auto& parametersOf(CFFunctionActionParms* parms) {
  return static_cast<Verb*>(parms)->parameters;
}

// Null for a system or plain object and for a body object without a body. It pairs with
// fNodeSystem, which answers for kind 1 alone, so for one node at most one of the two is non-null
// and a verb can simply try both.
_TBBody* rigidBody(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_SIMULATIONOBJECT) return nullptr;
  auto* object = static_cast<CFWorldNodeSimulationObject*>(node);
  return object->kind == 0 ? object->body : nullptr;
}

bool bodyTouches(const _TBBody* body, bool ground) {
  // For a unit normal, a y above 0.7 means a surface tilted less than about 45 degrees: 0.8 counts
  // as ground, 0.5 is a slope too steep to count.
  if (ground) return body->groundContact && body->groundContact->collision.normal[1] > 0.7f;
  return (body->runtimeState & BBODYSTATE_TOUCHING) != 0;
}

// A system's root body in a simulation answers for it; otherwise the first member that touches.
bool systemTouches(const _TBSimulationSystem* system, bool ground) {
  // The root body's answer is final here, even when it is no: the members are not asked after it.
  if (system->rootBody && system->rootBody->simulation) return bodyTouches(system->rootBody, ground);
  for (int i = 0; i < system->bodyCount; ++i)
    if (system->bodies[i] && bodyTouches(system->bodies[i], ground)) return true;
  return false;
}

// Every member body and the root body.
template <class Visit>
void forEachSystemBody(_TBSimulationSystem* system, Visit visit) {
  for (int i = 0; i < system->bodyCount; ++i)
    if (system->bodies[i]) visit(system->bodies[i]);
  if (system->rootBody) visit(system->rootBody);
}
}  // namespace

// Null as well for a system object that has no system at the moment, so callers must test the
// result even when they know the kind.
_TBSimulationSystem* fNodeSystem(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_SIMULATIONOBJECT) return nullptr;
  auto* object = static_cast<CFWorldNodeSimulationObject*>(node);
  return object->kind == 1 ? object->system : nullptr;
}

// Without a second node this asks whether the first touches anything; with one it tests that pair.
// A system as the second node is tried first, then a single body, and a second node that is
// neither gives 0.
int FfIsInContact(CFFunctionActionParms* parms) {
  TFVerbIsInContact& p = parametersOf<CFFfIsInContact>(parms);
  CFWorldNode* node = p.node.node;
  if (!node || node->type != FNODETYPE_SIMULATIONOBJECT) return 0;
  auto* object = static_cast<CFWorldNodeSimulationObject*>(node);
  _TBBody* body = rigidBody(node);
  _TBSimulationSystem* system = fNodeSystem(node);
  const bool ground = p.ground != 0;
  // The ground flag counts in this branch only; the pair tests below ignore it.
  if (!p.other.node) {
    if (body) return bodyTouches(body, ground) ? 1 : 0;
    return system && systemTouches(system, ground) ? 1 : 0;
  }
  if (_TBSimulationSystem* otherSystem = fNodeSystem(p.other.node))
    return object->IsInContactWithSystem(otherSystem) ? 1 : 0;
  _TBBody* otherBody = rigidBody(p.other.node);
  if (!otherBody) return 0;
  if (body && body->simulation) return bSimIsBodyInContactWithBody(body->simulation, body, otherBody) ? 1 : 0;
  // The body goes first in this call, so the pair is handed over the other way round: the second
  // node's body against this node's system.
  if (system && system->simulation)
    return bSimIsBodyInContactWithSystem(system->simulation, otherBody, system) ? 1 : 0;
  return 0;
}

// The sense is inverted on the way down: a non-zero flag clears bit 2 and 0 sets it.
int FaEnableCollision(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaEnableCollision>(parms);
  // Flag 2 takes the body, or the whole system, out of the collision space.
  if (_TBBody* body = rigidBody(p.node.node)) bcBodySetFlags(body, 2, p.flag ? 0 : 2);
  if (_TBSimulationSystem* system = fNodeSystem(p.node.node)) bcSystemSetFlags(system, 2, p.flag ? 0 : 2);
  return 1;
}

int FaSetGravityMultiplier(CFFunctionActionParms* parms) {
  TFVerbNodeFloat& p = parametersOf<CFFaSetGravityMultiplier>(parms);
  if (_TBBody* body = rigidBody(p.node.node)) body->gravityFactor = p.value;
  // A system has no factor written for it as a whole, so the value goes into each member and the
  // root body.
  if (_TBSimulationSystem* system = fNodeSystem(p.node.node))
    forEachSystemBody(system, [&](_TBBody* member) { member->gravityFactor = p.value; });
  return 1;
}

int FaExcludeFromSimulation(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaExcludeFromSimulation>(parms);
  CFWorldNode* node = p.node.node;
  if (!node || node->type != FNODETYPE_SIMULATIONOBJECT) return 1;
  auto* object = static_cast<CFWorldNodeSimulationObject*>(node);
  // With neither a body nor a system the request is dropped, not stored for later, yet the verb
  // still returns 1.
  if (object->body || fNodeSystem(object)) object->ExcludeFromSimulation(p.flag);
  return 1;
}

int FaSetMaterialFriction(CFFunctionActionParms* parms) {
  TFVerbMaterialFriction& p = parametersOf<CFFaSetMaterialFriction>(parms);
  // The table is shared, so the change is not tied to one node. Indices 0 to 14 are accepted; -1
  // or 15 is ignored without an error.
  if (p.material >= 0 && p.material < 15) bSimDefaultMaterialTable[p.material].friction = p.friction;
  return 1;
}

FVERB_FACTORY(FfIsInContact)
FVERB_FACTORY(FaEnableCollision)
FVERB_FACTORY(FaSetGravityMultiplier)
FVERB_FACTORY(FaSetMaterialFriction)
FVERB_FACTORY(FaExcludeFromSimulation)
