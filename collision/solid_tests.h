// The pair tests whose first shape is a box, capsule, cone or cylinder, axis-aligned or oriented, their
// bounds and their mesh helpers. Apart from the box's sweep onto a plane and the tests answered through the
// point or sphere tests, all are at rest: a motion only marks the contact as found at the start.
#pragma once
#include "collision/mesh_traversal.h"
#include "collision/pair_test.h"

// The axis-aligned box as A: the plane, box and mesh tests are its own; the rest
// answer through the other shape's test.
BC_PAIR_TEST(bcCollideAABoxPlane, _TBCollisionAABox, _TBCollisionPlane);
BC_PAIR_TEST(bcCollideAABoxAABox, _TBCollisionAABox, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideAABoxBox, _TBCollisionAABox, _TBCollisionBox);
BC_PAIR_TEST(bcCollideAABoxMesh, _TBCollisionAABox, _TBCollisionMesh);
BC_PAIR_TEST(bcCollideAABoxPoint, _TBCollisionAABox, _TBCollisionPoint);
BC_PAIR_TEST(bcCollideAABoxLine, _TBCollisionAABox, _TBCollisionLine);
BC_PAIR_TEST(bcCollideAABoxTriangle, _TBCollisionAABox, _TBCollisionTriangle);
BC_PAIR_TEST(bcCollideAABoxSphere, _TBCollisionAABox, _TBCollisionSphere);
BC_PAIR_TEST(bcCollideAABoxAACylinder, _TBCollisionAABox, _TBCollisionAACylinder);
BC_PAIR_TEST(bcCollideAABoxCylinder, _TBCollisionAABox, _TBCollisionCylinder);
BC_PAIR_TEST(bcCollideAABoxAACone, _TBCollisionAABox, _TBCollisionAACone);
BC_PAIR_TEST(bcCollideAABoxCone, _TBCollisionAABox, _TBCollisionCone);
BC_PAIR_TEST(bcCollideAABoxAACapsule, _TBCollisionAABox, _TBCollisionAACapsule);
BC_PAIR_TEST(bcCollideAABoxCapsule, _TBCollisionAABox, _TBCollisionCapsule);
void bcAABoxGetStaticBounds(const _TBCollisionAABox* box, _TBCollisionAABox* out);
void bcAABoxGetBounds(const _TBCollisionAABox* box, _TBCollisionAABox* out, const float* motion, const float*,
                      const float*);

// The upright capsule as A (a character standing): plane, triangle, boxes,
// capsules and meshes are its own tests; the rest answer the other way round.
BC_PAIR_TEST(bcCollideAACapsulePlane, _TBCollisionAACapsule, _TBCollisionPlane);
BC_PAIR_TEST(bcCollideAACapsuleTriangle, _TBCollisionAACapsule, _TBCollisionTriangle);
BC_PAIR_TEST(bcCollideAACapsuleAABox, _TBCollisionAACapsule, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideAACapsuleBox, _TBCollisionAACapsule, _TBCollisionBox);
BC_PAIR_TEST(bcCollideAACapsuleAACapsule, _TBCollisionAACapsule, _TBCollisionAACapsule);
BC_PAIR_TEST(bcCollideAACapsuleCapsule, _TBCollisionAACapsule, _TBCollisionCapsule);
BC_PAIR_TEST(bcCollideAACapsuleMesh, _TBCollisionAACapsule, _TBCollisionMesh);
BC_PAIR_TEST(bcCollideAACapsulePoint, _TBCollisionAACapsule, _TBCollisionPoint);
BC_PAIR_TEST(bcCollideAACapsuleLine, _TBCollisionAACapsule, _TBCollisionLine);
BC_PAIR_TEST(bcCollideAACapsuleSphere, _TBCollisionAACapsule, _TBCollisionSphere);
BC_PAIR_TEST(bcCollideAACapsuleAACylinder, _TBCollisionAACapsule, _TBCollisionAACylinder);
BC_PAIR_TEST(bcCollideAACapsuleCylinder, _TBCollisionAACapsule, _TBCollisionCylinder);
void bcAACapsuleGetStaticBounds(const _TBCollisionAACapsule* capsule, _TBCollisionAABox* out);
void bcAACapsuleGetBounds(const _TBCollisionAACapsule* capsule, _TBCollisionAABox* out, const float* motion,
                          const float*, const float*);

