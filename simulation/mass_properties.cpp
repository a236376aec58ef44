/*
 * Changes the mass, inertia, centre of mass, shape offset and size of an existing body and brings
 * the derived values back in step. Tensor changes made through a body end in
 * bcCollisionGeometrySetMomentOfInertia, which fills the inverse, the isotropic flag and the
 * minimum, and then in bBodyUpdateWorldInverseInertia. Changes of place or size alter the
 * geometry's own data first and then renew what depends on it, such as the radius, the bounds, the
 * contacts or the world shape. Offsets may be given in world axes but are applied to the geometry
 * in body axes. Joints are touched only when the caller asks.
 */
#include "simulation/mass_properties.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "kernel/maths/inertia.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/joint.h"
#include "simulation/simulation.h"

namespace {

// Limit for each element of a tensor that goes through the full matrix inverse; diagonal tensors
// are not clamped.
constexpr float kClamp = 1e11f;

// Every point of the shape data moves by d (vertices, ends, centres, corners).
void translateShape(_UBGeometryType s, EBBodyType type, const float* d) {
  if (!s.any) return;
  auto move = [&](float* p) {
    for (int k = 0; k < 3; ++k) p[k] += d[k];
  };
  switch (type) {
    case BBODYTYPE_POINT:
      move(s.point->position);
      break;
    case BBODYTYPE_LINE:
      move(s.line->start);
      move(s.line->end);
      break;
    case BBODYTYPE_TRIANGLE:
      for (auto& v : s.triangle->vertex) move(v);
      break;
    case BBODYTYPE_AABOX: case BBODYTYPE_AABOX_HOLLOW:
      move(s.aaBox->min);
      move(s.aaBox->max);
      break;
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_AACYLINDER_HOLLOW: case BBODYTYPE_AACONE:
    case BBODYTYPE_AACONE_HOLLOW: case BBODYTYPE_AACAPSULE: case BBODYTYPE_AACAPSULE_HOLLOW:
      move(s.aaCylinder->position);
      break;
    case BBODYTYPE_CYLINDER: case BBODYTYPE_CYLINDER_HOLLOW: case BBODYTYPE_CONE: case BBODYTYPE_CONE_HOLLOW:
    case BBODYTYPE_CAPSULE: case BBODYTYPE_CAPSULE_HOLLOW:
      move(s.cylinder->position);
      break;
    case BBODYTYPE_BOX: case BBODYTYPE_BOX_HOLLOW:
      move(s.box->centre);
      break;
    case BBODYTYPE_SPHERE: case BBODYTYPE_SPHERE_HOLLOW:
      move(s.sphere->centre);
      break;
    case BBODYTYPE_SPHERELIST:
      for (int i = 0; i < s.sphereList->count; ++i) move(s.sphereList->spheres[i].centre);
      break;
    // Types without a case, the compound among them, are left unchanged.
    default:
      break;
  }
}

// A body-axes offset from the caller's axes.
void toBodyAxes(const _TBBody* body, float* out, const float* offset, EBBodySpaceRefType axes) {
  if (axes == BBODYAXES_WORLD)
    bmSimMatVector33(out, body->inverseRotation, offset);
  else
    std::memcpy(out, offset, sizeof(float) * 3);
  out[3] = 1.0f;
}

void storeTensor(_TBBody* body, float I[4][4]) {
  bcCollisionGeometrySetMomentOfInertia(body->geometry, I);
  bBodyUpdateWorldInverseInertia(body);
}

// Approximate square root for positive s: halving the distance of the float's bits from those of
// 1.0 gives a guess, and one Newton step improves it. For s = 2 the guess is 1.5, and the result
// is 0.5 * (1.5 + 1.3333) = 1.4167.
float scaleRoot(float s) {
  const float g = std::bit_cast<float>(((std::bit_cast<int32_t>(s) - 0x3F800000) >> 1) + 0x3F800000);
  return 0.5f * (g + s / g);
}

}  // namespace

