/*
 * Connects the sectors' ray queries to the rigid-body simulation. frInitSectorRayServices hands
 * over a constant table of four functions: one runs the query, one changes the 0x8000 collision
 * group of an object, and two read the time and the point of a hit.
 */
#include "simulation/nodes/sector_ray_services.h"

#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/simulation_query.h"
#include "simulation/systems/simulation_system.h"
#include "world/simulation_rays.h"

namespace {

int checkRayCollisions(_TBSimulation* simulation, float* start, float* ray, TFSectorRayTestParams* parameters,
                       TBSimRayTestCallback callback, void* context) {
  TBSimRayTestParams params;
  bcSimRayTestParamsReset(&params);
  // The sector's flags are the query's: the dispatcher's low bits and 0x100 for the nearest hit.
  static_assert(FSECTORRAY_NEARESTONLY == BSIMRAY_NEAREST);
  params.flags = parameters->flags;
  params.ignoredGroups = parameters->ignoredGroups;
  // The caller's record holds one hit; without one the query keeps its own.
  params.results = parameters->result;
  // The count of hits becomes a plain yes or no; zero and negative results both give 0.
  return bcSimulationCheckRayCollisions(simulation, start, ray, &params, callback, context) > 0 ? 1 : 0;
}

void setIgnoreGroup(CFWorldNode* object, int value) {
  auto* node = static_cast<CFWorldNodeSimulationObject*>(object);
  const int bit = value ? 0x8000 : 0;
  // A system object is changed through its system, a lone body through its collision node; a body
  // without such a node is left as it is.
  if (node->system) {
    bcSystemSetCollisionGroups(node->system, 0x8000, bit, 0, 0, 0);
  } else if (_TBBody* body = *node->bodyHandle; body && body->collisionNode) {
    bcCollisionNodeSetCollisionGroups(body->collisionNode, 0x8000, bit, 0, 0, 1, 1);
  }
}

float* impactTime(_TBCollision* result) { return &result->time; }
const float* contactPoint(const _TBCollision* result) { return result->point; }

// The initialisers are positional, so their order must follow the fields of the struct.
constexpr TFSimulationRayServices kServices = {checkRayCollisions, setIgnoreGroup, impactTime, contactPoint};

}  // namespace

void frInitSectorRayServices() { frSetSimulationRayServices(&kServices); }