// The upright cone as A, at rest: plane, triangle, cones and meshes are its own
// tests; boxes go through the oriented cone's box test.
BC_PAIR_TEST(bcCollideAAConePlane, _TBCollisionAACone, _TBCollisionPlane);
BC_PAIR_TEST(bcCollideAAConePoint, _TBCollisionAACone, _TBCollisionPoint);
BC_PAIR_TEST(bcCollideAAConeLine, _TBCollisionAACone, _TBCollisionLine);
BC_PAIR_TEST(bcCollideAAConeTriangle, _TBCollisionAACone, _TBCollisionTriangle);
BC_PAIR_TEST(bcCollideAAConeSphere, _TBCollisionAACone, _TBCollisionSphere);
BC_PAIR_TEST(bcCollideAAConeAABox, _TBCollisionAACone, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideAAConeBox, _TBCollisionAACone, _TBCollisionBox);
BC_PAIR_TEST(bcCollideAAConeAACone, _TBCollisionAACone, _TBCollisionAACone);
BC_PAIR_TEST(bcCollideAAConeCone, _TBCollisionAACone, _TBCollisionCone);
BC_PAIR_TEST(bcCollideAAConeMesh, _TBCollisionAACone, _TBCollisionMesh);
void bcAAConeGetStaticBounds(const _TBCollisionAACone* cone, _TBCollisionAABox* out);
void bcAAConeGetBounds(const _TBCollisionAACone* cone, _TBCollisionAABox* out, const float* motion, const float*,
                       const float*);

// The upright cylinder as A, at rest: plane, triangle, cylinders, capsules and
// meshes are its own tests; boxes go through the oriented cylinder's box test.
BC_PAIR_TEST(bcCollideAACylinderPlane, _TBCollisionAACylinder, _TBCollisionPlane);
BC_PAIR_TEST(bcCollideAACylinderPoint, _TBCollisionAACylinder, _TBCollisionPoint);
BC_PAIR_TEST(bcCollideAACylinderLine, _TBCollisionAACylinder, _TBCollisionLine);
BC_PAIR_TEST(bcCollideAACylinderTriangle, _TBCollisionAACylinder, _TBCollisionTriangle);
BC_PAIR_TEST(bcCollideAACylinderSphere, _TBCollisionAACylinder, _TBCollisionSphere);
BC_PAIR_TEST(bcCollideAACylinderAABox, _TBCollisionAACylinder, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideAACylinderBox, _TBCollisionAACylinder, _TBCollisionBox);
BC_PAIR_TEST(bcCollideAACylinderAACylinder, _TBCollisionAACylinder, _TBCollisionAACylinder);
BC_PAIR_TEST(bcCollideAACylinderCylinder, _TBCollisionAACylinder, _TBCollisionCylinder);
BC_PAIR_TEST(bcCollideAACylinderAACapsule, _TBCollisionAACylinder, _TBCollisionAACapsule);
BC_PAIR_TEST(bcCollideAACylinderCapsule, _TBCollisionAACylinder, _TBCollisionCapsule);
BC_PAIR_TEST(bcCollideAACylinderMesh, _TBCollisionAACylinder, _TBCollisionMesh);
void bcAACylinderGetStaticBounds(const _TBCollisionAACylinder* cylinder, _TBCollisionAABox* out);
void bcAACylinderGetBounds(const _TBCollisionAACylinder* cylinder, _TBCollisionAABox* out, const float* motion,
                           const float*, const float*);
/// The closest point of the solid cylinder to point; 1 when nothing was clamped (inside or on it).
int bClosestAACylinderPointToPoint(float* out, const float* point, const _TBCollisionAACylinder* cylinder);

