// The simulation nodes as the sector passes and ray queries meet them: a
// simulation (node type 16) steps its rigid-body world and answers rays; a
// simulation object (type 0) is a body or system in one, paused while the
// update restrictions keep it out and resumed after. The rigid-body world
// fills these in; its ray test comes through the registered services.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeAdvanced.h"

struct _TBSimulation;
struct _TBBody;
struct _TBCollision;
struct _TBCollisionNode;
struct _TBSimulationSystem;
struct _TBSimulationContact;

/// A ray test's settings: flags (0x100 nearest hit only), the ignored collision groups, the result record.
struct TBSimRayTestParams {
  uint32_t flags;
  uint32_t ignoredGroups;
  _TBCollision* result;
};
constexpr uint32_t BSIMRAY_NEARESTONLY = 0x100;

typedef int (*TBSimRayTestCallback)(_TBSimulation*, _TBBody*, const float*, const float*, _TBCollision*, int, void*);

enum EFSimObjectPauseType : int32_t { FSIMPAUSE_NONE = 0 };

class CFWorldNodeSimulation : public CFWorldNode {
 public:
  explicit CFWorldNodeSimulation(EFWorldNodeSubType subType) : CFWorldNode(FNODETYPE_SIMULATION, subType) {}
  /// Advances the node's simulation by one frame.
  virtual void SimulationStep() = 0;

  _TBSimulation* simulation = nullptr;
};

class CFWorldNodeSimulationObject : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeSimulationObject(EFWorldNodeSubType subType)
      : CFWorldNodeAdvanced(FNODETYPE_SIMULATIONOBJECT, subType) {}
  /// Pauses (pause 1) or resumes (0) the body or system; the world's pauses set the top bit of the pause word.
  virtual void Pause(int pause, EFSimObjectPauseType type) = 0;
  virtual void PostSimulation() = 0;
  /// Tells the body or system that the node's transform was moved from outside; distance -1.0 when unknown.
  virtual void UpdatePositionInSimulation(int positionChanged, int rotationChanged, float squaredDistance) = 0;
  /// Takes the body or system out of its simulation (exclude 1) or puts it back (0).
  virtual void ExcludeFromSimulation(int exclude) = 0;
  /// The contact between this object's body or system and the system, or null.
  virtual _TBSimulationContact* IsInContactWithSystem(_TBSimulationSystem* system) = 0;

  int32_t objectKind = 0;  // 0 body, 1 system
  void* handle = nullptr;  // the body or system, or null
  uint32_t pauseRequest = 0;
  EFSimObjectPauseType pauseType = FSIMPAUSE_NONE;
  uint32_t simulationFlags = 0;  // FSIMOBJECT_…
};

// Simulation-object flags.
enum : uint32_t {
  FSIMOBJECT_REFERENCETYPE3 = 0x1,  // the next body position and orientation update uses reference type 3, not 0
};

/// What the rigid-body world lends the sectors' ray queries; registered at its start-up.
struct TFSimulationRayServices {
  /// Casts (start, start + ray) against the simulation; non-zero on a hit. The time of impact and contact point
  /// are the result record's.
  int (*checkRayCollisions)(_TBSimulation* simulation, float* start, float* ray, TBSimRayTestParams* parameters,
                            TBSimRayTestCallback callback, void* context);
  /// Sets or clears (value 0) collision group 0x8000 on the ignored object's body or system.
  void (*setIgnoreGroup)(CFWorldNodeSimulationObject* object, int value);
  /// The result record's time of impact (0..1 along the ray) and its contact point (x, y, z).
  float* (*impactTime)(_TBCollision* result);
  const float* (*contactPoint)(const _TBCollision* result);
};

/// Installs the ray services (null: sectors answer no ray).
void frSetSimulationRayServices(const TFSimulationRayServices* services);
extern const TFSimulationRayServices* fSimulationRayServices;
