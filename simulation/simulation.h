// The simulation world: its bodies in two ordered rings (all bodies, and the
// awake ones with the actor-driven first), its collision space, contact store
// and constraint workspace in one arena, the fixed-step clock, the tuning
// values of the step, the material pairs and the body cache.
#pragma once
#include <atomic>
#include <cstdint>

#include "kernel/thread.h"
#include "kernel/timer.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"

/// Six floats per material pair.
struct _TBMaterialPair {
  float restitution;
  float friction;
  float angularDamping;  // per contact point of a penetration response
  float linearDrag;      // multiplies the Stokes drag
  float angularDrag;
  float stickiness;  // above 0: contacts stick
};

struct _TBBodyRemovalCallbackInfo {
  _TBBodyRemovalCallbackInfo* next;  // null when not linked
  _TBBodyRemovalCallbackInfo* previous;
  void (*callback)(_TBSimulation* simulation, _TBBody* body, _TBBodyRemovalCallbackInfo* record);
};

/// Heads the rings of joints, fast springs and systems until their records exist.
struct _TBSimulationRingHead {
  void* next;
  void* previous;
};

/// The block that drives the worker thread of deferred mode.
struct _TBDeferredSimulation {
  float frameTime;
  int32_t flags;
  int32_t solverOptions;
  int32_t integrationMethod;
  OSThread thread;
  OSSemaphore semaphore;
  int32_t threadCreated;
  int32_t semaphoreCreated;
  void* stack;
  std::atomic<int32_t> busy;
  std::atomic<int32_t> quit;
  std::atomic<int32_t> stepRequest;
};

/// The constraint workspace of N rows.
struct _TBConstraintWorkspace {
  float* matrices[3];  // N x N each
  float* vectors[12];  // N each
  float (*rows[3])[4];  // N rows of four floats each
};

struct _TBStickySpringPool;

enum EBSimulationMethodType : int32_t {};

typedef void (*TBSimCalculateForces)(_TBSimulation*, _TBBody*, float dt);
typedef void (*TBSimIntegrate)(_TBSimulation*, _TBBody*, float dt, int save);
typedef int (*TBSimPairFilter)(_TBBody* a, _TBBody* b);
typedef void (*TBSimPenetrationResponse)(_TBSimulation*, _TBSimulationContact*, float dt);
typedef void (*TBSimCollisionResponse)(_TBSimulation*, _TBSimulationCollision*, float weight);
typedef void (*TBSimContactResponse)(_TBSimulation*, _TBSimulationContact*, float weight);
typedef void (*TBSimPostStep)(_TBSimulation*);

constexpr int BSIM_STOPWATCH_COUNT = 20;

struct _TBSimulation {
  _TBMaterialPair* materialTable;
  const float* materialList;
  int32_t materialCount;
  _TBBody* bodyList;  // the arena's first record
  float gravity[4];
  uint32_t runFlags;
  uint32_t methodFlags;
  uint32_t createFlags;
  uint32_t solverOptions;
  int32_t bodyCount;
  int32_t maxContacts;
  int32_t collisionCount;
  _TBSimulationCollision* collisions;
  int32_t contactCount;
  _TBSimulationContact* contacts;
  int32_t lastContact;
  int32_t jointCount;
  int32_t maxJoints;
  _TBSimulationRingHead* jointList;
  int32_t springCount;
  _TBSimulationRingHead* springList;
  float contactSpring;
  float contactDamping;
  float jointSpring;
  float jointDamping;
  float step;
  float minStep;
  float stepIncrement;
  int32_t maxSubSteps;
  float accumulator;
  float time;
  float fastFrameTime;
  float slowFrameTime;
  float lastFrameTime;
  int32_t maxPointsPerContact;
  _TBCollision* collisionBuffer;
  int32_t integrationMethod;
  _TBConstraintWorkspace workspace;
  int32_t maxConstraintRows;
  float subStepTime;
  float minimumMotion;
  float maxLinearSpeed;
  float maxAngularSpeed;
  TBSimCalculateForces calculateForces;
  TBSimIntegrate integrate;
  TBSimPairFilter pairFilter;
  TBSimPenetrationResponse penetrationResponse;
  TBSimCollisionResponse collisionResponse;
  TBSimContactResponse contactResponse;
  TBSimPostStep postStep;
  void* userData;
  float disableLinearVelocitySq;
  float disableAngularVelocitySq;
  float disableLinearAccelerationSq;
  float disableAngularAccelerationSq;
  _TBCollisionSpace* space;
  int32_t jointGroupCount;
  float scale;
  float methodParameter;
  float dragFactor;
  float forceEpsilon;
  float impulseEpsilon;
  float displacementEpsilon;
  _TBSimulationRingHead* systemList;
  _TBStickySpringPool* stickySprings;
  _TBBody** pairTable;  // two per contact slot
  void* owner;
  _TBBodyCacheEntry* bodyCache;
  int32_t bodyCacheSize;
  float sleepDelay;
  float restDriftSq;
  float frameTime;
  float restTurnTolerance;
  int32_t systemCount;
  _TBBody* activeList;
  _TBStopwatch stopwatches[BSIM_STOPWATCH_COUNT];
  _TBBodyRemovalCallbackInfo removalCallbacks;  // the ring head: next and previous only
  _TBDeferredSimulation* deferred;
};