void bcCollisionGeometrySetMomentOfInertia(_TBCollisionGeometry* g, const float (*inertia)[4]) {
  float I[4][4];
  // The local copy lets a caller pass the geometry's own tensor.
  std::memcpy(I, inertia, sizeof I);
  std::memcpy(g->inertia, I, sizeof I);
  g->flags &= ~BGEOMFLAG_ISOTROPIC;
  const bool diagonal = I[0][1] == 0.0f && I[0][2] == 0.0f && I[1][0] == 0.0f && I[1][2] == 0.0f &&
                        I[2][0] == 0.0f && I[2][1] == 0.0f;
  // A zero moment gets a zero inverse instead of an infinity.
  auto inv = [](float x) { return x != 0.0f ? 1.0f / x : 0.0f; };
  auto least = [](float a, float b, float c) {
    const float m = a < b ? a : b;
    return m < c ? m : c;
  };
  if (diagonal) {
    std::memset(g->inverseInertia, 0, sizeof g->inverseInertia);
    // The flag was cleared above, so it is set only while the three moments are exactly equal.
    if (I[0][0] == I[1][1] && I[1][1] == I[2][2]) {
      g->flags |= BGEOMFLAG_ISOTROPIC;
      g->inverseInertia[0][0] = g->inverseInertia[1][1] = g->inverseInertia[2][2] = inv(I[0][0]);
      g->minimumInertia = I[0][0];
    } else {
      for (int k = 0; k < 3; ++k) g->inverseInertia[k][k] = inv(I[k][k]);
      g->minimumInertia = least(I[0][0], I[1][1], I[2][2]);
    }
    return;
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      float& e = g->inertia[r][c];
      if (e > kClamp) e = kClamp;
      if (e < -kClamp) e = -kClamp;
    }
  // Taken from the diagonal after clamping, not from the principal moments.
  g->minimumInertia = least(g->inertia[0][0], g->inertia[1][1], g->inertia[2][2]);
  // A tensor that cannot be inverted gets an all-zero inverse.
  if (!bmVanillaMatInverse(g->inverseInertia, g->inertia)) std::memset(g->inverseInertia, 0, sizeof g->inverseInertia);
}

// With axes other than local or world the tensor stays as it is, and only the world inverse is
// renewed.
void bcBodySetMomentOfInertia(_TBBody* body, const float (*inertia)[4], EBBodySpaceRefType axes) {
  float I[4][4];
  std::memcpy(I, inertia, sizeof I);
  if (axes == BBODYAXES_LOCAL) {
    bcCollisionGeometrySetMomentOfInertia(body->geometry, I);
  } else if (axes == BBODYAXES_WORLD) {
    bmSimMatProduct33(I, body->rotation, I);
    bmSimMatProduct33(I, I, body->inverseRotation);
    bcCollisionGeometrySetMomentOfInertia(body->geometry, I);
  }
  bBodyUpdateWorldInverseInertia(body);
}

// The world branch undoes the products of bcBodySetMomentOfInertia, so a world tensor set and read
// back at the same rotation agrees up to rounding. For other axes values out is not written.
void bcBodyGetMomentOfInertia(const _TBBody* body, float (*out)[4], EBBodySpaceRefType axes) {
  if (axes == BBODYAXES_LOCAL) {
    std::memcpy(out, body->geometry->inertia, sizeof(float) * 16);
  } else if (axes == BBODYAXES_WORLD) {
    std::memcpy(out, body->geometry->inertia, sizeof(float) * 16);
    bmSimMatProduct33(out, body->inverseRotation, out);
    bmSimMatProduct33(out, out, body->rotation);
  }
}

void bcBodyScaleMomentOfInertia(_TBBody* body, float* s) {
  float I[4][4];
  std::memcpy(I, body->geometry->inertia, sizeof I);
  // Equal scales are applied directly, which avoids the error of the approximate root.
  if (s[0] == s[1] && s[1] == s[2]) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) I[r][c] *= s[0];
  } else {
    // Scaling by the roots of row and column keeps a symmetric tensor symmetric. Scales (4, 1, 1)
    // give factors (2, 1, 1): element [0][0] grows by 4, [0][1] and [1][0] by 2, and [1][1] stays.
    const float f[3] = {scaleRoot(s[0]), scaleRoot(s[1]), scaleRoot(s[2])};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) I[r][c] *= f[r] * f[c];
  }
  storeTensor(body, I);
}

