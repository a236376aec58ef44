// Body controllers: small actuators on one rigid body (wings, thrusters,
// motors, a vehicle's gearbox, steering and brake, down force, a mover, a
// caller's function), applied by the step's force function every sub-step,
// and the piecewise-linear control graphs they read. Each type keeps its
// parameters in a typed record of its own, so pointers keep their width.
#pragma once
#include <cstdint>

struct _TBBody;
struct _TBJoint;

struct _TBControlGraphKey {
  float x, y;
};

typedef float (*TBControlGraphFunction)(void* userData, int clamp, float x);

struct _TBControlGraph {
  float scale;
  uint32_t flags;  // BCONTROLGRAPH_FUNCTION: function and userData stand in for the keys
  int32_t count;
  const _TBControlGraphKey* keys;  // the caller's, referenced
  TBControlGraphFunction function;
  void* userData;
  float firstX, lastX;
  float smallestY, largestY;  // times the scale given at creation
};

constexpr uint32_t BCONTROLGRAPH_FUNCTION = 0x1;

enum EBControllerType : int32_t {
  BCONTROLLER_WING = 0,
  BCONTROLLER_BODYTHRUST = 1,
  BCONTROLLER_WORLDTHRUST = 2,
  BCONTROLLER_TORQUEMOTOR = 3,
  BCONTROLLER_GEARBOX = 4,
  BCONTROLLER_STEERING = 5,
  BCONTROLLER_BRAKE = 6,
  BCONTROLLER_DOWNFORCE = 7,
  BCONTROLLER_MOVEMENT = 8,
  BCONTROLLER_CUSTOM = 9,
};

// Controller flags.
constexpr uint32_t BCONTROLLERFLAG_ACTIVE = 0x1;
constexpr uint32_t BCONTROLLERFLAG_OWNSGRAPHS = 0x2;

struct _TBBodyWingControl {
  float density;
  float area;
  float halfAreaDensity;  // set by bcControllerSetParams
  float unused;
  float liftAxis[4];
  float forwardAxis[4];
  _TBControlGraph* lift;  // coefficient by angle of attack
  _TBControlGraph* drag;
};

struct _TBBodyThrustControl {  // body thrust, world thrust and the torque motor
  float direction[4];
  float power;
};

// Gearbox flags.
constexpr uint32_t BGEARBOX_AUTOMATIC = 0x1;
constexpr uint32_t BGEARBOX_DIFFERENTIAL = 0x2;
constexpr uint32_t BGEARBOX_LINEARSPEED = 0x4;
constexpr uint32_t BGEARBOX_GROUNDONLY = 0x8;
constexpr uint32_t BGEARBOX_SLIPLIMIT = 0x10;
constexpr uint32_t BGEARBOX_FRONTPAIR = 0x20;
constexpr uint32_t BGEARBOX_REARPAIR = 0x40;
constexpr uint32_t BGEARBOX_RELEASED = 0x80;

struct _TBBodyGearBoxControl {
  float axles[4][4];  // of each driven body, in its axes
  float throttle;
  int32_t gears;  // gear 0 (reverse) included, at most 7
  int32_t gear;
  uint32_t flags;
  float finalDrive;
  float shiftUpSpeed;
  float shiftDownSpeed;
  float engineSpeed;  // revolutions per minute, written by the effect
  float bias;         // differential bias k
  int32_t bodyCount;  // 1 to 4
  float slipLimit;
  float ratios[7];
  _TBBody* bodies[4];
  _TBControlGraph* torque;  // engine torque by engine speed
};

constexpr uint32_t BSTEERING_RATELIMITED = 0x1;

struct _TBBodySteeringControl {
  float input;
  int32_t jointCount;  // 0 to 4
  uint32_t flags;
  float zeroAngle;
  float anglePerInput;
  float angle;        // written by the effect
  float targetAngle;  // written by the effect when rate-limited
  float maxRate;      // radians per second
  int32_t bodyCount;  // 0 to 4
  uint32_t spare[3];
  _TBJoint* joints[4];  // wheel joints
  _TBBody* bodies[4];
};

