// Rigid bodies: the unit the simulation moves. A pose (centre-of-mass
// position and orientation), linear and angular motion, force accumulators,
// a collision geometry with its world-space copy, and a node in a collision
// space. Everything here works on a body in or out of a simulation.
#pragma once
#include <cstdint>

#include "simulation/collision_geometry.h"
#include "simulation/collision_space.h"

struct _TBSimulation;
struct _TBSimulationSystem;
struct _TBSimulationCollision;
struct _TBSimulationContact;
struct _TBActorInstance;
struct _TBActorNodeInstance;

/// A position's reference point.
enum EBBodyPositionRefType {
  BBODYPOS_ORIGIN = 0,          // the origin of the frame the shape was given in
  BBODYPOS_GEOMETRYCENTRE = 1,  // the geometry's geometric centre
  BBODYPOS_SHAPEORIGIN = 2,     // the point the shape data is stored relative to
  BBODYPOS_CENTREOFMASS = 3,    // the body's own position
};
enum EBBodySpaceRefType { BBODYAXES_LOCAL = 0, BBODYAXES_WORLD = 1 };

/// What draws a body: kind 1 is an actor instance (flag 0x10: not animated).
struct _TBRenderGeometry {
  int32_t kind;
  void* data;
  void* word;
  uint32_t flags;
  int32_t referenceCount;
};

/// An actor coupling (bodies moved with actor nodes).
struct _TBBodyActorCoupling {
  uint32_t flags;
  _TBActorInstance* actor;
  _TBActorNodeInstance* nodes[2];
};

struct _TBBodyCacheEntry {
  _TBBody* body;
  uint32_t flags;
  uint32_t state;
  uint32_t couplingFlags;
};

struct _TBBodyContactSlot {
  _TBBody* other;
  int32_t contact;
};

typedef int (*TBBodyCollisionCallback)(_TBSimulation*, _TBBody* self, _TBBody* other, _TBSimulationCollision*, int);
typedef void (*TBBodyDragCallback)(_TBSimulation*, _TBBody*, float* velocity, float* angularVelocity,
                                   float* linearDrag, float* angularDrag);
typedef int (*TBBodyContactCallback)(_TBSimulation*, _TBBody* self, _TBBody* other, _TBSimulationContact*, int);
typedef void (*TBBodyCallback)(_TBSimulation*, _TBBody*);
typedef void (*TBBodyForceCallback)(_TBSimulation*, _TBBody*, float timeStep);

struct _TBBody {
  _TBSimulation* simulation;
  void* owner;
  _TBCollisionNode* collisionNode;
  uint32_t key;
  float position[4];  // of the centre of mass
  float orientation[4];
  _TBCollisionAABox bounds;  // world box of the shape
  float force[4];
  float acceleration[4];
  float velocity[4];
  float savedVelocity[4];
  float torque[4];
  float angularAcceleration[4];
  float angularVelocity[4];
  float savedAngularVelocity[4];
  float rotation[4][4];
  float inverseRotation[4][4];
  float worldInverseInertia[4][4];
  float targetPosition[4];
  float targetOrientation[4];
  float lastForce[4];
  float lastTorque[4];
  float referencePosition[4];
  float referenceOrientation[4];
  float motion[4];
  uint32_t flags;
  uint32_t methodFlags;
  _TBCollisionGeometry* geometry;
  _UBGeometryType worldShape;
  _TBRenderGeometry* renderGeometry;
  void* userData;
  _TBBody* previous;
  _TBBody* next;
  float motionLength;
  _TBBodyActorCoupling* actorCoupling;
  int32_t systemKind;
  _TBSimulationSystem* system;
  int32_t material;
  int32_t jointGroup;
  int32_t constraintGroupId;
  uint32_t runtimeState;
  TBBodyCollisionCallback collisionCallback;
  TBBodyDragCallback dragCallback;
  TBBodyContactCallback contactCallback;
  TBBodyCallback disableCallback;
  TBBodyForceCallback forceCallback;
  float verticalTolerance;
  float horizontalTolerance;
  float gravityFactor;
  _TBBody* sleepGroupLink;
  _TBBodyCacheEntry* cacheEntry;
  _TBBody* activePrevious;
  _TBBody* activeNext;
  float restPosition[4];
  float restOrientation[4];
  _TBBodyContactSlot contactSlots[4];
  float restTime;
  void* controllers;
  _TBSimulationContact* groundContact;
  _TBBody* axleBody;
  float minimumSpeed;
  int32_t pointLimit;
  TBBodyCallback deleteCallback;
  void* deferredRecord;
  uint32_t pushes;
  uint32_t pushedBy;
  uint32_t contactMode;  // the owner's word for how its contacts are to be treated; 0 at creation
};

