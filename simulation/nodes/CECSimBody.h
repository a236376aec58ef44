// The simulation items' entity classes: CECSimItem (exclusion and collision
// groups, shared by bodies and systems), CECSimBody (the body settings) and
// its eight shape classes. They configure no node of their own: a simulation
// object reads one while it builds its body and then gives it back. Each
// block begins with its parent's; the shape fields follow the body's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

// The ids must differ from each other and from those in CECSimSystem.h. A duplicate inside this
// family fails to compile as a repeated case label in descriptorOf, but a clash with a system id
// would not, because the two families are looked up in separate switches.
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
  // The twelve flags fill the word from bit 31 down to bit 20, in the order in which their rows
  // appear in fSimBodyValues. The lower twenty bits have no row.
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

// Head of every parameter block in both the body and the system family, which is why Item() needs
// no check of the class. The one-byte flag is followed by padding, so the group words sit at
// offsets 4 and 8.
struct TECSimItemParameters {
  uint8_t excludeFromSimulation;
  uint32_t collisionGroups;
  uint32_t ignoredCollisionGroups;
};

// Keeps the item's fields at offset 0, so one pointer to the block can be read as either type. The
// order of the fields differs from the order of the rows in fSimBodyValues; the rows find their
// fields through offsetof, so moving a field is harmless to them, but the item must stay first.
struct TECSimBodyParameters {
  TECSimItemParameters item;
  int32_t material;
  float mass;
  uint8_t dynamic;
  int32_t reservedValue;
  uint8_t reservedFlag;
  float offset[4];    // the fourth 1.0
  float rotation[4];  // degrees; the fourth 1.0
  // A combination of FSIMBODY_* bits; the dynamic setting is not among them but has its own byte
  // above.
  uint32_t bodyFlags;
  int32_t collisionMode;
  TFNodeValue collisionParent;  // found at fix-up pass 0
  int32_t rotationAxis;
  float inertiaScale;
  float gravityScale;
  float verticalNormalSnap;
};

// The normal has three floats rather than the four of offset and rotation, and is therefore filled
// by three separate float rows.
struct TECSimBodyPlaneParameters {
  TECSimBodyParameters body;
  float normal[3];
  uint8_t bounded;
  float width;
  float depth;
};
struct TECSimBodySphereParameters {
  TECSimBodyParameters body;
  float radius;
};
struct TECSimBodyBoxParameters {
  TECSimBodyParameters body;
  float size[4];  // the fourth 1.0
  int32_t anchored;
  int32_t anchorAxis;  // 0 y, 1 z, 2 x
};
/// The cylinder, capsule and cone: radius, height and two ints that change nothing.
struct TECSimBodyRoundParameters {
  TECSimBodyParameters body;
  float radius;
  float height;
  int32_t anchored;
  int32_t anchorAxis;
};

/// The family's classes: every operation comes from the descriptors' rows.
class CECSimItem : public CECDescribedEntityClass {
 public:
  using CECDescribedEntityClass::CECDescribedEntityClass;
  // Chooses the type of the copy by the descriptor's id, so the shape classes below need no
  // override of their own.
  CFEntityClass* ReplicateEntityClass() const override;

  // Valid for each class of the family, systems included, since all their blocks begin with the
  // item's fields.
  TECSimItemParameters* Item() { return reinterpret_cast<TECSimItemParameters*>(Parameters()); }
  /// The body fields, or null for a class that is no body class.
  TECSimBodyParameters* Body();
  /// The shape fields of the class's block (the block begins with the body's).
  template <class Shape>
  Shape* ShapeOf() {
    // The cast is unchecked, so the caller must pick the struct that matches the instance's
    // descriptor. Asking a sphere for TECSimBodyBoxParameters would run past its block: the sphere
    // has one float after the body fields, the box four floats and two ints.
    return reinterpret_cast<Shape*>(Parameters());
  }
};
// The body classes differ in C++ type only. None may add a data member: allocate reserves
// sizeof(CECSimItem) for the object and the parameter block comes straight after it, so an added
// member would lie on top of the parameters. New values belong in the class's parameter struct.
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
// Has no parameter struct of its own; its block is a plain TECSimBodyParameters, as is that of the
// animated mesh.
class CECSimBodyMesh : public CECSimBody {
 public:
  using CECSimBody::CECSimBody;
};
class CECSimBodyAnimMesh : public CECSimBody {
 public:
  using CECSimBody::CECSimBody;
};

