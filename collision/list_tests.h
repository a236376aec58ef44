// Triangle lists and sphere lists: every pair with a list runs the ordinary
// pair test once per element, through the element tables of collision.h.
#pragma once
#include "collision/collision.h"

// The walkers take the body type of the other shape first, then the pair-test arguments.
/// Shape A against each triangle of list B; the list's attribute word goes into the triangles' flags.
int bcCollidePrimTriList(unsigned bodyTypeA, const void* a, const _TBCollisionTriangleList* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max);
/// Each triangle of list A against shape B; the caller's flags pass unchanged.
int bcCollideTriListPrim(unsigned bodyTypeB, const _TBCollisionTriangleList* a, const void* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max);
/// Shape A against each sphere of list B.
int bcCollidePrimSphereList(unsigned bodyTypeA, const void* a, const _TBCollisionSphereList* b,
                            const float* motionA, const float* motionB, const float* startA, int flags,
                            _TBCollision* out, int max);
/// Each sphere of list A against shape B.
int bcCollideSphereListPrim(unsigned bodyTypeB, const _TBCollisionSphereList* a, const void* b,
                            const float* motionA, const float* motionB, const float* startA, int flags,
                            _TBCollision* out, int max);

#define BC_LIST_TEST(name, A, B)                                                                                 \
  int name(const A* a, const B* b, const float* motionA, const float* motionB, const float* startA, int flags, \
           _TBCollision* out, int max)

// The entry points the dispatch table holds for pairs with a list.
BC_LIST_TEST(bcCollideSphereListSphereList, _TBCollisionSphereList, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideSphereListCone, _TBCollisionSphereList, _TBCollisionCone);
BC_LIST_TEST(bcCollideSphereListAACone, _TBCollisionSphereList, _TBCollisionAACone);
BC_LIST_TEST(bcCollideSphereListTriList, _TBCollisionSphereList, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideSphereListCapsule, _TBCollisionSphereList, _TBCollisionCapsule);
BC_LIST_TEST(bcCollideSphereListAACapsule, _TBCollisionSphereList, _TBCollisionAACapsule);
BC_LIST_TEST(bcCollideSphereListSphere, _TBCollisionSphereList, _TBCollisionSphere);
BC_LIST_TEST(bcCollideSphereListBox, _TBCollisionSphereList, _TBCollisionBox);
BC_LIST_TEST(bcCollideSphereListAABox, _TBCollisionSphereList, _TBCollisionAABox);
BC_LIST_TEST(bcCollideSphereListCylinder, _TBCollisionSphereList, _TBCollisionCylinder);
BC_LIST_TEST(bcCollideSphereListAACylinder, _TBCollisionSphereList, _TBCollisionAACylinder);
BC_LIST_TEST(bcCollideSphereListMesh, _TBCollisionSphereList, _TBCollisionMesh);
BC_LIST_TEST(bcCollideSphereListPlane, _TBCollisionSphereList, _TBCollisionPlane);
BC_LIST_TEST(bcCollideSphereListTriangle, _TBCollisionSphereList, _TBCollisionTriangle);
BC_LIST_TEST(bcCollideSphereListLine, _TBCollisionSphereList, _TBCollisionLine);
BC_LIST_TEST(bcCollideSphereListPoint, _TBCollisionSphereList, _TBCollisionPoint);

