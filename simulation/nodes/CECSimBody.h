// The simulation items' entity classes: CECSimItem (exclusion and collision
// groups, shared by bodies and systems), CECSimBody (the body settings) and
// its eight shape classes. They configure no node of their own: a simulation
// object reads one while it builds its body and then gives it back. One
// parameter block serves them all; the shape fields follow the body's.
#pragma once
#include <cstdint>

#include "world/CFEntityClass.h"

class CFWorldNode;

constexpr EFEntityClassId FENTCLASS_SIMBODYBOX = 4;
constexpr EFEntityClassId FENTCLASS_SIMBODY = 5;
constexpr EFEntityClassId FENTCLASS_SIMITEM = 6;
constexpr EFEntityClassId FENTCLASS_SIMBODYCYLINDER = 25;
constexpr EFEntityClassId FENTCLASS_SIMBODYPLANE = 26;
constexpr EFEntityClassId FENTCLASS_SIMBODYCONE = 28;
constexpr EFEntityClassId FENTCLASS_SIMBODYANIMMESH = 29;
constexpr EFEntityClassId FENTCLASS_SIMBODYMESH = 30;
constexpr EFEntityClassId FENTCLASS_SIMBODYSPHERE = 32;
constexpr EFEntityClassId FENTCLASS_SIMBODYCAPSULE = 40;

// Bits of the body class's flag word, one per boolean value of the record.
enum : uint32_t {
  FSIMBODY_STARTASLEEP = 0x80000000u,
  FSIMBODY_NEVERSLEEPS = 0x40000000,
  FSIMBODY_EXACTRESTTEST = 0x20000000,
  FSIMBODY_FLAG100 = 0x10000000,
  FSIMBODY_FROZEN = 0x08000000,
  FSIMBODY_NOROTATION = 0x04000000,
  FSIMBODY_PINTOWORLD = 0x02000000,
  FSIMBODY_SIMPLERESPONSE = 0x01000000,
  FSIMBODY_SPHERICALINERTIA = 0x00800000,
  FSIMBODY_CLEARSOLVERMETHODS = 0x00400000,
  FSIMBODY_ACTORCOUPLING = 0x00200000,
  FSIMBODY_ONLYWHILESECTORLOADED = 0x00100000,
};

struct TECSimItemParameters {
  uint8_t excludeFromSimulation;
  uint32_t collisionGroups;
  uint32_t ignoredCollisionGroups;
};

struct TECSimBodyParameters : TECSimItemParameters {
  int32_t material;
  float mass;
  uint8_t dynamic;
  int32_t reservedValue;
  uint8_t reservedFlag;
  float offset[4];    // the fourth 1.0
  float rotation[4];  // degrees; the fourth 1.0
  uint32_t bodyFlags;
  int32_t collisionMode;
  uint32_t collisionParentCrc;
  CFWorldNode* collisionParent;  // resolved from the CRC at fix-up pass 0
  int32_t rotationAxis;
  float inertiaScale;
  float gravityScale;
  float verticalNormalSnap;
};

struct TECSimBodyPlaneParameters : TECSimBodyParameters {
  float normal[3];
  uint8_t bounded;
  float width;
  float depth;
};
struct TECSimBodySphereParameters : TECSimBodyParameters {
  float radius;
};
struct TECSimBodyBoxParameters : TECSimBodyParameters {
  float size[4];  // the fourth 1.0
  int32_t anchored;
  int32_t anchorAxis;  // 0 y, 1 z, 2 x
};
/// The cylinder, capsule and cone: radius, height and two ints that change nothing.
struct TECSimBodyRoundParameters : TECSimBodyParameters {
  float radius;
  float height;
  int32_t anchored;
  int32_t anchorAxis;
};

/// The family's one implementation: each class reads, defaults and copies the fields of its id.
class CECSimItem : public CECDescribedEntityClass {
 public:
  using CECDescribedEntityClass::CECDescribedEntityClass;
  int Parse(CFWorldFileParser* parser) override;
  CFEntityClass* ReplicateEntityClass() const override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void InitEntityClass() override;
  void CopyEntityClass(CFEntityClass* source) override;
  void BlendValues(CFEntityClass* a, CFEntityClass* b, float t) override;

  TECSimItemParameters* Item() { return reinterpret_cast<TECSimItemParameters*>(Parameters()); }
  /// The body fields, or null for a class that is no body class.
  TECSimBodyParameters* Body();
};
class CECSimBody : public CECSimItem {
 public:
  using CECSimItem::CECSimItem;
};
class CECSimBodyPlane : public CECSimBody {
 public:
  using CECSimBody::CECSimBody;
};
class CECSimBodySphere : public CECSimBody {
 public:
  using CECSimBody::CECSimBody;
};
class CECSimBodyBox : public CECSimBody {
 public:
  using CECSimBody::CECSimBody;
};
class CECSimBodyCylinder : public CECSimBody {
 public:
  using CECSimBody::CECSimBody;
};
class CECSimBodyCapsule : public CECSimBody {
 public:
  using CECSimBody::CECSimBody;
};
class CECSimBodyCone : public CECSimBody {
 public:
  using CECSimBody::CECSimBody;
};
class CECSimBodyMesh : public CECSimBody {
 public:
  using CECSimBody::CECSimBody;
};
class CECSimBodyAnimMesh : public CECSimBody {
 public:
  using CECSimBody::CECSimBody;
};