void bcBodySetMass(_TBBody* body, float mass, int scaleInertia, int refreshJoints) {
  _TBCollisionGeometry* g = body->geometry;
  const float old = g->mass;
  const float ratio = old != 0.0f ? mass / old : 0.0f;
  g->mass = mass;
  g->inverseMass = mass != 0.0f ? 1.0f / mass : 0.0f;
  // From mass 2 to 6 the tensor grows by 3. An old mass of zero gives no ratio, so the tensor is
  // left alone; one scaled down to zero along with the mass does not come back with a later mass.
  if (scaleInertia && old != 0.0f) {
    float s[4] = {ratio, ratio, ratio, 1.0f};
    bcBodyScaleMomentOfInertia(body, s);
  }
  // The joints' spring constants are shared out by the bodies' inverse masses.
  _TBSimulation* sim = body->simulation;
  if (!refreshJoints || !sim) return;
  // The list is a ring that ends where it meets its head again. This has to come after the new
  // inverse mass is stored.
  for (auto* j = static_cast<_TBJoint*>(sim->jointList->next); static_cast<void*>(j) != sim->jointList; j = j->next)
    if (j->bodyA == body || j->bodyB == body) bSimulationSetJointForce(sim, j);
}

void bcBodyAdjustCentreOfMass(_TBBody* body, const float* offset, float mass, const float (*inertia)[4],
                              int adjustJoints, EBBodySpaceRefType axes) {
  _TBCollisionGeometry* g = body->geometry;
  float d[4];
  toBodyAxes(body, d, offset, axes);
  const float back[4] = {-d[0], -d[1], -d[2], 1.0f};
  // The shape goes back by d in body axes while the position later goes forward by d turned to the
  // world, so the shape stays put. Unrotated with d = (1, 0, 0), a point at x = 3 moves to 2 and
  // the body moves by 1, which makes 3 again.
  translateShape(g->shape, g->type, back);
  if (mass != -1.0f) {
    g->mass = mass;
    g->inverseMass = mass != 0.0f ? 1.0f / mass : 0.0f;
  }
  float I[4][4];
  if (inertia) {
    std::memcpy(I, inertia, sizeof I);
  } else {
    std::memset(I, 0, sizeof I);
    // Adds into I, hence the clearing before it, and reads g->mass, so a new mass must already be
    // stored.
    bmAddMomentOfInertia(I, d, g->inertia, g->mass);
  }
  storeTensor(body, I);
  for (int k = 0; k < 3; ++k) {
    g->shapeOrigin[k] += d[k];
    g->centreOfMass[k] += d[k];
  }
  bCollisionGeometryUpdateRadius(g);
  // Needs the radius renewed by the line above.
  bcCollisionNodeSetBounds(body->collisionNode, g->radius, &body->bounds, nullptr);
  float r[4];
  bmSimMatVector33(r, body->rotation, d);
  for (int k = 0; k < 3; ++k) body->position[k] += r[k];
  if (!adjustJoints || !body->simulation) return;
  // The anchors were measured from the old centre of mass.
  const void* head = body->simulation->jointList;
  for (auto* j = static_cast<_TBJoint*>(body->simulation->jointList->next); j != head; j = j->next) {
    if (!(j->flags & BJOINTFLAG_HEAD)) continue;
    // An anchor fixed in the world shifts by -d as seen from the new centre. Both sides are tested
    // because the body may be either one.
    if (j->bodyA == body) bJointAdjustOffsets(j, back, nullptr);
    if (j->bodyB == body) bJointAdjustOffsets(j, nullptr, back);
  }
}

// Moves the geometry's centres and origin but not the shape data itself. A nonzero
// keepBodyPosition stops there: the body is not enabled or moved, and its contacts are not
// updated.
void bcBodyOffsetCollision(_TBBody* body, float* offset, int keepBodyPosition, EBBodySpaceRefType axes) {
  _TBCollisionGeometry* g = body->geometry;
  float d[4], w[4];
  toBodyAxes(body, d, offset, axes);
  bmSimMatVector33(w, body->rotation, d);
  for (int k = 0; k < 3; ++k) {
    g->geometricCentre[k] += d[k];
    g->shapeOrigin[k] += d[k];
    g->centreOfMass[k] += d[k];
  }
  if (keepBodyPosition) return;
  bcBodyEnable(body, 0);
  for (int k = 0; k < 3; ++k) body->position[k] += w[k];
  // Comes after the move and before the contact update, which should see the new place.
  bBodyChangedPosition(body, 1);
  if (body->simulation) bSimUpdateBodyContacts(body->simulation, body);
}

