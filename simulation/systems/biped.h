// Bipeds: ragdolls driven by the fast constraint solver. The first nine
// joints are the skeleton the biped keeps up itself each sub-step (world
// joint data, soft angle limits, angular joint friction and the actor nodes
// that follow the bodies); a biped lying still, low and flat enough hands its
// actor back to the animation and plays a get-up segment.
#pragma once
#include <cstdint>

#include "actor/animqueue.h"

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