// Declared ahead of the descriptors, which store the addresses of these functions. Each returns a
// new instance on every call, or null when the allocation fails.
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

namespace sim_rows {
using I = TECSimItemParameters;
using B = TECSimBodyParameters;
// Several rows may share one offset, each owning a different bit of the word there.
// FSIMBODY_FROZEN, for example, is the row for 0x08000000 in bodyFlags. The flag starts clear
// unless set is passed as true.
constexpr TFValueDescriptor flag(size_t offset, uint32_t bit, bool set = false) {
  return fValueFlagBit(offset, bit, set, FBLEND_KEEP);
}
// The width is in bytes and must match the field: 1 for a uint8_t such as dynamic, 4 for an
// int32_t such as material.
constexpr TFValueDescriptor integer(size_t offset, size_t width, int32_t value) {
  return fValueInt(offset, width, value, FBLEND_KEEP);
}
/// The cylinder's, capsule's and cone's four values at the offsets of one of their records.
#define SIM_ROUND_ROWS(T)                                                                              \
  fValueFloat(offsetof(T, radius), 50.0f), fValueFloat(offsetof(T, height), 100.0f),                  \
      sim_rows::integer(offsetof(T, anchored), 4, 1), sim_rows::integer(offsetof(T, anchorAxis), 4, 0)
}  // namespace sim_rows

