// What the sectors' ray queries borrow from the rigid-body world: the ray
// test over a simulation node's world and the ignore group of a simulation
// object, registered at the rigid-body world's start-up. The nodes
// themselves are simulation/nodes/CFWorldNodeSimulation.h and
// CFWorldNodeSimulationObject.h; the sectors reach them through CFWorldNode.
#pragma once
#include <cstdint>

struct _TBSimulation;
struct _TBBody;
struct _TBCollision;
struct _TBCollisionNode;
struct _TBSimulationSystem;

/// A sector ray test's settings: flags (0x100 nearest hit only), the ignored collision groups, the result
/// record. The services put them into the rigid-body world's own query settings.
struct TFSectorRayTestParams {
  uint32_t flags;
  uint32_t ignoredGroups;
  _TBCollision* result;
};
constexpr uint32_t FSECTORRAY_NEARESTONLY = 0x100;

typedef int (*TBSimRayTestCallback)(_TBSimulation*, _TBBody*, const float*, const float*, _TBCollision*, int, void*);

class CFWorldNode;

/// What the rigid-body world lends the sectors' ray queries; registered at its start-up.
struct TFSimulationRayServices {
  /// Casts (start, start + ray) against the simulation; non-zero on a hit. The time of impact and contact point
  /// are the result record's.
  int (*checkRayCollisions)(_TBSimulation* simulation, float* start, float* ray, TFSectorRayTestParams* parameters,
                            TBSimRayTestCallback callback, void* context);
  /// Sets or clears (value 0) collision group 0x8000 on the ignored object's body or system.
  void (*setIgnoreGroup)(CFWorldNode* object, int value);
  /// The result record's time of impact (0..1 along the ray) and its contact point (x, y, z).
  float* (*impactTime)(_TBCollision* result);
  const float* (*contactPoint)(const _TBCollision* result);
};

/// Installs the ray services (null: sectors answer no ray).
void frSetSimulationRayServices(const TFSimulationRayServices* services);
extern const TFSimulationRayServices* fSimulationRayServices;
