// The system objects' entity classes: CECSimSystem (a system from simulation
// data), its rag doll with a replaced torso, and the buoyancy volumes of
// each shape. Their values follow the CECSimItem fields; a system object
// keeps its class for every load of its system.
#pragma once
#include <cstdint>

#include "simulation/nodes/CECSimBody.h"

constexpr EFEntityClassId FENTCLASS_SIMSYSTEMBUOYANCYBOX = 11;
constexpr EFEntityClassId FENTCLASS_SIMSYSTEMRAGDOLL = 12;
constexpr EFEntityClassId FENTCLASS_SIMSYSTEMBUOYANCYCONE = 14;
constexpr EFEntityClassId FENTCLASS_SIMSYSTEMBUOYANCYMESH = 15;
constexpr EFEntityClassId FENTCLASS_SIMSYSTEM = 16;
constexpr EFEntityClassId FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER = 17;
constexpr EFEntityClassId FENTCLASS_SIMSYSTEMBUOYANCYSPHERE = 18;
constexpr EFEntityClassId FENTCLASS_SIMSYSTEMBUOYANCY = 19;
constexpr EFEntityClassId FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE = 22;
constexpr EFEntityClassId FENTCLASS_SIMSYSTEMBUOYANCYPLANE = 33;

// Bits of the system class's flag word.
enum : uint32_t {
  FSIMSYS_STARTASLEEP = 0x80000000u,
  FSIMSYS_FASTSOLVER = 0x40000000,
  FSIMSYS_JOINTSSETACTORNODES = 0x20000000,
  FSIMSYS_ROOTBODYMODEONLY = 0x10000000,
  FSIMSYS_MEMBERMODEONLY = 0x08000000,
  FSIMSYS_SCALEWITHNODE = 0x04000000,
};

// Bits of the member flag word.
enum : uint32_t {
  FSIMSYSMEMBER_DYNAMIC = 0x80000000u,
  FSIMSYSMEMBER_NEVERSLEEP = 0x40000000,
  FSIMSYSMEMBER_GAMEFLAG = 0x20000000,
  FSIMSYSMEMBER_FROZEN = 0x10000000,
  FSIMSYSMEMBER_NOROTATION = 0x08000000,
  FSIMSYSMEMBER_SWEPT = 0x04000000,
  FSIMSYSMEMBER_ISOTROPICINERTIA = 0x02000000,
  FSIMSYSMEMBER_NOCONTACTSOLVING = 0x01000000,
};

struct TECSimSystemParameters : TECSimItemParameters {
  int32_t defaultMaterial;
  float massMultiplier;
  float rootCollisionOffset[4];  // the fourth 1.0
  float unused[3];
  uint32_t systemFlags;  // FSIMSYS_*
  int32_t animationType;
  uint32_t collisionTreeCrc;
  CFWorldNode* collisionTree;  // resolved from the CRC at fix-up pass 0
  uint32_t attachCrc;
  CFWorldNode* attachNode;  // likewise
  int32_t memberCollisionFilter;
  int32_t memberNodeOption;
  uint32_t memberFlags;  // FSIMSYSMEMBER_*
  float inertiaScale;
  float gravityFactor;
  float animBodyMassMultiplier;
  float jointFriction;
  float jointSize;
  float jointDamping;
  float jointSpring;
  float jointLimitSpring;
};

struct TECSimSystemRagDollParameters : TECSimSystemParameters {
  float torsoRadius;
  float torsoLength;
  float torsoBase[4];  // the fourth 1.0
};

struct TECSimSystemBuoyancyParameters : TECSimSystemParameters {
  float baseLevel;
  float surfaceArea;
  float density;
  float viscosityFactor;
  float quadraticDrag;
};
struct TECSimSystemBuoyancyBoxParameters : TECSimSystemBuoyancyParameters {
  float size[3];  // full sizes
  int32_t unusedInts[2];
};
struct TECSimSystemBuoyancySphereParameters : TECSimSystemBuoyancyParameters {
  float radius;
};
/// The cylinder, capsule and cone.
struct TECSimSystemBuoyancyRoundParameters : TECSimSystemBuoyancyParameters {
  float radius;
  float length;
  int32_t unusedInts[2];
};
struct TECSimSystemBuoyancyPlaneParameters : TECSimSystemBuoyancyParameters {
  float normal[3];
  uint8_t unusedByte;
  float unusedFloats[2];
};

/// The family's one implementation: each class reads, defaults and copies the fields of its id.
class CECSimSystem : public CECSimItem {
 public:
  using CECSimItem::CECSimItem;
  int Parse(CFWorldFileParser* parser) override;
  CFEntityClass* ReplicateEntityClass() const override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void InitEntityClass() override;
  void CopyEntityClass(CFEntityClass* source) override;

