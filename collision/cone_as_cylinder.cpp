// A cone (axis-aligned or not) against a cylinder or capsule, and the reverse,
// is tested as the cylinder of the same position, orientation, radius and
// height: the cone records begin exactly like the cylinder records.
#include "collision/cone_as_cylinder.h"

#include <cstring>

#include "collision/pair_table.h"

namespace {

// Copies the fields that place and size an upright cone into a separate cylinder record. The
// result starts uninitialised, so a field added to the cylinder record has to be set here as well.
// The byte count is the cylinder's, so the cone's position must be at least as long.
_TBCollisionAACylinder asCylinder(const _TBCollisionAACone* c) {
  _TBCollisionAACylinder r;
  std::memcpy(r.position, c->position, sizeof r.position);
  r.radius = c->radius;
  r.height = c->height;
  return r;
}
// The oriented overload, chosen by the argument's type; it carries the orientation too, so the
// cylinder leans exactly as the cone does.
_TBCollisionCylinder asCylinder(const _TBCollisionCone* c) {
  _TBCollisionCylinder r;
  std::memcpy(r.position, c->position, sizeof r.position);
  std::memcpy(r.orientation, c->orientation, sizeof r.orientation);
  r.radius = c->radius;
  r.height = c->height;
  return r;
}

}  // namespace

// The cone as A: the cylinder's row; the cone as B: the cylinder's column.
#define BC_CONE_FIRST(name, Cone, B, cylinderType, typeB)                                                      \
  int name(const Cone* a, const B* b, const float* motionA, const float* motionB, const float* startA,      \
           int flags, _TBCollision* out, int max) {                                                         \
    const auto cylinder = asCylinder(a);                                                                    \
    return bColFuncList[cylinderType][typeB](&cylinder, b, motionA, motionB, startA ? startA : a->position, \
                                             flags, out, max);                                              \
  }
// Here the cone is the second shape, so startA belongs to the other record and goes through
// unchanged, null included; the macro above replaces a null with the position in the caller's
// cone. The table is read at call time, so the cylinder entry has to be filled before the first
// call. The copy is a local and ends with the call.
#define BC_CONE_SECOND(name, A, Cone, typeA, cylinderType)                                                        \
  int name(const A* a, const Cone* b, const float* motionA, const float* motionB, const float* startA, int flags, \
           _TBCollision* out, int max) {                                                                         \
    const auto cylinder = asCylinder(b);                                                                         \
    return bColFuncList[typeA][cylinderType](a, &cylinder, motionA, motionB, startA, flags, out, max);           \
  }

// Each expansion defines one function the header declares, with the table row and column given by
// the last two arguments. The hit is that of the fuller shape: for a cone of radius 2 and height 4
// the true radius 3 up the axis is 2 * (1 - 3/4) = 0.5, yet the cylinder still has 2 there, so a
// thin capsule passing 1 from the axis can be reported.
BC_CONE_FIRST(bcCollideConeCapsule, _TBCollisionCone, _TBCollisionCapsule, BCOLLTYPE_CYLINDER, BCOLLTYPE_CAPSULE)
BC_CONE_FIRST(bcCollideConeAACapsule, _TBCollisionCone, _TBCollisionAACapsule, BCOLLTYPE_CYLINDER,
              BCOLLTYPE_AACAPSULE)
BC_CONE_FIRST(bcCollideConeCylinder, _TBCollisionCone, _TBCollisionCylinder, BCOLLTYPE_CYLINDER, BCOLLTYPE_CYLINDER)
BC_CONE_FIRST(bcCollideConeAACylinder, _TBCollisionCone, _TBCollisionAACylinder, BCOLLTYPE_CYLINDER,
              BCOLLTYPE_AACYLINDER)
BC_CONE_FIRST(bcCollideAAConeCapsule, _TBCollisionAACone, _TBCollisionCapsule, BCOLLTYPE_AACYLINDER,
              BCOLLTYPE_CAPSULE)
BC_CONE_FIRST(bcCollideAAConeAACapsule, _TBCollisionAACone, _TBCollisionAACapsule, BCOLLTYPE_AACYLINDER,
              BCOLLTYPE_AACAPSULE)
BC_CONE_FIRST(bcCollideAAConeCylinder, _TBCollisionAACone, _TBCollisionCylinder, BCOLLTYPE_AACYLINDER,
              BCOLLTYPE_CYLINDER)
BC_CONE_FIRST(bcCollideAAConeAACylinder, _TBCollisionAACone, _TBCollisionAACylinder, BCOLLTYPE_AACYLINDER,
              BCOLLTYPE_AACYLINDER)
BC_CONE_SECOND(bcCollideCapsuleCone, _TBCollisionCapsule, _TBCollisionCone, BCOLLTYPE_CAPSULE, BCOLLTYPE_CYLINDER)
BC_CONE_SECOND(bcCollideCapsuleAACone, _TBCollisionCapsule, _TBCollisionAACone, BCOLLTYPE_CAPSULE,
               BCOLLTYPE_AACYLINDER)
BC_CONE_SECOND(bcCollideAACapsuleCone, _TBCollisionAACapsule, _TBCollisionCone, BCOLLTYPE_AACAPSULE,
               BCOLLTYPE_CYLINDER)
BC_CONE_SECOND(bcCollideAACapsuleAACone, _TBCollisionAACapsule, _TBCollisionAACone, BCOLLTYPE_AACAPSULE,
               BCOLLTYPE_AACYLINDER)
BC_CONE_SECOND(bcCollideCylinderCone, _TBCollisionCylinder, _TBCollisionCone, BCOLLTYPE_CYLINDER, BCOLLTYPE_CYLINDER)
BC_CONE_SECOND(bcCollideCylinderAACone, _TBCollisionCylinder, _TBCollisionAACone, BCOLLTYPE_CYLINDER,
               BCOLLTYPE_AACYLINDER)
BC_CONE_SECOND(bcCollideAACylinderCone, _TBCollisionAACylinder, _TBCollisionCone, BCOLLTYPE_AACYLINDER,
               BCOLLTYPE_CYLINDER)
BC_CONE_SECOND(bcCollideAACylinderAACone, _TBCollisionAACylinder, _TBCollisionAACone, BCOLLTYPE_AACYLINDER,
               BCOLLTYPE_AACYLINDER)

namespace {

// Rows are filed under the cone types, while the functions look up the cylinder types. Keep the
// two apart: bcCollideConeCylinder filed under cylinder against cylinder would fetch itself from
// the table and recurse without end. Both orders of each pair have a row; cone against cone is not
// among them.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_CAPSULE, bcCollideConeCapsule),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_AACAPSULE, bcCollideConeAACapsule),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_CYLINDER, bcCollideConeCylinder),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_AACYLINDER, bcCollideConeAACylinder),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_CAPSULE, bcCollideAAConeCapsule),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_AACAPSULE, bcCollideAAConeAACapsule),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_CYLINDER, bcCollideAAConeCylinder),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_AACYLINDER, bcCollideAAConeAACylinder),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_CONE, bcCollideCapsuleCone),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_AACONE, bcCollideCapsuleAACone),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_CONE, bcCollideAACapsuleCone),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_AACONE, bcCollideAACapsuleAACone),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_CONE, bcCollideCylinderCone),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_AACONE, bcCollideCylinderAACone),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_CONE, bcCollideAACylinderCone),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_AACONE, bcCollideAACylinderAACone),
};

}  // namespace

// Carries pair tests only; the oriented cone's bounds come with bcConeTests.
const TBCollisionFamily bcConeAsCylinderTests = BC_PAIRS_ONLY("cone-as-cylinder", kRows);