BC_LIST_TEST(bcCollideTriListCone, _TBCollisionTriangleList, _TBCollisionCone);
BC_LIST_TEST(bcCollideTriListAACone, _TBCollisionTriangleList, _TBCollisionAACone);
BC_LIST_TEST(bcCollideTriListTriList, _TBCollisionTriangleList, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideTriListCapsule, _TBCollisionTriangleList, _TBCollisionCapsule);
BC_LIST_TEST(bcCollideTriListAACapsule, _TBCollisionTriangleList, _TBCollisionAACapsule);
BC_LIST_TEST(bcCollideTriListSphere, _TBCollisionTriangleList, _TBCollisionSphere);
BC_LIST_TEST(bcCollideTriListBox, _TBCollisionTriangleList, _TBCollisionBox);
BC_LIST_TEST(bcCollideTriListAABox, _TBCollisionTriangleList, _TBCollisionAABox);
BC_LIST_TEST(bcCollideTriListCylinder, _TBCollisionTriangleList, _TBCollisionCylinder);
BC_LIST_TEST(bcCollideTriListAACylinder, _TBCollisionTriangleList, _TBCollisionAACylinder);
BC_LIST_TEST(bcCollideTriListMesh, _TBCollisionTriangleList, _TBCollisionMesh);
BC_LIST_TEST(bcCollideTriListPlane, _TBCollisionTriangleList, _TBCollisionPlane);
BC_LIST_TEST(bcCollideTriListTriangle, _TBCollisionTriangleList, _TBCollisionTriangle);
BC_LIST_TEST(bcCollideTriListLine, _TBCollisionTriangleList, _TBCollisionLine);
BC_LIST_TEST(bcCollideTriListPoint, _TBCollisionTriangleList, _TBCollisionPoint);

BC_LIST_TEST(bcCollideConeSphereList, _TBCollisionCone, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideAAConeSphereList, _TBCollisionAACone, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideTriListSphereList, _TBCollisionTriangleList, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideCapsuleSphereList, _TBCollisionCapsule, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideAACapsuleSphereList, _TBCollisionAACapsule, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideSphereSphereList, _TBCollisionSphere, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideBoxSphereList, _TBCollisionBox, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideAABoxSphereList, _TBCollisionAABox, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideCylinderSphereList, _TBCollisionCylinder, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideAACylinderSphereList, _TBCollisionAACylinder, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideMeshSphereList, _TBCollisionMesh, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideTriangleSphereList, _TBCollisionTriangle, _TBCollisionSphereList);
BC_LIST_TEST(bcCollideLineSphereList, _TBCollisionLine, _TBCollisionSphereList);
BC_LIST_TEST(bcCollidePointSphereList, _TBCollisionPoint, _TBCollisionSphereList);

BC_LIST_TEST(bcCollideConeTriList, _TBCollisionCone, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideAAConeTriList, _TBCollisionAACone, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideCapsuleTriList, _TBCollisionCapsule, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideAACapsuleTriList, _TBCollisionAACapsule, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideSphereTriList, _TBCollisionSphere, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideBoxTriList, _TBCollisionBox, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideAABoxTriList, _TBCollisionAABox, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideCylinderTriList, _TBCollisionCylinder, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideAACylinderTriList, _TBCollisionAACylinder, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideMeshTriList, _TBCollisionMesh, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideTriangleTriList, _TBCollisionTriangle, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollideLineTriList, _TBCollisionLine, _TBCollisionTriangleList);
BC_LIST_TEST(bcCollidePointTriList, _TBCollisionPoint, _TBCollisionTriangleList);

/// Box of the bounding sphere, extended by the motion; no static form.
void bcTriListGetBounds(const _TBCollisionTriangleList* list, _TBCollisionAABox* out, const float* motion,
                        const float*, const float*);
/// All of space, except that a level plane (normal x and z exactly 0) tops out at y = d.
void bcPlaneGetBounds(const _TBCollisionPlane* plane, _TBCollisionAABox* out, const float*, const float*,
                      const float*);
/// Union of the spheres' boxes, from sphere 0.
void bcSphereListGetStaticBounds(const _TBCollisionSphereList* list, _TBCollisionAABox* out);
void bcSphereListGetBounds(const _TBCollisionSphereList* list, _TBCollisionAABox* out, const float* motion,
                           const float*, const float*);
/// Recomputes the bounding sphere after the vertices moved (the per-triangle boxes are left alone).
void bcTriangleListSetBounds(_TBCollisionTriangleList* list);

/// Extends a static box by a motion: a component >= 0 raises the maximum, a negative one lowers the minimum.
void bcExtendBoundsByMotion(_TBCollisionAABox* box, const float* motion);
/// Disjoint on some axis; touching counts as overlapping.
inline bool bcBoxesDisjoint(const float* minA, const float* maxA, const float* minB, const float* maxB) {
  for (int k = 0; k < 3; ++k)
    if (maxA[k] < minB[k] || minA[k] > maxB[k]) return true;
  return false;
}