// Creation flags.
constexpr uint32_t BSIMCREATE_FULLTABLE = 0x1;
constexpr uint32_t BSIMCREATE_PACKEDTABLE = 0x2;
constexpr uint32_t BSIMCREATE_SIZEWORKSPACE = 0x4;
constexpr uint32_t BSIMCREATE_ONEROWPERCONTACT = 0x8;
constexpr uint32_t BSIMCREATE_NOCONTACTROWS = 0x10;
constexpr uint32_t BSIMCREATE_NOJOINTROWS = 0x20;
constexpr uint32_t BSIMCREATE_NEVERSLEEP = 0x40;
constexpr uint32_t BSIMCREATE_QUICKDISABLE = 0x80;
constexpr uint32_t BSIMCREATE_NOCONTACTSTORE = 0x800;
constexpr uint32_t BSIMCREATE_DEFERRED = 0x20000000;
constexpr uint32_t BSIMCREATE_DELETED = 0x40000000;
constexpr uint32_t BSIMCREATE_CALLERSTORAGE = 0x80000000u;

// Run flags.
constexpr uint32_t BSIMRUN_COVERREST = 0x1;
constexpr uint32_t BSIMRUN_FIXEDSTEP = 0x2;
constexpr uint32_t BSIMRUN_ADAPTIVESTEP = 0x4;
constexpr uint32_t BSIMRUN_ONESUBSTEP = 0x8;
constexpr uint32_t BSIMRUN_ZEROGRAVITY = 0x40;
constexpr uint32_t BSIMRUN_NODRAG = 0x200;
constexpr uint32_t BSIMRUN_NOANIMATION = 0x400;
constexpr uint32_t BSIMRUN_NOMESHVELOCITIES = 0x800;
constexpr uint32_t BSIMRUN_STOPWATCHES = 0x8000;
constexpr uint32_t BSIMRUN_PAUSED = 0x10000;
constexpr uint32_t BSIMRUN_LASTSUBSTEP = 0x40000;
constexpr uint32_t BSIMRUN_SLEEPTIMER = 0x100000;
constexpr uint32_t BSIMRUN_NOACTORCOUPLING = 0x400000;
constexpr uint32_t BSIMRUN_FIRSTSUBSTEP = 0x800000;
constexpr uint32_t BSIMRUN_KEEPFLAGS = 0x80000000u;

extern _TBMaterialPair bSimDefaultMaterialTable[15];
extern const float bSimDefaultMaterialList[15];
extern const char* const bSimStopwatchNames[BSIM_STOPWATCH_COUNT];
constexpr int bSimDefaultMaxPointsPerContact = 8;
/// The engine-wide joint size: 0.25 x the world scale given to bcSimulationSetMethod.
extern float bJointSize;

