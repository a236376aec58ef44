// Joints: blocks of one to four sub-joints that constrain two bodies (or a
// body and the world). Each sub-joint holds two anchors, three axes of which
// the last few may be free, limits along those, angle-limit records, and its
// spring, friction, motor and breaking values. The first of a block is the
// head; whole-joint operations accept any sub-joint and find the head first.
#pragma once
#include <cfloat>
#include <cstdint>

struct _TBBody;
struct _TBSimulation;
struct _TBJoint;

enum EBJointType : int32_t {
  BJOINT_BALLANDSOCKET = 0,
  BJOINT_LIMITEDBALLANDSOCKET = 1,
  BJOINT_PERPENDICULAR = 2,
  BJOINT_FIXEDDIRECTION = 3,
  BJOINT_FIXEDORIENTATION = 4,
  BJOINT_HINGE = 5,
  BJOINT_LIMITEDHINGE = 6,
  BJOINT_SPRUNGHINGE = 7,
  BJOINT_SLIDINGHINGE = 8,
  BJOINT_TWISTINGHINGE = 9,
  BJOINT_WHEEL = 10,
  BJOINT_LINE = 11,
  BJOINT_LIMITEDLINE = 12,
  BJOINT_PRISMATIC = 13,
  BJOINT_LIMITEDPRISMATIC = 14,
  BJOINT_SPRUNGPRISMATIC = 15,
  BJOINT_PLANAR = 16,
  BJOINT_TWISTABLEPLANAR = 17,
  BJOINT_PLANARBALLANDSOCKET = 18,
  BJOINT_BOX = 19,
  BJOINT_FIXED = 20,
  BJOINT_SPRING = 21,
  BJOINT_FASTSPRING = 22,
  BJOINT_SUSPENSION = 23,
};
constexpr int BJOINT_TYPECOUNT = 24;

/// A cone or twist limit: the angle kept as a chord between two points one joint size from the anchors.
struct _TBJointLimit {
  float pointA[4];  // A's frame
  float pointB[4];  // B's frame
  float pointAArm[4];
  float pointBArm[4];
  float violationVector[4];
  float chordDirection[4];
  float violation;
  float radiusSquared;
  float radius;
  float chordLengthSquared;
  float chordLength;
  uint8_t keepWithin;  // 1: the chord stays at most the radius; 0: at least
  float lastForce;
  float lastImpulse;
  float springConstant;
  float springFactor;
  float damping;
  float dampingFactor;
};

typedef void (*TBJointBreakCallback)(_TBJoint* joint, int reason);

struct _TBJoint {
  _TBBody* bodyA;  // null: the world
  _TBBody* bodyB;
  uint32_t flags;
  EBJointType type;  // the joint's, on every sub-joint
  float anchorA[4];
  float anchorB[4];
  float worldArmA[4];
  float worldArmB[4];
  float axes[3][4];  // A's frame, or world axes with BJOINTFLAG_WORLDAXES
  float worldAxes[3][4];
  float coneAxisA[4];
  float referenceA[4];
  float binormalA[4];
  float worldConeAxisA[4];
  float worldReferenceA[4];
  float worldBinormalA[4];
  float coneAxisB[4];
  float twistReferenceB[4];
  float worldConeAxisB[4];
  float worldTwistReferenceB[4];
  float lastForce[4];
  float lastImpulse[4];
  float savedAnchor[4];
  _TBBody* staticBody;
  int32_t orderKey;
  float coneAngle[2];
  int32_t freeAxes;  // the last this many of X, Y, Z
  float axisLimits[3];
  float freePositions[3];
  float suspensionStiffness;
  float twistRange;
  uint32_t breakFlags;
  float minForceSquared;
  float maxForceSquared;
  TBJointBreakCallback breakCallback;
  _TBJoint* previous;  // the simulation's joint ring
  _TBJoint* next;
  _TBJointLimit* coneLimit;
  _TBJointLimit* twistLimit;
  float axisExcess[3];
  float separation[4];
  float radialDirection[4];
  float forceAxis[4];   // A's frame
  float torqueAxis[4];  // A's frame
  _TBJoint* groupLink;
  float springConstant;
  float springFactor;
  float damping;
  float dampingFactor;
  float motorTorque;
  float motorForce;
  _TBJoint* followedHead;
  void* extra;
  int32_t groupNumber;
  float restLength;
  _TBSimulation* simulation;
  int32_t systemKind;
  float linearFriction;
  float angularFriction;
  uint32_t reserved;
  float actorFactors[3];
  float size;
  void* userData;
};

/// The wheel's steering record (its head's extra record): the steered axle tip, an offset in A's frame from
/// the point it follows, and the axis it turns about.
struct _TBWheelSteering {
  float tip[4];
  float steeringAxis[4];
};

