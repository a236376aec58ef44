// The sphere against the solid shapes of bodies and props. Oriented shapes are
// tested by turning the sphere into the shape's own frame and calling the
// axis-aligned test. The cylinder works at the sphere's start only; the cone
// is its cross-section through the axis and the sphere's centre, handed to
// the sphere-against-triangle test.
#pragma once
#include "collision/pair_test.h"

/// At rest the box test below; moving, the sphere swept against the box's faces, then its edges.
BC_PAIR_TEST(bcCollideSphereAABox, _TBCollisionSphere, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideSphereBox, _TBCollisionSphere, _TBCollisionBox);
/// The box test at rest (startA null: the sphere's centre). Flags 0 answers whether they touch only.
BC_PAIR_TEST(bcCollideSphereAABoxStatic, _TBCollisionSphere, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideSphereAACylinder, _TBCollisionSphere, _TBCollisionAACylinder);
BC_PAIR_TEST(bcCollideSphereCylinder, _TBCollisionSphere, _TBCollisionCylinder);
BC_PAIR_TEST(bcCollideSphereAACone, _TBCollisionSphere, _TBCollisionAACone);
BC_PAIR_TEST(bcCollideSphereCone, _TBCollisionSphere, _TBCollisionCone);
/// Moving: the centre swept as a point against the capsule grown by the radius; else at rest, where the
/// contact point lies halfway between the centre and the core.
BC_PAIR_TEST(bcCollideSphereAACapsule, _TBCollisionSphere, _TBCollisionAACapsule);
BC_PAIR_TEST(bcCollideSphereCapsule, _TBCollisionSphere, _TBCollisionCapsule);