// Both the body and the system descriptor name the item as parent, so these rows are stated once
// here and not repeated in the tables of the derived classes.
inline constexpr TFValueDescriptor fSimItemValues[] = {
    sim_rows::integer(offsetof(sim_rows::I, excludeFromSimulation), 1, 0),
    fValueBitSet(offsetof(sim_rows::I, collisionGroups), 0, FBLEND_KEEP),
    fValueBitSet(offsetof(sim_rows::I, ignoredCollisionGroups), 0, FBLEND_KEEP),
};
// The row order follows the record, not the struct: collisionMode and collisionParent stand
// between flag rows, and reordering the rows would change which value goes to which field. By
// default a body is dynamic, with mass 1, inertia and gravity scale 1, and every bit of bodyFlags
// clear.
inline constexpr TFValueDescriptor fSimBodyValues[] = {
    sim_rows::integer(offsetof(sim_rows::B, material), 4, 0),
    fValueFloat(offsetof(sim_rows::B, mass), 1.0f),
    sim_rows::integer(offsetof(sim_rows::B, dynamic), 1, 1),
    sim_rows::integer(offsetof(sim_rows::B, reservedValue), 4, 0),
    sim_rows::integer(offsetof(sim_rows::B, reservedFlag), 1, 0),
    fValueVector3(offsetof(sim_rows::B, offset), 0.0f),
    fValueVector3(offsetof(sim_rows::B, rotation), 0.0f),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_STARTASLEEP),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_NEVERSLEEPS),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_EXACTRESTTEST),
    sim_rows::integer(offsetof(sim_rows::B, collisionMode), 4, 0),
    fValueNode(offsetof(sim_rows::B, collisionParent)),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_FLAG100),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_FROZEN),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_NOROTATION),
    sim_rows::integer(offsetof(sim_rows::B, rotationAxis), 4, 0),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_PINTOWORLD),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_SIMPLERESPONSE),
    fValueFloat(offsetof(sim_rows::B, inertiaScale), 1.0f),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_SPHERICALINERTIA),
    fValueFloat(offsetof(sim_rows::B, gravityScale), 1.0f),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_CLEARSOLVERMETHODS),
    fValueFloat(offsetof(sim_rows::B, verticalNormalSnap), 0.0f),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_ACTORCOUPLING),
    sim_rows::flag(offsetof(sim_rows::B, bodyFlags), FSIMBODY_ONLYWHILESECTORLOADED),
};
// fValueVector3 takes a single default for its components, whereas this normal starts as (0, 1,
// 0), so each component has its own row at 0, 4 and 8 bytes into the array.
inline constexpr TFValueDescriptor fSimBodyPlaneValues[] = {
    fValueFloat(offsetof(TECSimBodyPlaneParameters, normal) + 0, 0.0f),
    fValueFloat(offsetof(TECSimBodyPlaneParameters, normal) + 4, 1.0f),
    fValueFloat(offsetof(TECSimBodyPlaneParameters, normal) + 8, 0.0f),
    sim_rows::integer(offsetof(TECSimBodyPlaneParameters, bounded), 1, 0),
    fValueFloat(offsetof(TECSimBodyPlaneParameters, width), 500.0f),
    fValueFloat(offsetof(TECSimBodyPlaneParameters, depth), 500.0f),
};
inline constexpr TFValueDescriptor fSimBodySphereValues[] = {
    fValueFloat(offsetof(TECSimBodySphereParameters, radius), 50.0f),
};
// One default fills the three sizes, giving a box of 100 by 100 by 100. Here anchored starts at 0,
// while the round shapes start it at 1.
inline constexpr TFValueDescriptor fSimBodyBoxValues[] = {
    fValueVector3(offsetof(TECSimBodyBoxParameters, size), 100.0f),
    sim_rows::integer(offsetof(TECSimBodyBoxParameters, anchored), 4, 0),
    sim_rows::integer(offsetof(TECSimBodyBoxParameters, anchorAxis), 4, 0),
};
// One table serves three descriptors, so a changed default reaches the cylinder, the capsule and
// the cone alike.
inline constexpr TFValueDescriptor fSimBodyRoundValues[] = {SIM_ROUND_ROWS(TECSimBodyRoundParameters)};

// Deduces the row count from the array, so a table can grow without a count to update:
// fSimBodySphereValues gives 1, fSimBodyPlaneValues gives 6. The layout keeps a pointer to the
// rows, which must therefore have static storage. C++ has no empty arrays, so classes without rows
// write TFValueLayout{nullptr, 0, 0} instead.
template <size_t N>
constexpr TFValueLayout fSimRows(const TFValueDescriptor (&rows)[N], size_t size) {
  return TFValueLayout{rows, int(N), uint32_t(size)};
}

// Root of the family: its parent is null, which is where the walk in CECSimItem::Body() ends. A
// parent has to be defined above its children because they take its address.
inline constexpr TFEntityClassDescriptor fSimItemDescriptor = fDescribeEntityClass(
    "SimItem", FENTCLASS_SIMITEM, nullptr, nullptr, 0x60B8E3D7u,
    fSimRows(fSimItemValues, sizeof(TECSimItemParameters)), sizeof(TECSimItemParameters), nullptr,
    EntityClassFactory_SimItem);
// The address of this object is what CECSimItem::Body() looks for, so a class counts as a body
// class exactly when its parent chain passes through here.
inline constexpr TFEntityClassDescriptor fSimBodyDescriptor = fDescribeEntityClass(
    "SimBody", FENTCLASS_SIMBODY, &fSimItemDescriptor, nullptr, 0x74D11BB2u,
    fSimRows(fSimBodyValues, sizeof(TECSimBodyParameters)), sizeof(TECSimBodyParameters), nullptr,
    EntityClassFactory_SimBody);
