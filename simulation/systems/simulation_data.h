// Simulation data (resource type 15, "SIMD"): the bodies, joints and
// controllers of an articulated actor, from which simulation systems are
// built. The big-endian file is checked whole and decoded once into the
// native records below; the file's bytes are given back to the package at
// once, so a loaded record never points into them.
#pragma once
#include <cstdint>
#include <vector>

#include "collision/collision.h"
#include "kernel/resource.h"

struct _TBPackageIndex;

// Data flags.
constexpr uint32_t BSIMDATA_ROOTBODY = 0x2;  // body record 0 is the root body, record 1 is not used

// Shape flags.
constexpr uint32_t BSIMSHAPE_CHAIN = 0x1;       // heads a chain of shapes joined into one compound
constexpr uint32_t BSIMSHAPE_SPHERELIST = 0x2;  // the geometry becomes a sphere-list approximation
constexpr uint32_t BSIMSHAPE_FIXEDMASS = 0x4;   // the mass is used as stored

// Body flags.
constexpr uint32_t BSIMBODY_NOTDYNAMIC = 0x1;
constexpr uint32_t BSIMBODY_SETANIMTYPE = 0x2;
constexpr uint32_t BSIMBODY_ANIMDRIVEN = 0x4;

// Joint record flags.
constexpr uint32_t BSIMJOINT_WORLD = 0x1;   // body A is the world; anchor A is a world point
constexpr uint32_t BSIMJOINT_FLAG8000 = 0x2;

// Controller record types that create a controller.
constexpr int BSIMCONTROLLER_GEARBOX = 4;
constexpr int BSIMCONTROLLER_STEERING = 5;
constexpr int BSIMCONTROLLER_BRAKE = 6;

/// One collision primitive; a compound is a chain of them linked by index.
struct _TBSimulationShapeRecord {
  int32_t type;  // EBBodyType; never a mesh, compound, user or sphere-list record
  float mass;
  uint32_t flags;  // BSIMSHAPE_*
  int32_t next;    // next record of the chain; -1 ends it
  float offset[4];  // within the compound, for chained shapes
  union {
    uint32_t words[44];
    _TBCollisionPoint point;
    _TBCollisionLine line;
    _TBCollisionTriangle triangle;
    _TBCollisionPlane plane;
    _TBCollisionAABox aaBox;
    _TBCollisionBox box;
    _TBCollisionSphere sphere;
    _TBCollisionAACylinder aaCylinder;
    _TBCollisionCylinder cylinder;
    _TBCollisionAACapsule aaCapsule;
    _TBCollisionCapsule capsule;
    _TBCollisionAACone aaCone;
    _TBCollisionCone cone;
    _TBCollisionTriangleList triangleList;  // its triangles live in the data's triangle store
  } shape;
};

struct _TBSimulationBodyRecord {
  float position[4];
  float orientation[4];  // quaternion
  int32_t shape;         // shape record, or the head of its chain
  uint32_t nodeCRC[2];   // actor nodes of the body's actor coupling
  int32_t material;      // -1: the caller's default material
  uint32_t key;          // CRC of the body's name
  uint32_t flags;        // BSIMBODY_*
  uint8_t ignoredGroups[6];  // non-zero byte k: the collision node ignores group bit 1 << k
  float centreOfMass[4];     // (0, 0, 0, 1): none
  int32_t axle;              // as stored: record number - 1; negative = none
};

struct _TBSimulationJointRecord {
  int32_t type;  // EBJointType, 0 to 23
  int32_t bodyA, bodyB;  // body record numbers
  int32_t order;         // the joint's order key in the simulation's joint list
  float anchorA[4];
  float anchorB[4];
  uint32_t reserved;  // goes to the head joint's reserved word
  uint32_t flags;     // BSIMJOINT_*
  float breakThreshold;  // 0: unbreakable
  uint32_t parameters[20];  // the type's parameter block, native words
};

/// The parts of the controller records, as stored; body references are body record numbers.
struct _TBSimulationGearboxPart {
  float axles[4][4];
  float throttle;
  int32_t gears;  // gear 0 included, at most 7
  int32_t gear;
  uint32_t flags;
  float finalDrive;
  float shiftUpSpeed;
  float shiftDownSpeed;
  float engineSpeed;
  int32_t bodies[4];
  float torqueScale;  // scale of the engine torque graph
  float bias;
  int32_t bodyCount;  // 1 to 4
  float slipLimit;
  float ratios[7];
};

struct _TBSimulationSteeringPart {
  float input;
  int32_t entryCount;  // 0 to 4
  uint32_t flags;
  float zeroAngle;
  float anglePerInput;
  float angle;
  float targetAngle;
  float maxRate;
  int32_t entries[4];  // each names a wheel joint or a body (the builder decides)
  uint32_t words9to11[3];
};

struct _TBSimulationBrakePart {
  float axles[4][4];
  int32_t bodies[4];
  int32_t referenceBody;
  float power;
  uint32_t word17;
  int32_t bodyCount;  // 0 to 4
  int32_t mode;
  float gain;
  float maxBrake;
};

struct _TBSimulationControllerRecord {
  int32_t type;  // 4 gearbox, 5 steering, 6 brake; other types create nothing
  int32_t body;  // body record number
  uint32_t key;  // CRC of the controller's name
  union {
    _TBSimulationGearboxPart gearbox;
    _TBSimulationSteeringPart steering;
    _TBSimulationBrakePart brake;
  };
};

struct _TBSimulationData {
  _TBResourceInfo info;
  uint32_t storage;  // the storage word as stored; the native record is always the loader's own
  int32_t systemType;  // 0 rigid group, 1 biped, 2 drag group
  uint32_t flags;      // BSIMDATA_*
  std::vector<_TBSimulationShapeRecord> shapes;
  std::vector<_TBSimulationBodyRecord> bodies;
  std::vector<_TBSimulationJointRecord> joints;
  std::vector<_TBSimulationControllerRecord> controllers;
  std::vector<_TBCollisionTriangle> triangles;  // every triangle list's triangles
};

/// Loads a "SIMD" entry of the package; NULL (with a log line) when it is missing or fails a check.
_TBSimulationData* bLoadSimulationDataByCRC(_TBPackageIndex* package, unsigned int crc);
/// Checks and decodes a "SIMD" image of size bytes; NULL (with a log line naming crc) when it is bad.
_TBSimulationData* bDecodeSimulationData(const unsigned char* data, int size, unsigned int crc);
/// Delete function of type 15: frees the native record.
void bDeleteSimulationData(_TBSimulationData* data);

/// Member bodies: body record 0 never is one, record 1 neither with BSIMDATA_ROOTBODY.
int bSimulationDataMemberCount(const _TBSimulationData* data);
/// The member index of a joint's body record number; negative when it names no member.
int bSimulationDataJointMember(const _TBSimulationData* data, int record);
/// The member index of a stored axle index; negative = none.
int bSimulationDataAxleMember(const _TBSimulationData* data, int axle);
/// The member index of a controller's body record number (0 stays 0).
int bSimulationDataControllerMember(int record);
/// The system joints: joint record 0 never becomes one.
int bSimulationDataSystemJointCount(const _TBSimulationData* data);
