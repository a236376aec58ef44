// Bipeds: ragdolls driven by the fast constraint solver. The first nine
// joints are the skeleton the biped keeps up itself each sub-step (world
// joint data, soft angle limits, angular joint friction and the actor nodes
// that follow the bodies); a biped lying still, low and flat enough hands its
// actor back to the animation and plays a get-up segment.
#pragma once
#include <cstdint>

#include "actor/animqueue.h"
#include "simulation/systems/simulation_system.h"

struct _TBBody;
struct _TBJoint;
struct _TBActorInstance;
struct _TBActorAnimSegment;

constexpr int BBIPED_SKELETONJOINTS = 9;

// Get-up states.
constexpr int32_t BBIPED_NOTHING = 0;
constexpr int32_t BBIPED_GETTINGUP = 2;  // any other non-zero state: lying, waiting to get up

/// Owned by the biped's owner; the fields in the order the biped reads them.
struct _TBBipedGetUpParams {
  float maxHeight;  // world y of the lead body's centre of mass
  float tiltAngle;  // radians the lead body's z axis may lie off the vertical, up or down
  _TBActorAnimSegment* zDownSegment;
  _TBActorAnimSegment* zUpSegment;  // also when z lies level
  int32_t queueArgument;            // baQueueAnimNormal's first integer argument
};

/// A system of kind 2, built from simulation data of system type 1.
struct _TBBiped : _TBSimulationSystem {
  int32_t getUpState;  // BBIPED_NOTHING, BBIPED_GETTINGUP, or lying
  float getUpTimer;    // seconds; counts down while the state is not 0
  _TBBipedGetUpParams* getUpParams;  // the owner's
};

/// Non-zero (with a log line) for data that cannot make a biped: under nine joints, or a world joint or a
/// joint without two members among the first nine.
int bBipedRefuseData(const _TBSimulationData* data);
/// Prepares a biped just built from data: joint flags and friction, one sleep group, member inertias, the fast
/// solver, no get-up.
void bBipedSetupFromSystem(_TBBiped* biped);
/// The per-step work on the first nine joints.
void bBipedUpdateJoints(_TBSimulationSystem* system, float timeStep);
/// The kind's per-sub-step update: while simulated, awake and jointed, the joint work, the fast solver, the
/// actor and the get-up check.
void bBipedSystemUpdate(_TBSimulationSystem* system, float timeStep);
/// Counts the get-up timer down and gets up when the lead body lies low and flat enough.
void bBipedGetUpTimeoutCheck(_TBBiped* biped, float timeStep);
/// Hands the lead body's system back to the animation and queues the get-up segment.
void bBipedGetUp(_TBBody* lead);
/// The get-up segment's queue callback: finished (reason 0) ends the get-up and returns 1; else 0.
int bBipedGotUpCallback(EBQueueCallbackReason reason, _TBActorInstance* actor, _TBActorAnimSegment* segment,
                        void* system);

/// The actor node that follows body B of the joint gets B's orientation relative to A's; nothing without an
/// actor, a coupling on B or a node.
void bBipedJointUpdateActorNodes(_TBJoint* joint, _TBActorInstance* actor);
/// One skeleton sub-joint's work of the step of length t: world arms and axes, soft cone and twist limits,
/// position errors and angular friction.
void bBipedUpdateSkeletonJoint(_TBJoint* joint, float t);
/// The timer after a step of length t: down by t, never below 0.
float bBipedGetUpTimerStep(float timer, float t);
/// Whether the lead body lies low and flat enough to get up.
int bBipedReadyToGetUp(const _TBBody* lead, const _TBBipedGetUpParams* params);
/// The segment to get up with and the actor's yaw (radians) for it, by which way the lead body's z axis points.
_TBActorAnimSegment* bBipedGetUpSegment(const _TBBody* lead, const _TBBipedGetUpParams* params, float* angle);
