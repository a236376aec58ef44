// The sixteen pair tests of a cone against a cylinder or capsule (either way
// round), run as the matching cylinder tests on the cone's record.
#pragma once
#include "collision/collision.h"

// One signature serves all sixteen tests. It must stay in step with the two macros that write the
// definitions: a changed parameter type there would define a separate overload and leave the
// declared one without a body at link time. The macro is not undefined, so it stays visible to
// files that include this header.
#define BC_CONE_TEST(name, A, B)                                                                                 \
  int name(const A* a, const B* b, const float* motionA, const float* motionB, const float* startA, int flags, \
           _TBCollision* out, int max)

BC_CONE_TEST(bcCollideConeCapsule, _TBCollisionCone, _TBCollisionCapsule);
BC_CONE_TEST(bcCollideConeAACapsule, _TBCollisionCone, _TBCollisionAACapsule);
BC_CONE_TEST(bcCollideConeCylinder, _TBCollisionCone, _TBCollisionCylinder);
BC_CONE_TEST(bcCollideConeAACylinder, _TBCollisionCone, _TBCollisionAACylinder);
BC_CONE_TEST(bcCollideAAConeCapsule, _TBCollisionAACone, _TBCollisionCapsule);
BC_CONE_TEST(bcCollideAAConeAACapsule, _TBCollisionAACone, _TBCollisionAACapsule);
BC_CONE_TEST(bcCollideAAConeCylinder, _TBCollisionAACone, _TBCollisionCylinder);
BC_CONE_TEST(bcCollideAAConeAACylinder, _TBCollisionAACone, _TBCollisionAACylinder);
// From here on the cone is second and a null startA is handed on as it is; in the eight above it
// becomes the cone's position.
BC_CONE_TEST(bcCollideCapsuleCone, _TBCollisionCapsule, _TBCollisionCone);
BC_CONE_TEST(bcCollideCapsuleAACone, _TBCollisionCapsule, _TBCollisionAACone);
BC_CONE_TEST(bcCollideAACapsuleCone, _TBCollisionAACapsule, _TBCollisionCone);
BC_CONE_TEST(bcCollideAACapsuleAACone, _TBCollisionAACapsule, _TBCollisionAACone);
BC_CONE_TEST(bcCollideCylinderCone, _TBCollisionCylinder, _TBCollisionCone);
BC_CONE_TEST(bcCollideCylinderAACone, _TBCollisionCylinder, _TBCollisionAACone);
BC_CONE_TEST(bcCollideAACylinderCone, _TBCollisionAACylinder, _TBCollisionCone);
BC_CONE_TEST(bcCollideAACylinderAACone, _TBCollisionAACylinder, _TBCollisionAACone);