// Body flags.
constexpr uint32_t BBODYFLAG_DYNAMIC = 0x1;
constexpr uint32_t BBODYFLAG_NOCOLLISIONSPACE = 0x2;
constexpr uint32_t BBODYFLAG_NOGRAVITY = 0x100;
constexpr uint32_t BBODYFLAG_NODRAG = 0x200;
constexpr uint32_t BBODYFLAG_NOTHIERARCHY = 0x400;
constexpr uint32_t BBODYFLAG_NOROTATION = 0x800;
constexpr uint32_t BBODYFLAG_HOLD = 0x1000;
constexpr uint32_t BBODYFLAG_OWNSGEOMETRY = 0x8000;
constexpr uint32_t BBODYFLAG_SYSTEMBODY = 0x10000;
constexpr uint32_t BBODYFLAG_SIMULATIONOWNED = 0x20000;
constexpr uint32_t BBODYFLAG_SWEPT = 0x40000;
constexpr uint32_t BBODYFLAG_FROZEN = 0x100000;
constexpr uint32_t BBODYFLAG_OWNSUSERDATA = 0x200000;
constexpr uint32_t BBODYFLAG_EXACTBOUNDS = 0x400000;
constexpr uint32_t BBODYFLAG_NEVERSLEEP = 0x800000;
constexpr uint32_t BBODYFLAG_UPRIGHTSLEEP = 0x1000000;  // sleeps only with an axis vertical, else at exact rest
constexpr uint32_t BBODYFLAG_KINEMATIC = 0x10000000;
constexpr uint32_t BBODYFLAG_ACTORDRIVEN = 0x20000000;
constexpr uint32_t BBODYFLAG_SINGLEALLOCATION = 0x40000000;
constexpr uint32_t BBODYFLAG_CALLERSTORAGE = 0x80000000u;

// Runtime state bits.
constexpr uint32_t BBODYSTATE_ASLEEP = 0x1;
constexpr uint32_t BBODYSTATE_READY = 0x2;      // ready to sleep this sub-step
constexpr uint32_t BBODYSTATE_UNVISITED = 0x4;  // not yet handled by the grouped disabling
constexpr uint32_t BBODYSTATE_STILL = 0x40;     // under the speed thresholds; with the timer, a rest pose is kept
constexpr uint32_t BBODYSTATE_WORLDSHAPESTALE = 0x10;
constexpr uint32_t BBODYSTATE_KEPTAWAKE = 0x20;
constexpr uint32_t BBODYSTATE_TOUCHING = 0x80;
constexpr uint32_t BBODYSTATE_TOUCHINGDYNAMIC = 0x100;
constexpr uint32_t BBODYSTATE_EXPLICITSLEEP = 0x400;
constexpr uint32_t BBODYSTATE_WOKEN = 0x800;
constexpr uint32_t BBODYSTATE_DELETED = 0x40000000;

_TBBody* bcBodyCreate(_TBBody* storage, _TBCollisionGeometry* geometry, _TBRenderGeometry* render,
                      const float* position, const float* orientation, int flags, int material, void* userData);