  TECSimSystemParameters* System() { return reinterpret_cast<TECSimSystemParameters*>(Parameters()); }
  /// The buoyancy fields, or null for a class that makes no buoyancy volume.
  TECSimSystemBuoyancyParameters* Buoyancy();
};
class CECSimSystemRagDoll : public CECSimSystem {
 public:
  using CECSimSystem::CECSimSystem;
};
class CECSimSystemBuoyancy : public CECSimSystem {
 public:
  using CECSimSystem::CECSimSystem;
};
class CECSimSystemBuoyancyBox : public CECSimSystemBuoyancy {
 public:
  using CECSimSystemBuoyancy::CECSimSystemBuoyancy;
};
class CECSimSystemBuoyancyCone : public CECSimSystemBuoyancy {
 public:
  using CECSimSystemBuoyancy::CECSimSystemBuoyancy;
};
class CECSimSystemBuoyancyMesh : public CECSimSystemBuoyancy {
 public:
  using CECSimSystemBuoyancy::CECSimSystemBuoyancy;
};
class CECSimSystemBuoyancyCylinder : public CECSimSystemBuoyancy {
 public:
  using CECSimSystemBuoyancy::CECSimSystemBuoyancy;
};
class CECSimSystemBuoyancySphere : public CECSimSystemBuoyancy {
 public:
  using CECSimSystemBuoyancy::CECSimSystemBuoyancy;
};
class CECSimSystemBuoyancyCapsule : public CECSimSystemBuoyancy {
 public:
  using CECSimSystemBuoyancy::CECSimSystemBuoyancy;
};
class CECSimSystemBuoyancyPlane : public CECSimSystemBuoyancy {
 public:
  using CECSimSystemBuoyancy::CECSimSystemBuoyancy;
};

CFEntityClass* EntityClassFactory_SimSystem();
CFEntityClass* EntityClassFactory_SimSystemRagDoll();
CFEntityClass* EntityClassFactory_SimSystemBuoyancy();
CFEntityClass* EntityClassFactory_SimSystemBuoyancyBox();
CFEntityClass* EntityClassFactory_SimSystemBuoyancyCone();
CFEntityClass* EntityClassFactory_SimSystemBuoyancyMesh();
CFEntityClass* EntityClassFactory_SimSystemBuoyancyCylinder();
CFEntityClass* EntityClassFactory_SimSystemBuoyancySphere();
CFEntityClass* EntityClassFactory_SimSystemBuoyancyCapsule();
CFEntityClass* EntityClassFactory_SimSystemBuoyancyPlane();

// Descriptors for the game's class table (ids as above; the values are read by the classes themselves).
inline constexpr TFEntityClassDescriptor fSimSystemDescriptor = fDescribeEntityClass(
    "SimSystem", FENTCLASS_SIMSYSTEM, &fSimItemDescriptor, nullptr, 0x5C1E7A01u, TFValueLayout{nullptr, 0, 0},
    sizeof(TECSimSystemParameters), nullptr, EntityClassFactory_SimSystem);
inline constexpr TFEntityClassDescriptor fSimSystemRagDollDescriptor = fDescribeEntityClass(
    "SimSystemRagDoll", FENTCLASS_SIMSYSTEMRAGDOLL, &fSimSystemDescriptor, nullptr, 0x5C1E7A02u,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimSystemRagDollParameters), nullptr, EntityClassFactory_SimSystemRagDoll);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancy", FENTCLASS_SIMSYSTEMBUOYANCY, &fSimSystemDescriptor, nullptr, 0x5C1E7A03u,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimSystemBuoyancyParameters), nullptr,
    EntityClassFactory_SimSystemBuoyancy);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyBoxDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyBox", FENTCLASS_SIMSYSTEMBUOYANCYBOX, &fSimSystemBuoyancyDescriptor, nullptr, 0x5C1E7A04u,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimSystemBuoyancyBoxParameters), nullptr,
    EntityClassFactory_SimSystemBuoyancyBox);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyConeDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyCone", FENTCLASS_SIMSYSTEMBUOYANCYCONE, &fSimSystemBuoyancyDescriptor, nullptr, 0x5C1E7A05u,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimSystemBuoyancyRoundParameters), nullptr,
    EntityClassFactory_SimSystemBuoyancyCone);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyMeshDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyMesh", FENTCLASS_SIMSYSTEMBUOYANCYMESH, &fSimSystemBuoyancyDescriptor, nullptr, 0x5C1E7A03u,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimSystemBuoyancyParameters), nullptr,
    EntityClassFactory_SimSystemBuoyancyMesh);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyCylinderDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyCylinder", FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER, &fSimSystemBuoyancyDescriptor, nullptr,
    0x5C1E7A05u, TFValueLayout{nullptr, 0, 0}, sizeof(TECSimSystemBuoyancyRoundParameters), nullptr,
    EntityClassFactory_SimSystemBuoyancyCylinder);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancySphereDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancySphere", FENTCLASS_SIMSYSTEMBUOYANCYSPHERE, &fSimSystemBuoyancyDescriptor, nullptr,
    0x5C1E7A06u, TFValueLayout{nullptr, 0, 0}, sizeof(TECSimSystemBuoyancySphereParameters), nullptr,
    EntityClassFactory_SimSystemBuoyancySphere);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyCapsuleDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyCapsule", FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE, &fSimSystemBuoyancyDescriptor, nullptr,
    0x5C1E7A05u, TFValueLayout{nullptr, 0, 0}, sizeof(TECSimSystemBuoyancyRoundParameters), nullptr,
    EntityClassFactory_SimSystemBuoyancyCapsule);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyPlaneDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyPlane", FENTCLASS_SIMSYSTEMBUOYANCYPLANE, &fSimSystemBuoyancyDescriptor, nullptr,
    0x5C1E7A07u, TFValueLayout{nullptr, 0, 0}, sizeof(TECSimSystemBuoyancyPlaneParameters), nullptr,
    EntityClassFactory_SimSystemBuoyancyPlane);

/// The number of values a record of the class holds (100 for the system, more for the derived classes).
int fSimSystemClassValueCount(EFEntityClassId id);