// The oriented box as A: every test runs in the box's own frame through an
// axis-aligned test, or the other way round.
BC_PAIR_TEST(bcCollideBoxPlane, _TBCollisionBox, _TBCollisionPlane);
BC_PAIR_TEST(bcCollideBoxPoint, _TBCollisionBox, _TBCollisionPoint);
BC_PAIR_TEST(bcCollideBoxLine, _TBCollisionBox, _TBCollisionLine);
BC_PAIR_TEST(bcCollideBoxTriangle, _TBCollisionBox, _TBCollisionTriangle);
BC_PAIR_TEST(bcCollideBoxSphere, _TBCollisionBox, _TBCollisionSphere);
BC_PAIR_TEST(bcCollideBoxAABox, _TBCollisionBox, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideBoxBox, _TBCollisionBox, _TBCollisionBox);
BC_PAIR_TEST(bcCollideBoxAACylinder, _TBCollisionBox, _TBCollisionAACylinder);
BC_PAIR_TEST(bcCollideBoxCylinder, _TBCollisionBox, _TBCollisionCylinder);
BC_PAIR_TEST(bcCollideBoxAACone, _TBCollisionBox, _TBCollisionAACone);
BC_PAIR_TEST(bcCollideBoxCone, _TBCollisionBox, _TBCollisionCone);
BC_PAIR_TEST(bcCollideBoxAACapsule, _TBCollisionBox, _TBCollisionAACapsule);
BC_PAIR_TEST(bcCollideBoxCapsule, _TBCollisionBox, _TBCollisionCapsule);
BC_PAIR_TEST(bcCollideBoxMesh, _TBCollisionBox, _TBCollisionMesh);
void bcBoxGetStaticBounds(const _TBCollisionBox* box, _TBCollisionAABox* out);
void bcBoxGetBounds(const _TBCollisionBox* box, _TBCollisionAABox* out, const float* motion, const float*,
                    const float*);
/// A (the record's shape), its reference point and motion through worldToMesh; meshToWorld is not read.
void bTranslateBoxWorldToMesh(const float meshToWorld[4][4], const float worldToMesh[4][4],
                              const _TBCollisionParameters* parameters, _TBCollisionBox* outShape, float* outMotion,
                              float* outStart);
int bCollideVoidBoxCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance* node,
                                 void* parameters);

// The oriented capsule as A, at rest: plane, box and capsules are its own
// tests; the triangle runs in its frame.
BC_PAIR_TEST(bcCollideCapsulePlane, _TBCollisionCapsule, _TBCollisionPlane);
BC_PAIR_TEST(bcCollideCapsulePoint, _TBCollisionCapsule, _TBCollisionPoint);
BC_PAIR_TEST(bcCollideCapsuleLine, _TBCollisionCapsule, _TBCollisionLine);
BC_PAIR_TEST(bcCollideCapsuleTriangle, _TBCollisionCapsule, _TBCollisionTriangle);
BC_PAIR_TEST(bcCollideCapsuleSphere, _TBCollisionCapsule, _TBCollisionSphere);
BC_PAIR_TEST(bcCollideCapsuleAABox, _TBCollisionCapsule, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideCapsuleBox, _TBCollisionCapsule, _TBCollisionBox);
BC_PAIR_TEST(bcCollideCapsuleAACylinder, _TBCollisionCapsule, _TBCollisionAACylinder);
BC_PAIR_TEST(bcCollideCapsuleCylinder, _TBCollisionCapsule, _TBCollisionCylinder);
BC_PAIR_TEST(bcCollideCapsuleAACapsule, _TBCollisionCapsule, _TBCollisionAACapsule);
BC_PAIR_TEST(bcCollideCapsuleCapsule, _TBCollisionCapsule, _TBCollisionCapsule);
BC_PAIR_TEST(bcCollideCapsuleMesh, _TBCollisionCapsule, _TBCollisionMesh);
void bcCapsuleGetStaticBounds(const _TBCollisionCapsule* capsule, _TBCollisionAABox* out);
void bcCapsuleGetBounds(const _TBCollisionCapsule* capsule, _TBCollisionAABox* out, const float* motion, const float*,
                        const float*);
/// A (the record's shape), its reference point and motion through worldToMesh; meshToWorld is not read.
void bTranslateCapsuleWorldToMesh(const float meshToWorld[4][4], const float worldToMesh[4][4],
                                  const _TBCollisionParameters* parameters, _TBCollisionCapsule* outShape,
                                  float* outMotion, float* outStart);
int bCollideVoidCapsuleCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance* node,
                                     void* parameters);

// The oriented cone as A, at rest: plane and box are its own tests; the
// triangle and cones run in a frame.
BC_PAIR_TEST(bcCollideConePlane, _TBCollisionCone, _TBCollisionPlane);
BC_PAIR_TEST(bcCollideConePoint, _TBCollisionCone, _TBCollisionPoint);
BC_PAIR_TEST(bcCollideConeLine, _TBCollisionCone, _TBCollisionLine);
BC_PAIR_TEST(bcCollideConeTriangle, _TBCollisionCone, _TBCollisionTriangle);
BC_PAIR_TEST(bcCollideConeSphere, _TBCollisionCone, _TBCollisionSphere);
BC_PAIR_TEST(bcCollideConeAABox, _TBCollisionCone, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideConeBox, _TBCollisionCone, _TBCollisionBox);
BC_PAIR_TEST(bcCollideConeAACone, _TBCollisionCone, _TBCollisionAACone);
BC_PAIR_TEST(bcCollideConeCone, _TBCollisionCone, _TBCollisionCone);
BC_PAIR_TEST(bcCollideConeMesh, _TBCollisionCone, _TBCollisionMesh);
void bcConeGetStaticBounds(const _TBCollisionCone* cone, _TBCollisionAABox* out);
void bcConeGetBounds(const _TBCollisionCone* cone, _TBCollisionAABox* out, const float* motion, const float*,
                     const float*);
/// A (the record's shape), its reference point and motion through worldToMesh; meshToWorld is not read.
void bTranslateConeWorldToMesh(const float meshToWorld[4][4], const float worldToMesh[4][4],
                               const _TBCollisionParameters* parameters, _TBCollisionCone* outShape, float* outMotion,
                               float* outStart);
int bCollideVoidConeCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance* node,
                                  void* parameters);

// The oriented cylinder as A, at rest: the box test is its own; the rest run in
// a frame or the other way round.
BC_PAIR_TEST(bcCollideCylinderPlane, _TBCollisionCylinder, _TBCollisionPlane);
BC_PAIR_TEST(bcCollideCylinderPoint, _TBCollisionCylinder, _TBCollisionPoint);
BC_PAIR_TEST(bcCollideCylinderLine, _TBCollisionCylinder, _TBCollisionLine);
BC_PAIR_TEST(bcCollideCylinderTriangle, _TBCollisionCylinder, _TBCollisionTriangle);
BC_PAIR_TEST(bcCollideCylinderSphere, _TBCollisionCylinder, _TBCollisionSphere);
BC_PAIR_TEST(bcCollideCylinderAABox, _TBCollisionCylinder, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideCylinderBox, _TBCollisionCylinder, _TBCollisionBox);
BC_PAIR_TEST(bcCollideCylinderAACylinder, _TBCollisionCylinder, _TBCollisionAACylinder);
BC_PAIR_TEST(bcCollideCylinderCylinder, _TBCollisionCylinder, _TBCollisionCylinder);
BC_PAIR_TEST(bcCollideCylinderAACapsule, _TBCollisionCylinder, _TBCollisionAACapsule);
BC_PAIR_TEST(bcCollideCylinderCapsule, _TBCollisionCylinder, _TBCollisionCapsule);
BC_PAIR_TEST(bcCollideCylinderMesh, _TBCollisionCylinder, _TBCollisionMesh);
void bcCylinderGetStaticBounds(const _TBCollisionCylinder* cylinder, _TBCollisionAABox* out);
void bcCylinderGetBounds(const _TBCollisionCylinder* cylinder, _TBCollisionAABox* out, const float* motion,
                         const float*, const float*);
/// A (the record's shape), its reference point and motion through worldToMesh; meshToWorld is not read.
void bTranslateCylinderWorldToMesh(const float meshToWorld[4][4], const float worldToMesh[4][4],
                                   const _TBCollisionParameters* parameters, _TBCollisionCylinder* outShape,
                                   float* outMotion, float* outStart);
int bCollideVoidCylinderCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance* node,
                                      void* parameters);