struct _TBBodyBrakeControl {
  float axles[4][4];
  float power;  // 0 or less: off
  uint32_t spare;
  int32_t bodyCount;  // 0 to 4
  int32_t mode;       // 0 velocity, 1 torque
  float gain;
  float maxBrake;  // 0: no limit
  _TBBody* bodies[4];
  _TBBody* reference;  // spins are measured against it; null: absolute
};

// Down-force flags.
constexpr uint32_t BDOWNFORCE_WORLDAXES = 0x1;
constexpr uint32_t BDOWNFORCE_ACROSS = 0x2;

struct _TBBodyDownForceControl {
  float direction[4];
  float speedAxis[4];
  float lowFactor, highFactor;
  float lowSpeed, highSpeed;
  float scale;
  uint32_t flags;
};

// Movement flags.
constexpr uint32_t BMOVEMENT_ACTIVE = 0x1;
constexpr uint32_t BMOVEMENT_HORIZONTAL = 0x10;

struct _TBBodyMovementControl {
  float target[4];  // of the centre of mass
  float speed;
  uint32_t flags;
  float blend;  // fraction of the velocity error removed per sub-step
};

typedef void (*TBControllerFunction)(_TBBody* body, void* data, float t);

struct _TBBodyCustomControl {
  TBControllerFunction function;
  void* data;
};

union _UBControllerParams {
  _TBBodyWingControl wing;
  _TBBodyThrustControl thrust;
  _TBBodyGearBoxControl gearbox;
  _TBBodySteeringControl steering;
  _TBBodyBrakeControl brake;
  _TBBodyDownForceControl downForce;
  _TBBodyMovementControl movement;
  _TBBodyCustomControl custom;
};

struct _TBBodyController {
  uint32_t flags;  // BCONTROLLERFLAG_*
  int32_t type;    // EBControllerType; others do nothing
  void* userData;
  uint32_t key;
  float offset[4];       // point of application from the centre of mass, body axes
  float orientation[4];  // of the controller's frame in the body's
  _TBBody* body;
  _TBBodyController* next;  // the body's list
  _UBControllerParams params;
};

/// Gear ratios for callers that fill a gearbox: reverse, then gears 1 to 6.
extern const float bDefaultGearboxRatios[7];

/// A graph over the caller's keys (referenced, at least one): storage, or a new heap record when null.
_TBControlGraph* bcControlGraphCreate(_TBControlGraph* storage, int count, const _TBControlGraphKey* keys,
                                      float scale);
/// y(x) times the scale; outside the keys the end values with clamp, else 0.
float bcControlGraphGetValue(const _TBControlGraph* graph, float x, int clamp);

/// Copies the typed record of the controller's type (null: zeroes it); a wing's product and a gearbox's
/// pair flags are then set.
void bcControllerSetParams(_TBBodyController* controller, const void* params);
/// Stores the type's power value; wakes the body when that changes something.
void bcControllerSetPower(_TBBodyController* controller, float power);
/// Detaches first, then links the controller at the front of the body's list and wakes the body.
void bcControllerAttach(_TBBodyController* controller, _TBBody* body, const float* offset, const float* orientation);
void bcControllerDetach(_TBBodyController* controller);

/// One controller for a sub-step of t seconds.
void bApplyControllerEffect(_TBBodyController* controller, float t);
/// Every controller of the body, in list order.
void bApplyBodyControllers(_TBBody* body, float t);
/// The angle of attack; lift and drag forces in world axes.
float bGetWingLiftDrag(const _TBBodyController* controller, float* lift, float* drag);
void bApplyGearBoxControllerEffect(_TBBodyController* controller, float t);
void bApplySteeringControllerEffect(_TBBodyController* controller, float t);
void bApplyBrakeControllerEffect(_TBBodyController* controller, float t);
void bApplyMovementControllerEffect(_TBBodyController* controller, float t);
void bCalculateDownForceControllerEffect(_TBBodyDownForceControl* control, _TBBody* body, float* speed,
                                         float* magnitude);
