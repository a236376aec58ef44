// Collision geometry: the shape and mass of a body. A primitive of any body
// type or a compound of child geometries, re-centred on its centre of mass
// when it is made and shared by a use count; each body that uses it keeps a
// world-space copy of the shape (the world shape), rebuilt from its pose.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "collision/collision_mesh.h"

struct _TBActorInstance;
struct _TBBody;

/// The user shape (body type 26): its callbacks are optional.
struct _TBCollisionUserShape {
  void* userData;
  /// Writes the tensor of the given mass.
  void (*inertia)(void* userData, float mass, float inertia[4][4]);
  /// Writes the bounding radius about the shape origin; non-zero keeps the radius exactly as written.
  int (*bounds)(void* userData, const float* shapeOrigin, const float* geometricCentre, float* radius);
  /// Answers a pair test of a body with this shape against another, with the pair test's arguments.
  int (*collide)(_TBBody* a, _TBBody* b, const float* motionA, const float* motionB, const float* start, int flags,
                 _TBCollision* out, int max);
  /// Exact world box of a body with exact bounds; type is the body type, radius the geometry's.
  void (*box)(_TBBody* body, _TBCollisionAABox* out, int type, float radius);
};

/// One child of a compound: its place relative to the compound's centre of mass.
struct _TBCompoundSlot {
  float position[4];
  float orientation[4];
};

/// One pointer to a shape record; which member holds follows from the body type.
union _UBGeometryType {
  void* any;
  _TBCollisionPoint* point;
  _TBCollisionLine* line;
  _TBCollisionTriangle* triangle;
  _TBCollisionPlane* plane;
  _TBCollisionTriangleList* triangleList;
  _TBCollisionMesh* mesh;  // a geometry's own mesh; a world shape's is an instance
  _TBCollisionMeshInstance* meshInstance;
  _TBCollisionAACylinder* aaCylinder;
  _TBCollisionCylinder* cylinder;
  _TBCollisionAABox* aaBox;
  _TBCollisionBox* box;
  _TBCollisionSphere* sphere;
  _TBCollisionAACapsule* aaCapsule;
  _TBCollisionCapsule* capsule;
  _TBCollisionAACone* aaCone;
  _TBCollisionCone* cone;
  _TBCollisionUserShape* user;
  _TBCollisionSphereList* sphereList;
  _TBCompoundSlot* slots;  // a geometry's compound
  _UBGeometryType* children;  // a world shape's compound: one world shape per child
};

struct _TBCollisionGeometry {
  EBBodyType type;
  _UBGeometryType shape;  // body frame, relative to the shape origin
  void* user;
  float radius;               // bounding radius about the shape origin
  float geometricCentre[4];   // body frame
  float shapeOrigin[4];       // body frame: the centre of mass at creation
  float centreOfMass[4];      // body frame
  float inertia[4][4];        // about the centre of mass
  float inverseInertia[4][4];
  float mass;
  float inverseMass;
  _TBCollisionGeometry* previous;
  _TBCollisionGeometry* next;  // a compound: its child ring's sentinel
  float volume;
  uint32_t flags;
  int32_t useCount;
  float minimumInertia;
  int32_t maxChildren;  // a compound: the size of its slot array
};

// Geometry flags.
constexpr uint32_t BGEOMFLAG_OWNSHAPE = 0x1;
constexpr uint32_t BGEOMFLAG_OWNSCHILDREN = 0x2;
constexpr uint32_t BGEOMFLAG_COPYSHAPE = 0x4;
constexpr uint32_t BGEOMFLAG_ISOTROPIC = 0x8;
constexpr uint32_t BGEOMFLAG_NOTACTORDRIVEN = 0x20;
constexpr uint32_t BGEOMFLAG_OWNWORLDSHAPE = 0x20000000;
constexpr uint32_t BGEOMFLAG_DELETED = 0x40000000;
constexpr uint32_t BGEOMFLAG_CALLERSTORAGE = 0x80000000u;

/// 1e18 as single precision: the radius of shapes without bounds.
constexpr float BGEOM_UNBOUNDED = 9.999999843067494e+17f;

/// Fills a primitive record of the collision type with default values (a, b, c: its sizes). 1, or 0 when
/// the type has no fixed size, size is short of its record, or it has no default; 0 writes nothing.
int bcCollisionPrimitiveCreate(_UBGeometryType out, int size, EBCollisionType kind, float a, float b, float c);
/// A geometry of the shape given in the body frame, re-centred on its centre of mass. Null when flag 0x4
/// asks to copy a shape without a fixed size.
_TBCollisionGeometry* bcCollisionGeometryCreate(_TBCollisionGeometry* storage, EBBodyType type, void* shape,
                                                float mass, void* user, int flags);
/// Adds child to compound (a new compound of maxChildren slots when null; a plain geometry is wrapped first)
/// at position (null: the child's shape origin) and orientation (null: identity). Returns the compound; a
/// full compound refuses the child with a log line.
_TBCollisionGeometry* bcCollisionGeometryAttach(_TBCollisionGeometry* compound, _TBCollisionGeometry* child,
                                                const float* position, const float* orientation, int maxChildren);
/// Deletes the geometry unless something still uses it.
void bcCollisionGeometryDelete(_TBCollisionGeometry* geometry, int unused);
void bCollisionGeometryUpdateRadius(_TBCollisionGeometry* geometry);
void bCollisionGeometryUpdateVolume(_TBCollisionGeometry* geometry);

/// Ties a hierarchical mesh geometry to the actor instance that animates it (null unties): the mesh takes the
/// actor's box, the actor is prepared and the sub-meshes record their placements; radius and volume follow.
void bcCollisionGeometrySetControllingActorInstance(_TBCollisionGeometry* geometry, _TBActorInstance* actor);

/// A world shape record for the geometry in storage (a new block when null); null for kinds without one.
_UBGeometryType bBodyCreateWorldCollisionGeometry(void* storage, _TBCollisionGeometry* geometry);
/// Copies into the world shape what the pose does not change.
void bBodyInitWorldCollisionGeometry(_TBCollisionGeometry* geometry, _UBGeometryType world);
/// Rebuilds the world shape from the pose (and a compound child's slot), then the body's bounds.
void bBodySetWorldCollisionGeometry(_TBBody* body, _TBCollisionGeometry* geometry, _UBGeometryType world,
                                    const float* position, const float* orientation, const float* childPosition,
                                    const float* childOrientation);
/// Frees the world shape (a mesh instance is released exactly once).
void bBodyDeleteWorldCollisionGeometry(_TBCollisionGeometry* geometry, _UBGeometryType world);
