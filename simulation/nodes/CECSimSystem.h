// The system objects' entity classes: CECSimSystem (a system from simulation
// data), its rag doll with a replaced torso, and the buoyancy volumes of
// each shape. Their values follow the CECSimItem fields; a system object
// keeps its class for every load of its system.
#pragma once
#include <cstddef>
#include <cstdint>

#include "simulation/nodes/CECSimBody.h"

// These share one number space with the ids in CECSimBody.h, so a new id must be unused in both
// headers.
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

// Bits of the system class's first flag word.
enum : uint32_t {
  // Six bits, from bit 31 down to bit 26. Two of them, FSIMSYS_ROOTBODYMODE and
  // FSIMSYS_MEMBERMODE, are set by default, so the word starts as 0x10000000 + 0x08000000 =
  // 0x18000000.
  FSIMSYS_STARTDISABLED = 0x80000000u,
  FSIMSYS_FASTCONSTRAINTSOLVER = 0x40000000,
  FSIMSYS_JOINTFLAG200 = 0x20000000,
  FSIMSYS_ROOTBODYMODE = 0x10000000,
  FSIMSYS_MEMBERMODE = 0x08000000,
  FSIMSYS_SCALEWITHNODE = 0x04000000,
};

// Bits of the second flag word: what every member body (and the root body) takes.
enum : uint32_t {
  // The names resemble the FSIMBODY_* bits but the positions differ, so the word cannot be copied
  // into a body's bodyFlags. 0x80000000 means dynamic here and start asleep there, and the frozen
  // bit is 0x10000000 here but 0x08000000 there. Bits have to be translated one by one.
  FSIMSYSBODY_DYNAMIC = 0x80000000u,
  FSIMSYSBODY_NEVERSLEEPS = 0x40000000,
  FSIMSYSBODY_FLAG100 = 0x20000000,
  FSIMSYSBODY_FROZEN = 0x10000000,
  FSIMSYSBODY_NOROTATION = 0x08000000,
  FSIMSYSBODY_SIMPLERESPONSE = 0x04000000,
  FSIMSYSBODY_SPHERICALINERTIA = 0x02000000,
  FSIMSYSBODY_CLEARSOLVERMETHODS = 0x01000000,
};

// Begins with the item's fields, not the body's. The field names overlap with TECSimBodyParameters
// but the layouts part early: offset 16 holds massScale here and mass there, and offset 20 starts
// collisionOffset here but holds the dynamic byte there. For that reason CECSimItem::Body() gives
// null for a system.
struct TECSimSystemParameters {
  TECSimItemParameters item;
  int32_t material;
  float massScale;
  float collisionOffset[4];  // the fourth 1.0
  float rotation[4];         // the fourth 1.0; changes nothing
  uint32_t systemFlags;      // FSIMSYS_*
  int32_t animType;
  TFNodeValue collisionParent;  // found at fix-up pass 0
  TFNodeValue attachNode;       // likewise
  int32_t collisionMode;
  int32_t groupNodeFlags;
  // Dynamic is a bit of this word, whereas a body class keeps it in a byte of its own.
  uint32_t bodyFlags;  // FSIMSYSBODY_*
  float inertiaScale;
  float gravityScale;
  float animBodyMassMultiplier;
  float jointFriction;
  float jointSize;
  float jointSpringA;
  float jointSpringB;
  float jointSpringC;
};

// Extends the system's block with the torso values. The offset is a plain three-float array,
// without the fourth component that collisionOffset carries.
struct TECSimSystemRagDollParameters {
  TECSimSystemParameters system;
  float torsoRadius;
  float torsoLength;
  float torsoOffset[3];
};

// Follows the same fields as the rag doll's extension, so the two structs reuse the same bytes for
// different meanings; the descriptor tells which one applies.
struct TECSimSystemBuoyancyParameters {
  TECSimSystemParameters system;
  float surfaceHeight;
  float surfaceArea;
  float density;    // per cubic metre
  float viscosity;  // relative to water
  float dragFactor;
};
// Three levels lie ahead of the size: item, system and fluid. Item(), System() and Buoyancy()
// therefore return the same address for a box, each seen as a different type.
struct TECSimSystemBuoyancyBoxParameters {
  TECSimSystemBuoyancyParameters fluid;
  float size[4];  // full sizes; the fourth 1.0
  int32_t anchored;
  int32_t anchorAxis;
};
struct TECSimSystemBuoyancySphereParameters {
  TECSimSystemBuoyancyParameters fluid;
  float radius;
};
/// The cylinder, capsule and cone.
struct TECSimSystemBuoyancyRoundParameters {
  TECSimSystemBuoyancyParameters fluid;
  float radius;
  float height;
  int32_t anchored;
  int32_t anchorAxis;
};
// Repeats the shape fields of TECSimBodyPlaneParameters behind a longer head, so their offsets
// differ from the body plane's and the two structs cannot stand in for each other.
struct TECSimSystemBuoyancyPlaneParameters {
  TECSimSystemBuoyancyParameters fluid;
  float normal[3];
  uint8_t bounded;
  float width;
  float depth;
};