CFEntityClass* EntityClassFactory_SimItem();
CFEntityClass* EntityClassFactory_SimBody();
CFEntityClass* EntityClassFactory_SimBodyPlane();
CFEntityClass* EntityClassFactory_SimBodySphere();
CFEntityClass* EntityClassFactory_SimBodyBox();
CFEntityClass* EntityClassFactory_SimBodyCylinder();
CFEntityClass* EntityClassFactory_SimBodyCapsule();
CFEntityClass* EntityClassFactory_SimBodyCone();
CFEntityClass* EntityClassFactory_SimBodyMesh();
CFEntityClass* EntityClassFactory_SimBodyAnimMesh();

// Descriptors for the game's class table (ids as above; the values are read by the classes themselves).
inline constexpr TFEntityClassDescriptor fSimItemDescriptor =
    fDescribeEntityClass("SimItem", FENTCLASS_SIMITEM, nullptr, nullptr, 0x60B8E3D7u, TFValueLayout{nullptr, 0, 0},
                         sizeof(TECSimItemParameters), nullptr, EntityClassFactory_SimItem);
inline constexpr TFEntityClassDescriptor fSimBodyDescriptor = fDescribeEntityClass(
    "SimBody", FENTCLASS_SIMBODY, &fSimItemDescriptor, nullptr, 0x74D11BB2u, TFValueLayout{nullptr, 0, 0},
    sizeof(TECSimBodyParameters), nullptr, EntityClassFactory_SimBody);
inline constexpr TFEntityClassDescriptor fSimBodyPlaneDescriptor = fDescribeEntityClass(
    "SimBodyPlane", FENTCLASS_SIMBODYPLANE, &fSimBodyDescriptor, nullptr, 0xE593BD3Bu, TFValueLayout{nullptr, 0, 0},
    sizeof(TECSimBodyPlaneParameters), nullptr, EntityClassFactory_SimBodyPlane);
inline constexpr TFEntityClassDescriptor fSimBodySphereDescriptor = fDescribeEntityClass(
    "SimBodySphere", FENTCLASS_SIMBODYSPHERE, &fSimBodyDescriptor, nullptr, 0x2174854Du,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimBodySphereParameters), nullptr, EntityClassFactory_SimBodySphere);
inline constexpr TFEntityClassDescriptor fSimBodyBoxDescriptor = fDescribeEntityClass(
    "SimBodyBox", FENTCLASS_SIMBODYBOX, &fSimBodyDescriptor, nullptr, 0x5D81C948u, TFValueLayout{nullptr, 0, 0},
    sizeof(TECSimBodyBoxParameters), nullptr, EntityClassFactory_SimBodyBox);
inline constexpr TFEntityClassDescriptor fSimBodyCylinderDescriptor = fDescribeEntityClass(
    "SimBodyCylinder", FENTCLASS_SIMBODYCYLINDER, &fSimBodyDescriptor, nullptr, 0xFD191FFAu,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimBodyRoundParameters), nullptr, EntityClassFactory_SimBodyCylinder);
inline constexpr TFEntityClassDescriptor fSimBodyCapsuleDescriptor = fDescribeEntityClass(
    "SimBodyCapsule", FENTCLASS_SIMBODYCAPSULE, &fSimBodyDescriptor, nullptr, 0xE19BE191u,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimBodyRoundParameters), nullptr, EntityClassFactory_SimBodyCapsule);
inline constexpr TFEntityClassDescriptor fSimBodyConeDescriptor = fDescribeEntityClass(
    "SimBodyCone", FENTCLASS_SIMBODYCONE, &fSimBodyDescriptor, nullptr, 0x3DF67B26u, TFValueLayout{nullptr, 0, 0},
    sizeof(TECSimBodyRoundParameters), nullptr, EntityClassFactory_SimBodyCone);
inline constexpr TFEntityClassDescriptor fSimBodyMeshDescriptor = fDescribeEntityClass(
    "SimBodyMesh", FENTCLASS_SIMBODYMESH, &fSimBodyDescriptor, nullptr, 0x74D11BB2u, TFValueLayout{nullptr, 0, 0},
    sizeof(TECSimBodyParameters), nullptr, EntityClassFactory_SimBodyMesh);
inline constexpr TFEntityClassDescriptor fSimBodyAnimMeshDescriptor = fDescribeEntityClass(
    "SimBodyAnimMesh", FENTCLASS_SIMBODYANIMMESH, &fSimBodyDescriptor, nullptr, 0x74D11BB2u,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimBodyParameters), nullptr, EntityClassFactory_SimBodyAnimMesh);

/// The number of values a record of the class holds (65 for the item, 94 for the body, more for shapes).
int fSimClassValueCount(EFEntityClassId id);