// Scales positions and sizes about the local origin; directions are not touched.
void bCollisionDataScale(_UBGeometryType s, EBBodyType type, float f) {
  if (f == 1.0f || !s.any) return;
  auto scale = [&](float* p) {
    for (int k = 0; k < 3; ++k) p[k] *= f;
  };
  switch (type) {
    case BBODYTYPE_POINT:
      scale(s.point->position);
      break;
    case BBODYTYPE_LINE:
      scale(s.line->start);
      scale(s.line->end);
      break;
    case BBODYTYPE_AABOX: case BBODYTYPE_AABOX_HOLLOW:
      scale(s.aaBox->min);
      scale(s.aaBox->max);
      break;
    case BBODYTYPE_TRIANGLE:
      for (auto& v : s.triangle->vertex) scale(v);
      break;
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_AACYLINDER_HOLLOW: case BBODYTYPE_AACONE:
    case BBODYTYPE_AACONE_HOLLOW: case BBODYTYPE_AACAPSULE: case BBODYTYPE_AACAPSULE_HOLLOW:
      scale(s.aaCylinder->position);
      s.aaCylinder->radius *= f;
      s.aaCylinder->height *= f;
      break;
    case BBODYTYPE_CYLINDER: case BBODYTYPE_CYLINDER_HOLLOW: case BBODYTYPE_CONE: case BBODYTYPE_CONE_HOLLOW:
    case BBODYTYPE_CAPSULE: case BBODYTYPE_CAPSULE_HOLLOW:
      scale(s.cylinder->position);
      s.cylinder->radius *= f;
      s.cylinder->height *= f;
      break;
    case BBODYTYPE_BOX: case BBODYTYPE_BOX_HOLLOW:
      scale(s.box->centre);
      scale(s.box->halfExtents);
      break;
    case BBODYTYPE_SPHERE: case BBODYTYPE_SPHERE_HOLLOW:
      scale(s.sphere->centre);
      s.sphere->radius *= f;
      break;
    case BBODYTYPE_SPHERELIST:
      for (int i = 0; i < s.sphereList->count; ++i) {
        scale(s.sphereList->spheres[i].centre);
        s.sphereList->spheres[i].radius *= f;
      }
      break;
    default:
      break;
  }
}

void bBodyScale(_TBBody* body, float f) {
  if (f == 1.0f) return;
  _TBCollisionGeometry* g = body->geometry;
  if (g->type == BBODYTYPE_COMPOUND) {
    int i = 0;
    // g->next closes the ring and is not scaled itself. The children's order must match that of
    // the slots, as i counts both.
    for (_TBCollisionGeometry* c = g->next->next; c != g->next; c = c->next, ++i) {
      for (int k = 0; k < 3; ++k) g->shape.slots[i].position[k] *= f;
      bCollisionDataScale(c->shape, c->type, f);
    }
  } else {
    bCollisionDataScale(g->shape, g->type, f);
  }
  for (int k = 0; k < 3; ++k) {
    g->shapeOrigin[k] *= f;
    g->geometricCentre[k] *= f;
    g->centreOfMass[k] *= f;
  }
  g->radius *= f;
  // The mass stays the same, so the inertia grows with the square of the length: a factor of 2
  // doubles the radius, makes the volume 8 times as large and the tensor 4 times.
  g->volume *= f * f * f;
  float I[4][4];
  std::memcpy(I, g->inertia, sizeof I);
  for (auto& row : I)
    for (float& e : row) e *= f * f;
  storeTensor(body, I);
  if (g->type != BBODYTYPE_NEVER && g->type != BBODYTYPE_ALWAYS) {
    // The world shape is set up again from the scaled geometry before it is placed at the body's
    // position and orientation.
    bBodyInitWorldCollisionGeometry(g, body->worldShape);
    bBodySetWorldCollisionGeometry(body, g, body->worldShape, body->position, body->orientation, nullptr, nullptr);
  }
}