/// The system classes: every operation comes from the descriptors' rows.
class CECSimSystem : public CECSimItem {
 public:
  using CECSimItem::CECSimItem;
  // Needed here although CECSimItem has one, because each version can build only the types in its
  // own source file's switch. The classes derived from this one rely on it, as the descriptor's id
  // picks their type.
  CFEntityClass* ReplicateEntityClass() const override;

  // Needs no check, because the block of each class in this family starts with the system's
  // fields.
  TECSimSystemParameters* System() { return reinterpret_cast<TECSimSystemParameters*>(Parameters()); }
  /// The buoyancy fields, or null for a class that makes no buoyancy volume.
  TECSimSystemBuoyancyParameters* Buoyancy();
};
// Like the classes after it, this adds a type but no data member; the parameter block begins where
// the object ends, so a member would collide with it.
class CECSimSystemRagDoll : public CECSimSystem {
 public:
  using CECSimSystem::CECSimSystem;
};
// Base of the shape volumes and also a class with its own id. The C++ inheritance mirrors the
// parent links of the descriptors, but Buoyancy() tests the links, so both have to be kept in
// step.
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
// Uses the fluid struct as its whole block, as it has no shape values of its own.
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

// The descriptors below store these addresses, so the declarations have to come first. A null
// result means that the allocation failed.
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

namespace sim_rows {
using S = TECSimSystemParameters;
using R = TECSimSystemRagDollParameters;
using F = TECSimSystemBuoyancyParameters;
}  // namespace sim_rows