void bcBodyDelete(_TBBody* body, int unused);
/// One block for a body of a primitive shape kind: body, geometry, shape, world shape, node and (withCoupling)
/// a coupling record. Returns its size, or 0 with nothing allocated for a kind without a fixed positive size.
int bcBodyGetSingleMallocArea(EBBodyType type, _TBBody** body, _TBCollisionGeometry** geometry, void** shape,
                              int* shapeSize, int withCoupling);
void bBodyAddCollisionGeometry(_TBBody* body, _TBCollisionGeometry* geometry, const float* position);
void bBodyRemoveCollisionGeometry(_TBBody* body, _TBCollisionGeometry** out);
_TBCollisionGeometry* bcBodyGetCollisionGeometry(_TBBody* body, void** shape, EBBodyType* type,
                                                 EBBodySpaceRefType space);

void bcBodyGetPosition(const _TBBody* body, float* out, EBBodyPositionRefType ref);
void bBodySetPosition(_TBBody* body, const float* position, EBBodyPositionRefType ref, int recordReference);
void bBodyChangedPosition(_TBBody* body, int recordReference);
void bBodySetOrientation(_TBBody* body, const float* quaternion, EBBodyPositionRefType ref);
/// bBodySetOrientation after waking the body.
void bcBodySetOrientation(_TBBody* body, const float* quaternion, EBBodyPositionRefType ref);
/// The world inverse inertia from the geometry's and the orientation; zero for a body that is not dynamic.
void bBodyUpdateWorldInverseInertia(_TBBody* body);
/// The geometry's inverse mass for a dynamic body, 0 otherwise. Being static is the body's own state: the
/// geometry may be shared with bodies that still move.
float bBodyInverseMass(const _TBBody* body);
/// out = the body's rotation x v (no translation).
void bBodyVectorBodyToWorldSpace2(const _TBBody* body, float* out, const float* v);
/// out = the world inverse inertia x torque.
void bBodyGetWorldAngAccDueToWorldTorque(_TBBody* body, float* out, const float* torque);
/// out = the world inverse inertia x (a x b).
void bBodyGetAngAccDueToForceAtOffset(_TBBody* body, float* out, const float* a, const float* b);

void bcBodySetFlags(_TBBody* body, unsigned mask, unsigned value);
void bcBodySetMethodFlags(_TBBody* body, unsigned mask, unsigned value);
void bcBodySetPushingGroups(_TBBody* body, int pushesMask, int pushesValue, int pushedByMask, int pushedByValue);
void bcBodyDisable(_TBBody* body, int keepSleepGroup, int explicitly, int force);
void bcBodyEnable(_TBBody* body, int force);

void bcBodySetVelocity(_TBBody* body, float* velocity, EBBodySpaceRefType space);
void bcBodyGetVelocity(_TBBody* body, float* out, EBBodySpaceRefType space);
void bcBodySetAngularVelocity(_TBBody* body, float* angularVelocity, EBBodySpaceRefType space);
void bBodyApplyImpulse(_TBBody* body, float scale, const float* vector, const float* arm);
void bBodyApplyDisplacement(_TBBody* body, float scale, const float* vector, const float* arm);
void bBodyApplyForce(_TBBody* body, float scale, const float* vector, const float* arm);
void bcBodyApplyForce(_TBBody* body, const float* force, const float* arm, int, int, int, int);
void bcBodyLerpToVelocity(_TBBody* body, const float* target, float fraction, int keepVertical);
void bBodyStop(_TBBody* body);
/// Stokes drag of the geometry's bounding sphere, times the material's drag factors.
void bBodyDefaultDragCoefficient(_TBSimulation* simulation, _TBBody* body, float* velocity, float* angularVelocity,
                                 float* linearDrag, float* angularDrag);
/// Components within the simulation's minimum motion become exact zeros (none outside a simulation).
void bBodyApplyDeadZone(const _TBBody* body, float* velocity);
