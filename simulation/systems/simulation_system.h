// Simulation systems: a group of bodies, the joints between them and the
// controllers that drive them, handled as one object. Built from simulation
// data (or by a kind's own creator from the base record), added to and taken
// out of a simulation together, placed, scaled and switched between animation
// and physics together, and stepped once per sub-step by its kind's update.
// A kind's record extends the base record (the drag group below; bipeds,
// cloth, particles, buoyancy and soft bodies in their own files).
#pragma once
#include <cstdint>

#include "collision/collision.h"

struct _TBSimulation;
struct _TBBody;
struct _TBJoint;
struct _TBBodyController;
struct _TBCollisionNode;
struct _TBConstraintSolver;
struct _TBActorInstance;
struct _TBSimulationData;
struct _TBSimulationSystem;

// Kinds.
constexpr int BSYSKIND_RIGID = 1;
constexpr int BSYSKIND_BIPED = 2;
constexpr int BSYSKIND_CLOTH = 3;
constexpr int BSYSKIND_DRAG = 4;
constexpr int BSYSKIND_PARTICLES = 5;
constexpr int BSYSKIND_BUOYANCY = 6;
constexpr int BSYSKIND_SOFTBODY = 7;
constexpr int BSYSKIND_COUNT = 8;  // kinds index tables of this size; 0 is none

// System flags.
constexpr uint32_t BSYSFLAG_NOSELFPAIRS = 0x1;       // members carry body flag 0x20: they never meet each other
constexpr uint32_t BSYSFLAG_NOCOLLISIONSPACE = 0x2;  // members carry body flag 0x2
constexpr uint32_t BSYSFLAG_NONEIGHBOURPAIRS = 0x4;  // members on the same or neighbouring actor nodes never meet
constexpr uint32_t BSYSFLAG_NOKINDPAIRS = 0x8;       // members carry body flag 0x40: no pairs with the same kind
constexpr uint32_t BSYSFLAG_FIXJOINTS = 0x20;      // at creation every joint is a fixed joint
constexpr uint32_t BSYSFLAG_STOREDANCHORS = 0x40;  // at creation joint anchors are taken as stored
constexpr uint32_t BSYSFLAG_ROOTMODE = 0x100;
constexpr uint32_t BSYSFLAG_MEMBERMODE = 0x200;
constexpr uint32_t BSYSFLAG_MODES = 0x300;
constexpr uint32_t BSYSFLAG_NOWHOLEACTOR = 0x400;      // member bodies do not get coupling flag 0x40
constexpr uint32_t BSYSFLAG_ACTORPOSITION = 0x800;     // joints carry joint flag 0x200
constexpr uint32_t BSYSFLAG_DROPJOINTS = 0x1000;       // no joints while the animation type is 6
constexpr uint32_t BSYSFLAG_STOREDROOTMOTION = 0x2000; // creation: the actor coupling gets flag 0x200
constexpr uint32_t BSYSFLAG_KEEPHEIGHT = 0x4000;       // member bodies carry coupling flag 0x80
constexpr uint32_t BSYSFLAG_KEEPJOINTS = 0x10000;      // keep the joints at type 6 despite 0x1000
constexpr uint32_t BSYSFLAG_SCALED = 0x20000;          // scaled to other than 1 at some time
constexpr uint32_t BSYSFLAG_DELETED = 0x40000000;
constexpr uint32_t BSYSFLAG_CALLERSTORAGE = 0x80000000u;

/// How the bodies follow the animation; each type sets joint, coupling and body flags (bcSystemSetAnimType).
enum EBSimulationSystemAnimType : int32_t {
  BSYSANIM_ANIMATED = 0,      // bodies follow the animation, joints off
  BSYSANIM_ROOTANIMATED = 1,  // the root body carries the animation
  BSYSANIM_SIMULATED2 = 2,
  BSYSANIM_SIMULATED3 = 3,
  BSYSANIM_SIMULATED4 = 4,
  BSYSANIM_SIMULATED5 = 5,
  BSYSANIM_SIMULATED = 6,  // simulated; the actor follows the bodies
};
/// The animation type new systems start with; 6, changed for a while by makers that want another.
extern EBSimulationSystemAnimType bSimSystemDefaultAnimType;

enum EBSimulationSystemPositionRefType : int32_t {
  BSYSPOS_ORIGIN = 0,  // the system origin
  BSYSPOS_ANCHOR = 1,  // the anchor point (the root body in root-body mode)
  BSYSPOS_STORED = 2,  // the stored system position
};

/// 0 refuses the change.
typedef int (*TBSystemPositionCallback)(_TBSimulationSystem* system, const float* position,
                                        EBSimulationSystemPositionRefType ref);