// Only the system's own values; the item's three come from the parent's table. Rows for the two
// flag words are mixed with the others in record order, and each names its word by offset, so a
// row must pair systemFlags with an FSIMSYS_* bit and bodyFlags with an FSIMSYSBODY_* bit. Member
// bodies start dynamic: the only bodyFlags bit set by default is 0x80000000.
inline constexpr TFValueDescriptor fSimSystemValues[] = {
    sim_rows::integer(offsetof(sim_rows::S, material), 4, 0),
    fValueFloat(offsetof(sim_rows::S, massScale), 1.0f),
    fValueVector3(offsetof(sim_rows::S, collisionOffset), 0.0f),
    fValueVector3(offsetof(sim_rows::S, rotation), 0.0f),
    sim_rows::flag(offsetof(sim_rows::S, systemFlags), FSIMSYS_STARTDISABLED),
    sim_rows::flag(offsetof(sim_rows::S, systemFlags), FSIMSYS_FASTCONSTRAINTSOLVER),
    sim_rows::integer(offsetof(sim_rows::S, animType), 4, 0),
    fValueNode(offsetof(sim_rows::S, collisionParent)),
    fValueNode(offsetof(sim_rows::S, attachNode)),
    sim_rows::flag(offsetof(sim_rows::S, systemFlags), FSIMSYS_JOINTFLAG200),
    sim_rows::integer(offsetof(sim_rows::S, collisionMode), 4, 0),
    sim_rows::integer(offsetof(sim_rows::S, groupNodeFlags), 4, 2),
    sim_rows::flag(offsetof(sim_rows::S, systemFlags), FSIMSYS_ROOTBODYMODE, true),
    sim_rows::flag(offsetof(sim_rows::S, systemFlags), FSIMSYS_MEMBERMODE, true),
    sim_rows::flag(offsetof(sim_rows::S, systemFlags), FSIMSYS_SCALEWITHNODE),
    sim_rows::flag(offsetof(sim_rows::S, bodyFlags), FSIMSYSBODY_DYNAMIC, true),
    sim_rows::flag(offsetof(sim_rows::S, bodyFlags), FSIMSYSBODY_NEVERSLEEPS),
    sim_rows::flag(offsetof(sim_rows::S, bodyFlags), FSIMSYSBODY_FLAG100),
    sim_rows::flag(offsetof(sim_rows::S, bodyFlags), FSIMSYSBODY_FROZEN),
    sim_rows::flag(offsetof(sim_rows::S, bodyFlags), FSIMSYSBODY_NOROTATION),
    sim_rows::flag(offsetof(sim_rows::S, bodyFlags), FSIMSYSBODY_SIMPLERESPONSE),
    fValueFloat(offsetof(sim_rows::S, inertiaScale), 1.0f),
    sim_rows::flag(offsetof(sim_rows::S, bodyFlags), FSIMSYSBODY_SPHERICALINERTIA),
    fValueFloat(offsetof(sim_rows::S, gravityScale), 1.0f),
    sim_rows::flag(offsetof(sim_rows::S, bodyFlags), FSIMSYSBODY_CLEARSOLVERMETHODS),
    fValueFloat(offsetof(sim_rows::S, animBodyMassMultiplier), 100.0f),
    fValueFloat(offsetof(sim_rows::S, jointFriction), 0.0f),
    fValueFloat(offsetof(sim_rows::S, jointSize), 0.0f),
    fValueFloat(offsetof(sim_rows::S, jointSpringA), 1.0f),
    fValueFloat(offsetof(sim_rows::S, jointSpringB), 1.0f),
    fValueFloat(offsetof(sim_rows::S, jointSpringC), 1.0f),
};
// The offset is written as three float rows because its field has room for three floats only; the
// fields filled through fValueVector3 in these headers all have four.
inline constexpr TFValueDescriptor fSimSystemRagDollValues[] = {
    fValueFloat(offsetof(sim_rows::R, torsoRadius), 10.0f),
    fValueFloat(offsetof(sim_rows::R, torsoLength), 15.0f),
    fValueFloat(offsetof(sim_rows::R, torsoOffset) + 0, 0.0f),
    fValueFloat(offsetof(sim_rows::R, torsoOffset) + 4, 0.0f),
    fValueFloat(offsetof(sim_rows::R, torsoOffset) + 8, 0.0f),
};
// Viscosity is a ratio to water, so its default of 1 is that of water itself. These five rows also
// serve the shape classes, which reach them through their parent.
inline constexpr TFValueDescriptor fSimSystemBuoyancyValues[] = {
    fValueFloat(offsetof(sim_rows::F, surfaceHeight), 0.0f), fValueFloat(offsetof(sim_rows::F, surfaceArea), 1.0f),
    fValueFloat(offsetof(sim_rows::F, density), 997.0f),     fValueFloat(offsetof(sim_rows::F, viscosity), 1.0f),
    fValueFloat(offsetof(sim_rows::F, dragFactor), 1.0f),
};
// Same defaults as the body plane, a normal of (0, 1, 0) and 500 by 500, but the offsets must come
// from this struct because the fluid fields lie in front.
inline constexpr TFValueDescriptor fSimSystemBuoyancyPlaneValues[] = {
    fValueFloat(offsetof(TECSimSystemBuoyancyPlaneParameters, normal) + 0, 0.0f),
    fValueFloat(offsetof(TECSimSystemBuoyancyPlaneParameters, normal) + 4, 1.0f),
    fValueFloat(offsetof(TECSimSystemBuoyancyPlaneParameters, normal) + 8, 0.0f),
    sim_rows::integer(offsetof(TECSimSystemBuoyancyPlaneParameters, bounded), 1, 0),
    fValueFloat(offsetof(TECSimSystemBuoyancyPlaneParameters, width), 500.0f),
    fValueFloat(offsetof(TECSimSystemBuoyancyPlaneParameters, depth), 500.0f),
};
inline constexpr TFValueDescriptor fSimSystemBuoyancySphereValues[] = {
    fValueFloat(offsetof(TECSimSystemBuoyancySphereParameters, radius), 50.0f),
};
// Full sizes, so the default box measures 100 along each side rather than 200.
inline constexpr TFValueDescriptor fSimSystemBuoyancyBoxValues[] = {
    fValueVector3(offsetof(TECSimSystemBuoyancyBoxParameters, size), 100.0f),
    sim_rows::integer(offsetof(TECSimSystemBuoyancyBoxParameters, anchored), 4, 0),
    sim_rows::integer(offsetof(TECSimSystemBuoyancyBoxParameters, anchorAxis), 4, 0),
};
// The macro takes the struct as its argument, so the body's and the fluid's round shapes get the
// same four defaults, radius 50, height 100, anchored 1 and axis 0, each at its own offsets.
inline constexpr TFValueDescriptor fSimSystemBuoyancyRoundValues[] = {
    SIM_ROUND_ROWS(TECSimSystemBuoyancyRoundParameters)};

// The shape classes' parent is the buoyancy class, whose five fluid values they read before their own.
inline constexpr TFEntityClassDescriptor fSimSystemDescriptor = fDescribeEntityClass(
    "SimSystem", FENTCLASS_SIMSYSTEM, &fSimItemDescriptor, nullptr, 0x2B8F891Au,
    fSimRows(fSimSystemValues, sizeof(TECSimSystemParameters)), sizeof(TECSimSystemParameters), nullptr,
    EntityClassFactory_SimSystem);