/// The fast spring: a smaller record of its own, in the simulation's spring ring.
struct _TBSpring {
  _TBBody* bodyA;
  _TBBody* bodyB;
  uint32_t flags;  // BSPRINGFLAG_*
  EBJointType type;  // always BJOINT_FASTSPRING
  float anchorA[4];
  float anchorB[4];
  float springConstant;
  float damping;
  float restLength;
  float breakForceSquared;
  _TBSpring* previous;
  _TBSpring* next;
  void* userData;
};

// Joint flags.
constexpr uint32_t BJOINTFLAG_ENABLED = 0x1;
constexpr uint32_t BJOINTFLAG_WORLDAXES = 0x2;
constexpr uint32_t BJOINTFLAG_ANGLELIMITS = 0x4;
constexpr uint32_t BJOINTFLAG_TWISTLIMIT = 0x8;
constexpr uint32_t BJOINTFLAG_CONELIMIT = 0x10;
constexpr uint32_t BJOINTFLAG_RADIAL = 0x80;
constexpr uint32_t BJOINTFLAG_MOVESACTOR = 0x100;
constexpr uint32_t BJOINTFLAG_SETSACTORPOSITION = 0x200;
constexpr uint32_t BJOINTFLAG_SYSTEMFIXED = 0x400;
constexpr uint32_t BJOINTFLAG_WORLDANCHORS = 0x800;
constexpr uint32_t BJOINTFLAG_WORLDPARAMETERS = 0x1000;
constexpr uint32_t BJOINTFLAG_DELETEWITHSIMULATION = 0x2000;
constexpr uint32_t BJOINTFLAG_NOGROUP = 0x4000;
constexpr uint32_t BJOINTFLAG_NOROWS = 0x8000;
constexpr uint32_t BJOINTFLAG_LATEGROUP = 0x10000;
constexpr uint32_t BJOINTFLAG_HEAD = 0x20000;
constexpr uint32_t BJOINTFLAG_POINT = 0x40000;
constexpr uint32_t BJOINTFLAG_FROMACTOR = 0x80000;
constexpr uint32_t BJOINTFLAG_ARMSONLY = 0x100000;
constexpr uint32_t BJOINTFLAG_FIXEDSPRING = 0x200000;
constexpr uint32_t BJOINTFLAG_FIXEDDAMPING = 0x400000;
constexpr uint32_t BJOINTFLAG_SUSPENSION = 0x800000;
constexpr uint32_t BJOINTFLAG_FOLLOWS = 0x1000000;
constexpr uint32_t BJOINTFLAG_EXCLUDED = 0x2000000;
constexpr uint32_t BJOINTFLAG_FRICTIONLESS = 0x4000000;
constexpr uint32_t BJOINTFLAG_ACTOROFFSET = 0x10000000;
constexpr uint32_t BJOINTFLAG_LIMITROWS = 0x20000000;
constexpr uint32_t BJOINTFLAG_DELETED = 0x40000000;
constexpr uint32_t BJOINTFLAG_CALLERSTORAGE = 0x80000000u;

// Break flags.
constexpr uint32_t BJOINTBREAK_BREAKABLE = 0x1;
constexpr uint32_t BJOINTBREAK_MAXFORCE = 0x2000;
constexpr uint32_t BJOINTBREAK_MINFORCE = 0x4000;
constexpr uint32_t BJOINTBREAK_LOCKEDOFF = 0x8000;
constexpr uint32_t BJOINTBREAK_FREEOFF = 0x10000;
constexpr uint32_t BJOINTBREAK_DELETE = 0x20000;
constexpr uint32_t BJOINTBREAK_REMOVE = 0x40000;

// Fast-spring flags.
constexpr uint32_t BSPRINGFLAG_ENABLED = 0x1;
constexpr uint32_t BSPRINGFLAG_BREAKABLE = 0x4;
constexpr uint32_t BSPRINGFLAG_FIXEDSPRING = 0x8;
constexpr uint32_t BSPRINGFLAG_FIXEDDAMPING = 0x400000;

/// The size new joints take: 0.25, then 0.25 x the world scale given to bcSimulationSetMethod.
extern float bJointSize;

/// A joint of the type from two bodies, anchors, flags and the type's parameter block; the head sub-joint (for
/// BJOINT_FASTSPRING the _TBSpring). Null for a type outside 0 to 23.
_TBJoint* bcJointCreate(_TBJoint* storage, _TBBody* bodyA, _TBBody* bodyB, const float* anchorA,
                        const float* anchorB, int flags, EBJointType type, const void* parameters, void* userData);
/// The common start of every creator: a block of count sub-joints when storage is null, else the sub-joint at
/// storage (caller-owned).
_TBJoint* initJoint(_TBJoint* storage, _TBBody* bodyA, _TBBody* bodyB, const float* anchorA, const float* anchorB,
                    int flags, void* userData, int count);
void initJointWorldSpaceVectors(_TBJoint* subJoint);
_TBJoint* bJointCreateLimitedBallAndSocket(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA,
                                           const float* anchorB, const float* coneAxisA, const float* coneAxisB,
                                           float coneAngle, float twistMin, float twistMax, int flags,
                                           void* userData);