typedef int (*TBSystemOrientationCallback)(_TBSimulationSystem* system, const float* orientation,
                                           EBSimulationSystemPositionRefType ref);
typedef void (*TBSystemDeleteCallback)(_TBSimulationSystem* system);

struct _TBSimulationSystem {
  _TBSimulation* simulation;  // null when in none
  void* owner;                // the caller's; world nodes store themselves
  _TBCollisionNode* systemNode;
  float position[4];     // stored (reference type 2)
  float orientation[4];  // stored, quaternion
  _TBCollisionAABox systemNodeBox;
  int32_t kind;  // BSYSKIND_*
  uint32_t flags;  // BSYSFLAG_*
  EBSimulationSystemAnimType animType;
  int32_t bodyCount;
  int32_t jointCount;
  int32_t controllerCount;
  float anchor[4];           // world position of member body 0's actor node in the creation pose
  float firstBodyOffset[4];  // member body 0 less the anchor, creation pose
  float rootBodyOffset[4];   // the root body from the system origin, system frame
  float attachmentOffset[4];
  float attachmentOrientation[4];
  _TBCollisionAABox physicalNodeBox;
  _TBCollisionAABox animatedNodeBox;
  float animBodyMassMultiplier;  // animation-driven members carry their mass times this
  float scale;
  _TBSimulationSystem* previous;  // the simulation's system ring
  _TBSimulationSystem* next;
  _TBBody** bodies;  // bodyCount members; the joint and controller arrays follow in one block
  _TBJoint** joints;
  _TBBodyController** controllers;  // a slot may be null
  _TBConstraintSolver* solver;
  _TBBody* leadBody;  // stands for the system's motion
  _TBBody* rootBody;
  void* kindData;  // 16-byte aligned, or null
  _TBActorInstance* actor;
  void* userData;
  _TBBody* attachedTo;
  _TBCollisionNode* physicalNode;
  _TBCollisionNode* animatedNode;
  TBSystemPositionCallback positionCallback;
  TBSystemOrientationCallback orientationCallback;
  TBSystemDeleteCallback deleteCallback;
  float actorImpulseFraction;  // of a member's root-motion impulse; negative (-1 at creation): the default
};

// Drag flags.
constexpr uint32_t BDRAGFLAG_OFF = 0x1;

/// Kind 4: drags every member by its velocity.
struct _TBSimulationDragSystem : _TBSimulationSystem {
  uint32_t words[2];
  uint32_t dragFlags;  // 2 at creation
  uint32_t spare[3];
  float dragFactor;  // 0 at creation: no drag until the owner sets it
};

/// What a kind adds to the common operations. Each kind's file fills its row of bSimulationSystemKinds (in
/// system_kinds.cpp); a null entry does nothing.
struct _TBSimulationSystemKind {
  /// Before anything is built from the data (bcSystemCreate): non-zero refuses it (the kind logs why).
  int (*refuse)(const _TBSimulationData* data);
  /// After the system is built from the data (bcSystemCreate).
  void (*setup)(_TBSimulationSystem* system, _TBSimulationData* data);
  /// Once per sub-step of t seconds, after the attachment has moved the system.
  void (*update)(_TBSimulationSystem* system, float t);
  /// During deletion, after the arrays' owners went and before the record is freed.
  void (*destroy)(_TBSimulationSystem* system);
};
extern const _TBSimulationSystemKind bSimulationSystemKinds[BSYSKIND_COUNT];

// Creation and deletion.
/// The base record with its arrays (pointer width), kind data (16-aligned) and system node; storage, or a
/// heap record of recordSize bytes.
_TBSimulationSystem* bSimulationSystemCreate(_TBSimulationSystem* storage, int kind, int recordSize,
                                             int kindDataSize, int bodyCount, int jointCount, int controllerCount,
                                             int flags);
/// A system from simulation data: type 0 rigid group, 1 biped, 2 drag group; null for others.
_TBSimulationSystem* bcSystemCreate(_TBSimulationSystem* storage, _TBSimulationData* data, int flags,
                                    float massMultiplier, _TBActorInstance* actor, int defaultMaterial,
                                    void* userData, float scale);
_TBSimulationSystem* bSystemCreate(_TBSimulationSystem* storage, int kind, int recordSize, _TBSimulationData* data,
                                   int flags, float massMultiplier, _TBActorInstance* actor, int defaultMaterial,
                                   void* userData, float scale);
void bSimulationSystemCreateBodies(_TBSimulationSystem* system, _TBSimulationData* data, int flags,
                                   float massMultiplier, _TBActorInstance* actor, int defaultMaterial,
                                   void* userData);