// Hangs directly below the system, beside the buoyancy class and not under it, so Buoyancy() gives
// null for a rag doll.
inline constexpr TFEntityClassDescriptor fSimSystemRagDollDescriptor = fDescribeEntityClass(
    "SimSystemRagDoll", FENTCLASS_SIMSYSTEMRAGDOLL, &fSimSystemDescriptor, nullptr, 0x73E8D4F7u,
    fSimRows(fSimSystemRagDollValues, sizeof(TECSimSystemRagDollParameters)), sizeof(TECSimSystemRagDollParameters),
    nullptr, EntityClassFactory_SimSystemRagDoll);
// Carries the same signature as the rag doll; both add five floats to the system's values. The
// signature alone cannot tell the two apart, but the id can. Buoyancy() searches for the address
// of this descriptor.
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancy", FENTCLASS_SIMSYSTEMBUOYANCY, &fSimSystemDescriptor, nullptr, 0x73E8D4F7u,
    fSimRows(fSimSystemBuoyancyValues, sizeof(TECSimSystemBuoyancyParameters)),
    sizeof(TECSimSystemBuoyancyParameters), nullptr, EntityClassFactory_SimSystemBuoyancy);
// Its values arrive over four levels: item, system, fluid and then the six plane rows. The size
// given is that of the full struct, which holds them all.
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyPlaneDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyPlane", FENTCLASS_SIMSYSTEMBUOYANCYPLANE, &fSimSystemBuoyancyDescriptor, nullptr,
    0xEA0380F9u, fSimRows(fSimSystemBuoyancyPlaneValues, sizeof(TECSimSystemBuoyancyPlaneParameters)),
    sizeof(TECSimSystemBuoyancyPlaneParameters), nullptr, EntityClassFactory_SimSystemBuoyancyPlane);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancySphereDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancySphere", FENTCLASS_SIMSYSTEMBUOYANCYSPHERE, &fSimSystemBuoyancyDescriptor, nullptr,
    0x497A79E9u, fSimRows(fSimSystemBuoyancySphereValues, sizeof(TECSimSystemBuoyancySphereParameters)),
    sizeof(TECSimSystemBuoyancySphereParameters), nullptr, EntityClassFactory_SimSystemBuoyancySphere);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyBoxDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyBox", FENTCLASS_SIMSYSTEMBUOYANCYBOX, &fSimSystemBuoyancyDescriptor, nullptr, 0x358F35ECu,
    fSimRows(fSimSystemBuoyancyBoxValues, sizeof(TECSimSystemBuoyancyBoxParameters)),
    sizeof(TECSimSystemBuoyancyBoxParameters), nullptr, EntityClassFactory_SimSystemBuoyancyBox);
// Shares its row table and block size with the capsule and the cone, so a value added for one of
// them needs a separate struct and table.
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyCylinderDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyCylinder", FENTCLASS_SIMSYSTEMBUOYANCYCYLINDER, &fSimSystemBuoyancyDescriptor, nullptr,
    0x9517E35Eu, fSimRows(fSimSystemBuoyancyRoundValues, sizeof(TECSimSystemBuoyancyRoundParameters)),
    sizeof(TECSimSystemBuoyancyRoundParameters), nullptr, EntityClassFactory_SimSystemBuoyancyCylinder);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyCapsuleDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyCapsule", FENTCLASS_SIMSYSTEMBUOYANCYCAPSULE, &fSimSystemBuoyancyDescriptor, nullptr,
    0x89951D35u, fSimRows(fSimSystemBuoyancyRoundValues, sizeof(TECSimSystemBuoyancyRoundParameters)),
    sizeof(TECSimSystemBuoyancyRoundParameters), nullptr, EntityClassFactory_SimSystemBuoyancyCapsule);
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyConeDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyCone", FENTCLASS_SIMSYSTEMBUOYANCYCONE, &fSimSystemBuoyancyDescriptor, nullptr, 0x55F88782u,
    fSimRows(fSimSystemBuoyancyRoundValues, sizeof(TECSimSystemBuoyancyRoundParameters)),
    sizeof(TECSimSystemBuoyancyRoundParameters), nullptr, EntityClassFactory_SimSystemBuoyancyCone);
// With no rows of its own it repeats the signature of its parent, and its block size is the
// parent's too, since the inherited fluid rows still need their place.
inline constexpr TFEntityClassDescriptor fSimSystemBuoyancyMeshDescriptor = fDescribeEntityClass(
    "SimSystemBuoyancyMesh", FENTCLASS_SIMSYSTEMBUOYANCYMESH, &fSimSystemBuoyancyDescriptor, nullptr, 0x73E8D4F7u,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimSystemBuoyancyParameters), nullptr,
    EntityClassFactory_SimSystemBuoyancyMesh);