// The block size is that of the whole nested struct, body and item fields included, because
// allocate reserves a single block for the values of all levels.
inline constexpr TFEntityClassDescriptor fSimBodyPlaneDescriptor = fDescribeEntityClass(
    "SimBodyPlane", FENTCLASS_SIMBODYPLANE, &fSimBodyDescriptor, nullptr, 0xE593BD3Bu,
    fSimRows(fSimBodyPlaneValues, sizeof(TECSimBodyPlaneParameters)), sizeof(TECSimBodyPlaneParameters), nullptr,
    EntityClassFactory_SimBodyPlane);
inline constexpr TFEntityClassDescriptor fSimBodySphereDescriptor = fDescribeEntityClass(
    "SimBodySphere", FENTCLASS_SIMBODYSPHERE, &fSimBodyDescriptor, nullptr, 0x2174854Du,
    fSimRows(fSimBodySphereValues, sizeof(TECSimBodySphereParameters)), sizeof(TECSimBodySphereParameters), nullptr,
    EntityClassFactory_SimBodySphere);
inline constexpr TFEntityClassDescriptor fSimBodyBoxDescriptor = fDescribeEntityClass(
    "SimBodyBox", FENTCLASS_SIMBODYBOX, &fSimBodyDescriptor, nullptr, 0x5D81C948u,
    fSimRows(fSimBodyBoxValues, sizeof(TECSimBodyBoxParameters)), sizeof(TECSimBodyBoxParameters), nullptr,
    EntityClassFactory_SimBodyBox);
// The cylinder, capsule and cone have the same rows and block size; their name, id, signature and
// factory set them apart.
inline constexpr TFEntityClassDescriptor fSimBodyCylinderDescriptor = fDescribeEntityClass(
    "SimBodyCylinder", FENTCLASS_SIMBODYCYLINDER, &fSimBodyDescriptor, nullptr, 0xFD191FFAu,
    fSimRows(fSimBodyRoundValues, sizeof(TECSimBodyRoundParameters)), sizeof(TECSimBodyRoundParameters), nullptr,
    EntityClassFactory_SimBodyCylinder);
inline constexpr TFEntityClassDescriptor fSimBodyCapsuleDescriptor = fDescribeEntityClass(
    "SimBodyCapsule", FENTCLASS_SIMBODYCAPSULE, &fSimBodyDescriptor, nullptr, 0xE19BE191u,
    fSimRows(fSimBodyRoundValues, sizeof(TECSimBodyRoundParameters)), sizeof(TECSimBodyRoundParameters), nullptr,
    EntityClassFactory_SimBodyCapsule);
inline constexpr TFEntityClassDescriptor fSimBodyConeDescriptor = fDescribeEntityClass(
    "SimBodyCone", FENTCLASS_SIMBODYCONE, &fSimBodyDescriptor, nullptr, 0x3DF67B26u,
    fSimRows(fSimBodyRoundValues, sizeof(TECSimBodyRoundParameters)), sizeof(TECSimBodyRoundParameters), nullptr,
    EntityClassFactory_SimBodyCone);
// The meshes share the body's layout and signature.
inline constexpr TFEntityClassDescriptor fSimBodyMeshDescriptor = fDescribeEntityClass(
    "SimBodyMesh", FENTCLASS_SIMBODYMESH, &fSimBodyDescriptor, nullptr, 0x74D11BB2u, TFValueLayout{nullptr, 0, 0},
    sizeof(TECSimBodyParameters), nullptr, EntityClassFactory_SimBodyMesh);
// Adds no rows, yet the block size must still be that of the body struct, since the inherited rows
// write into this block.
inline constexpr TFEntityClassDescriptor fSimBodyAnimMeshDescriptor = fDescribeEntityClass(
    "SimBodyAnimMesh", FENTCLASS_SIMBODYANIMMESH, &fSimBodyDescriptor, nullptr, 0x74D11BB2u,
    TFValueLayout{nullptr, 0, 0}, sizeof(TECSimBodyParameters), nullptr, EntityClassFactory_SimBodyAnimMesh);