_TBJoint* bJointCreatePerpendicular(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* axisA,
                                    const float* axisB, int flags, void* userData);
_TBJoint* bJointCreateFixedDirection(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* directionA,
                                     const float* directionB, int flags, void* userData);
_TBJoint* bJointCreateFixedOrientation(_TBBody* A, _TBBody* B, const float* directionA, const float* directionB,
                                       int flags, void* userData);
_TBJoint* bJointCreateLine(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                           const float* axis, float limit, int flags, void* userData);
_TBJoint* bJointCreateLimitedLine(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA,
                                  const float* anchorB, const float* lineAxis, float lineLimit,
                                  const float* coneAxisA, const float* coneAxisB, float coneAngle, float twistMin,
                                  float twistMax, int flags, void* userData);
_TBJoint* bJointCreateSuspension(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA,
                                 const float* anchorB, const float* axis, float min, float max, float stiffness,
                                 int flags, void* userData);
_TBJoint* bJointCreatePlanar(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                             const float* normal, int flags, void* userData);
_TBJoint* bJointCreateTwistablePlanar(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                      const float* normal, int flags, void* userData);
_TBJoint* bJointCreateBox(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                          const float* axis1, const float* axis2, float extentX, float extentY, float extentZ,
                          int flags, void* userData);
_TBJoint* bJointCreateFixed(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB, int flags,
                            void* userData);
_TBJoint* bJointCreateHinge(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB, const float* axis,
                            int flags, void* userData);
_TBJoint* bJointCreateLimitedHinge(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                   const float* axis, float minAngle, float maxAngle, int flags, void* userData);
_TBJoint* bJointCreateSprungHinge(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                  const float* axis, float minAngle, float maxAngle, float restAngle,
                                  float springConstant, int flags, void* userData);
_TBJoint* bJointCreateSlidingHinge(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                   const float* hingeAxis, const float* slideAxis, float minAngle, float maxAngle,
                                   float slideMin, float slideMax, int flags, void* userData);
_TBJoint* bJointCreateTwistingHinge(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                    const float* axis, const float* coneAxisA, const float* coneAxisB,
                                    float coneAngle, float twistMin, float twistMax, int flags, void* userData);
_TBJoint* bJointCreatePrismatic(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                const float* axis, int flags, void* userData);
_TBJoint* bJointCreateLimitedPrismatic(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                       const float* axis, float slideMin, float slideMax, float minAngle,
                                       float maxAngle, int flags, void* userData);
_TBJoint* bJointCreateSprungPrismatic(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                      const float* axis, float slideMin, float slideMax, float restPosition,
                                      float springConstant, float minAngle, float maxAngle, int flags,
                                      void* userData);
/// The wheel axis is in B's frame, the suspension axis in A's.
_TBJoint* bJointCreateWheel(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                            const float* wheelAxis, const float* suspensionAxis, float steeringAngle,
                            float suspensionMin, float suspensionMax, float springConstant, int flags,
                            void* userData);
_TBJoint* bJointCreateSpring(_TBJoint* storage, _TBBody* bodyA, _TBBody* bodyB, const float* anchorA,
                             const float* anchorB, float springConstant, float damping, float restLength, int flags,
                             void* userData);
_TBSpring* bJointCreateFastSpring(_TBSpring* storage, _TBBody* bodyA, _TBBody* bodyB, const float* anchorA,
                                  const float* anchorB, float springConstant, float damping, float restLength,
                                  float breakForce, int flags, void* userData);
/// Any sub-joint may be given; leaves a fast spring alone.
void bcJointDelete(_TBJoint* joint);

/// The sub-joints of the block, from the type (and flags) of the sub-joint given.
int bJointGetNoof(const _TBJoint* joint);
/// The head of the block of the sub-joint given.
_TBJoint* bJointGetHead(_TBJoint* joint);
/// The constraint rows the type stands for; 0 with a log line for an unknown type.
int bcJointGetNoofConstraints(const _TBJoint* joint, int withLimits);
/// 1 when each body is missing or asleep.
int bJointBothBodiesDisabled(const _TBJoint* joint);

void bcJointMakeBreakable(_TBJoint* joint, int flags, float maxForce, float minForce, TBJointBreakCallback callback);
void bcJointSetFlags(_TBJoint* joint, unsigned int mask, unsigned int value);
void bcJointSetFriction(_TBJoint* joint, float angular, float linear);
/// A zero spring or damping value leaves those factors as they are.
void bcJointSetSpringFactors(_TBJoint* joint, float spring, float damping, float coneSpring, float coneDamping,
                             float twistSpring, float twistDamping);
void bcJointSetTorque(_TBJoint* joint, float torque);
/// The motor torque about the torque axis; wakes both bodies.
void bJointApplyTorque(_TBJoint* joint, float magnitude);
/// The motor force along the force axis, to awake bodies that are not kinematic.
void bJointApplyForce(_TBJoint* joint, float magnitude);