/// A world with its arena; null with a log line when the sizes are negative or too large, or when deferred
/// mode cannot start.
_TBSimulation* bcSimulationCreate(_TBSimulation* storage, int maxContacts, int flags, _TBMaterialPair* materials,
                                  int materialCount, int maxPointsPerContact, int maxJoints, void* userData,
                                  int maxConstraintRows, int bodyCacheSize);
void bcSimulationDelete(_TBSimulation* simulation);
/// Four floats; zero x, y and z set run flag 0x40.
void bcSimulationSetGravity(_TBSimulation* simulation, const float* gravity);
void bSimulationSetContactSpringConstant(_TBSimulation* simulation, float k);
/// Overwrites the tuning for the method; scale is the world's, step usually 1/60.
void bcSimulationSetMethod(_TBSimulation* simulation, EBSimulationMethodType method, float scale, float parameter,
                           float spare, float step);
void bcSimulationSetDisableParameters(_TBSimulation* simulation, float linearVelocity, float angularVelocity,
                                      float linearAcceleration, float angularAcceleration, float sleepDelay,
                                      float restDrift, float restTurn);

void bcSimulationAddBody(_TBSimulation* simulation, _TBBody* body, _TBBody* parentBody,
                         _TBCollisionNode* parentNode);
/// Takes a body out: removal callbacks, wake, node, rings, cache entry, deferred record.
void bcSimulationRemoveBody(_TBSimulation* simulation, _TBBody* body);
/// Files the body in both rings: actor-driven bodies first.
void bSimulationEnsureBodyPositionInList(_TBSimulation* simulation, _TBBody* body);
void bSimulationAllocateBodyCache(_TBSimulation* simulation, _TBBody* body);
/// Any output may be null; only the low 8 bits of each material count.
void bGetMaterialPairProperties(_TBSimulation* simulation, int materialA, int materialB, float* restitution,
                                float* friction, float* angularDamping, float* linearDrag, float* angularDrag,
                                float* stickiness);
void bcSimulationAddBodyRemovalCallback(_TBSimulation* simulation, _TBBodyRemovalCallbackInfo* record);
void bcSimulationRemoveBodyRemovalCallback(_TBSimulation* simulation, _TBBodyRemovalCallbackInfo* record);

int bDeferredSimulationInit(_TBSimulation* simulation);
void* bcSimulationThread(void* simulation);
int bDeferredSimulationShutdown(_TBSimulation* simulation);

/// Removes every ring of the body, updating its partners' touching bits and slots.
void bcSimulationRemoveBodyContacts(_TBSimulation* simulation, _TBBody* body);
/// Re-collides the body's confirmed contacts after something outside the step moved or reshaped it.
void bSimUpdateBodyContacts(_TBSimulation* simulation, _TBBody* body);

// Operations of the joints and body controllers that the bodies' operations call: bcBodySetMass sets its
// joints' forces again (bSimulationSetJointForce) and bcBodyAdjustCentreOfMass moves its joints' anchors
// (bJointAdjustOffsets). Deleting a body detaches its controllers (bcControllerDetach).
struct _TBJoint;
struct _TBBodyController;
void bSimulationSetJointForce(_TBSimulation* simulation, _TBJoint* joint);
void bJointAdjustOffsets(_TBJoint* joint, const float* offsetA, const float* offsetB);
void bcControllerDetach(_TBBodyController* controller);

/// Advances one frame: whole steps from the accumulator. The number of sub-steps run; 0 when paused.
int bcSimulationStep(_TBSimulation* simulation, float frameTime, int flags, int solverOptions,
                     int integrationMethod);
int bSimulationSubStepFull(_TBSimulation* simulation, float time, int flags, int solverOptions,
                           int integrationMethod);
float bSimulationSubStep(_TBSimulation* simulation, float time, int flags, int solverOptions, int integrationMethod);
/// The per-body force update; 1.
int bUpdateBody(_TBSimulation* simulation, _TBBody* body, void* subStepTime);
void bSimulationCalculateForces(_TBSimulation* simulation, _TBBody* body, float dt);
void bSimulationIntegrate(_TBSimulation* simulation, _TBBody* body, float dt, int save);