void bSimulationSystemCreateJoints(_TBSimulationSystem* system, _TBSimulationData* data, int flags,
                                   _TBActorInstance* actor, void* userData);
void bSimulationSystemCreateControllers(_TBSimulationSystem* system, _TBSimulationData* data, int flags,
                                        void* userData);
/// Takes it out of its simulation first; a caller-owned record is only marked 0x40000000.
void bcSystemDelete(_TBSimulationSystem* system);

// Simulation membership.
/// Its nodes go under the parent body's node, else the parent node, else the top of the space.
void bcSimulationAddSystem(_TBSimulation* simulation, _TBSimulationSystem* system, _TBBody* parentBody,
                           _TBCollisionNode* parentNode);
void bcSimulationRemoveSystem(_TBSimulation* simulation, _TBSimulationSystem* system);
/// The member-mode halves of the two above.
void bSimulationAddSystem(_TBSimulation* simulation, _TBSimulationSystem* system, _TBBody* parentBody,
                          _TBCollisionNode* parentNode);
/// Also removes every joint of the simulation that hangs on one of the system's bodies.
void bSimulationRemoveSystem(_TBSimulation* simulation, _TBSimulationSystem* system);

// Queries.
/// The first member body with that key (its name's CRC), or null.
_TBBody* bcSystemGetBody(const _TBSimulationSystem* system, unsigned int key);
_TBBodyController* bcSystemGetController(const _TBSimulationSystem* system, unsigned int key);

/// The system phase of a sub-step of t seconds (the simulation's systems in ring order).
void bSimulationUpdateSystems(_TBSimulation* simulation, float t);

// Placement and switching.
void bcSystemGetPosition(const _TBSimulationSystem* system, float* out, EBSimulationSystemPositionRefType ref);
/// 1, or 0 when the position callback refused.
int bcSystemSetPosition(_TBSimulationSystem* system, const float* position, EBSimulationSystemPositionRefType ref,
                        int stop, int animatedOnly);
/// 1, or 0 when the orientation callback refused. Turns about the system origin whatever ref (but 2) says.
int bcSystemSetOrientation(_TBSimulationSystem* system, const float* orientation,
                           EBSimulationSystemPositionRefType ref, int animatedOnly);
/// Velocities in world axes; relative adds the difference from the lead body's velocity to each member's.
void bcSystemSetVelocity(_TBSimulationSystem* system, const float* velocity, int stopSpin, int relative);
/// Scales bodies, joints, controllers and offsets about the stored system position; below 1e-7 is ignored.
void bSimulationSystemSetScale(_TBSimulationSystem* system, float scale);
/// Masked; trims impossible modes and moves the system between modes when it is in a simulation.
void bcSystemSetFlags(_TBSimulationSystem* system, unsigned int mask, unsigned int value);
/// The system flags that reach a body.
void bSystemSetBodyFlags(_TBSimulationSystem* system, int flags, _TBBody* body);
/// The whole system when subtree is null, else only the bodies and joints below that body's actor node.
void bcSystemSetAnimType(_TBSimulationSystem* system, EBSimulationSystemAnimType type, _TBBody* subtree);
void bcSystemSetAnimBodyMassMultiplier(_TBSimulationSystem* system, float multiplier);
/// The last argument is not used.
void bcSystemSetCollisionGroups(_TBSimulationSystem* system, int memberMask, int memberValue, int ignoreMask,
                                int ignoreValue, int unused);
void bcSystemEnable(_TBSimulationSystem* system, int force);
/// The awake members sleep as one sleep group; the root body alone.
void bcSystemDisable(_TBSimulationSystem* system, int explicitly, int force);
/// The first compound member gets a capsule of the radius and length about centre.
void bcSystemReplaceTorso(_TBSimulationSystem* system, float radius, float length, const float* centre);
void bcSystemSetJointFriction(_TBSimulationSystem* system, float friction);
void bcSystemSetJointSpringFactors(_TBSimulationSystem* system, float spring, float damping, float coneSpring,
                                   float coneDamping, float twistSpring, float twistDamping);
/// Follows the body from the next system update; null offset and orientation are (0, 0, 0, 1), a null body
/// detaches.
void bcSystemAttachToBody(_TBSimulationSystem* system, _TBBody* body, float* offset, float* orientation);
/// A fast constraint solver over all the joints, each of which gets joint flag 0x8000.
void bcSystemSetupFastConstraintSolver(_TBSimulationSystem* system, int flags);
/// Sets every block of the fast solver's matrix up again (after bodies changed mass, shape or scale).
void bSimulationSystemRefreshSolver(_TBSimulationSystem* system);
