// The default impulse responses to collisions and contacts, the velocity
// reduction they use, and the relative velocity and acceleration of two
// bodies at a point.
#include <cmath>

#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "simulation/body_maths.h"
#include "simulation/collision_phase.h"

namespace {

bool dynamic(const _TBBody* b) { return b && (b->flags & BBODYFLAG_DYNAMIC); }

// v + d x w, d = p - centre: the velocity of a point turning with (v, w) about centre.
void pointVelocity(float* out, const float* v, const float* w, const float* centre, const float* p) {
  const float d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
  // The product is d x w, not the usual w x d: d (1, 0, 0) with w (0, 0, 2) gives (0, -2, 0).
  // resistance keeps to the same convention, and the two must change together.
  out[0] = v[0] + d[1] * w[2] - d[2] * w[1];
  out[1] = v[1] + d[2] * w[0] - d[0] * w[2];
  out[2] = v[2] + d[0] * w[1] - d[1] * w[0];
}

bool hierarchyMesh(const _TBBody* b) {
  return b && b->geometry && b->geometry->type == BBODYTYPE_MESH && b->geometry->shape.mesh->kind == BCOLLMESH_HIERARCHY;
}

// u . (m^-1 u + r x (W (u x r))) for one body.
float resistance(const _TBBody* b, const float* u, const float* p) {
  // For a unit u, the result is how much the velocity at p changes along u per unit of impulse
  // along u, the inverse of the mass felt there.
  const float m = bBodyInverseMass(b);
  float k = m * bmVanillaVectorDot(u, u);
  if (b->flags & BBODYFLAG_NOROTATION) return k;
  float r[4], ur[4], w[4], rw[4];
  bmVanillaVectorSub(r, p, b->position);
  bmVanillaVectorCross(ur, u, r);
  bmSimMatVector33(w, b->worldInverseInertia, ur);
  bmVanillaVectorCross(rw, r, w);
  return k + bmVanillaVectorDot(u, rw);
}

void respond(_TBSimulation* s, _TBBody* a, _TBBody* b, const float* point, const float* normal, const float* v,
             float w, int kind) {
  const bool bPushes = (b->pushes & a->pushedBy) != 0;
  const bool aPushes = (a->pushes & b->pushedBy) != 0;
  // A body that pushes the other without being pushed back is passed on as null, so it takes no
  // impulse and acts as immovable. When both push, or neither does, both take part.
  _TBBody* ma = aPushes && !bPushes ? nullptr : a;
  _TBBody* mb = bPushes && !aPushes ? nullptr : b;
  float e = 0.0f, mu = 0.0f;
  bGetMaterialPairProperties(s, a->material, b->material, &e, &mu, nullptr, nullptr, nullptr, nullptr);
  const float along = bmVanillaVectorDot(v, normal);
  float vn[4] = {along * normal[0], along * normal[1], along * normal[2], 1.0f};
  // Taking away 1 + e times the normal velocity turns it round: with e = 0.5 and w = 1, an
  // approach at 4 becomes a separation at 2.
  bReduceRelativeVelocity(s, ma, mb, point, (1.0f + e) * w, vn, -1.0f, kind);
  if (s->runFlags & BSIMRUN_FRICTIONLESS) return;
  float vt[4] = {v[0] - vn[0], v[1] - vn[1], v[2] - vn[2], 1.0f};
  // Friction takes the fraction mu of the sliding velocity as it was before the normal impulse;
  // the size of that impulse doesn't enter.
  bReduceRelativeVelocity(s, ma, mb, point, mu * w, vt, -1.0f, kind);
}

}  // namespace

void bGetRelativeVelocity(float* out, _TBSimulation* s, _TBBody* a, _TBBody* b, const float* p,
                          const _TBCollisionMesh*, const _TBCollisionMesh* triangleB) {
  out[3] = 1.0f;
  // A triangle of a hierarchy mesh can have a motion of its own, which counts on top of body B's.
  const bool subMesh = triangleB && hierarchyMesh(b) && !(b->flags & BBODYFLAG_NOTHIERARCHY);
  // In this mode spin is ignored, so p plays no part.
  if (s->runFlags & BSIMRUN_LINEARRELATIVE) {
    for (int k = 0; k < 3; ++k) out[k] = a->velocity[k] - (b ? b->velocity[k] : 0.0f);
    if (subMesh)
      for (int k = 0; k < 3; ++k) out[k] -= triangleB->linearVelocity[k];
    return;
  }
  // A null B counts as standing still.
  float va[4], vb[4] = {0, 0, 0, 1};
  if (a->flags & BBODYFLAG_NOROTATION)
    bmVanillaVectorCopy(va, a->velocity);
  else
    pointVelocity(va, a->velocity, a->angularVelocity, a->position, p);
  if (b) {
    if (b->flags & BBODYFLAG_NOROTATION)
      bmVanillaVectorCopy(vb, b->velocity);
    else
      pointVelocity(vb, b->velocity, b->angularVelocity, b->position, p);
  }
  for (int k = 0; k < 3; ++k) out[k] = va[k] - vb[k];
  if (subMesh && !(s->runFlags & BSIMRUN_NOMESHVELOCITIES)) {
    float vm[4];
    pointVelocity(vm, triangleB->linearVelocity, triangleB->angularVelocity, triangleB->position, p);
    for (int k = 0; k < 3; ++k) out[k] -= vm[k];
  }
}

void bGetRelativeAcceleration(float* out, _TBSimulation* s, _TBBody* a, _TBBody* b, const float* p,
                              bool fromForces) {
  // Null doesn't count, nor does a body whose dynamic and kinematic flags together are anything
  // but 0x1.
  auto counts = [](const _TBBody* x) { return x && (x->flags & (BBODYFLAG_DYNAMIC | BBODYFLAG_KINEMATIC)) == 0x1; };
  float sign = 1.0f;
  if (!counts(a)) {
    if (!counts(b)) {
      bmVanillaVectorSet(out, 0, 0, 0, 1);
      return;
    }
    // The swap puts the body that counts first, and sign restores the caller's order. If A doesn't
    // count and B accelerates at -10, the swapped difference is -10 and the result 10, which is A
    // minus B.
    _TBBody* t = a;
    a = b;
    b = t;
    sign = -1.0f;
  }
  auto acceleration = [&](const _TBBody* x, float* acc) {
    if (fromForces) {
      const float m = bBodyInverseMass(x);
      float lin[4] = {x->force[0] * m, x->force[1] * m, x->force[2] * m, 1.0f};
      if ((x->flags & BBODYFLAG_NOROTATION) || (s->runFlags & BSIMRUN_LINEARRELATIVE)) {
        bmVanillaVectorCopy(acc, lin);
        return;
      }
      float alpha[4];
      bmSimMatVector33(alpha, x->worldInverseInertia, x->torque);
      // The velocity formula serves for accelerations too; the centripetal term from the current
      // spin is left out.
      pointVelocity(acc, lin, alpha, x->position, p);
    } else {
      pointVelocity(acc, x->acceleration, x->angularAcceleration, x->position, p);
    }
  };
  float aa[4], ab[4] = {0, 0, 0, 1};
  acceleration(a, aa);
  if (counts(b)) acceleration(b, ab);
  for (int k = 0; k < 3; ++k) out[k] = sign * (aa[k] - ab[k]);
  out[3] = 1.0f;
}

// Removes the fraction f of the relative velocity at p with opposite impulses on the two bodies. v
// is the velocity to reduce, or null to have it worked out here. A null or non-dynamic body takes
// no impulse, and a negative L means no limit.
void bReduceRelativeVelocity(_TBSimulation* s, _TBBody* a, _TBBody* b, const float* p, float f, const float* v,
                             float L, int) {
  float u[4];
  float speed;
  if (v) {
    speed = bmVanillaVectorNorm(u, v);
  } else {
    float rv[4];
    if (dynamic(a)) {
      bGetRelativeVelocity(rv, s, a, b, p, nullptr, nullptr);
    } else {
      if (!b) return;
      // A may be null here and bGetRelativeVelocity reads its first body untested, so B goes first
      // and the sign is turned back.
      bGetRelativeVelocity(rv, s, b, a, p, nullptr, nullptr);
      for (int k = 0; k < 3; ++k) rv[k] = -rv[k];
    }
    speed = bmVanillaVectorNorm(u, rv);
  }
  float k = 0.0f;
  if (dynamic(a)) k += resistance(a, u, p);
  if (dynamic(b)) k += resistance(b, u, p);
  // Leaves when nothing can yield or nothing moves; a zero k would otherwise become a divisor
  // below.
  if (k * speed == 0.0f) return;
  // Two bodies that can't rotate, each with inverse mass 0.5, give k = 1. At speed 4 and f = 1, j
  // is 4, each body changes by 2 and the relative speed falls to 0.
  float j = f * speed / k;
  if (L >= 0.0f) j = std::fmax(-L, std::fmin(L, j));
  float r[4];
  if (dynamic(a)) {
    bmVanillaVectorSub(r, p, a->position);
    bBodyApplyImpulse(a, -j, u, r);
  }
  if (dynamic(b)) {
    bmVanillaVectorSub(r, p, b->position);
    bBodyApplyImpulse(b, j, u, r);
  }
}

void bSimulationSimpleCollisionResponse(_TBSimulation* s, _TBSimulationCollision* r, float w) {
  // Worked out afresh, since responses to earlier records may have changed the velocities.
  bGetRelativeVelocity(r->relativeVelocity, s, r->bodyA, r->bodyB, r->collision.point, r->collision.a.mesh,
                       r->collision.b.mesh);
  respond(s, r->bodyA, r->bodyB, r->collision.point, r->collision.normal, r->relativeVelocity, w, 1);
}

void bSimulationSimpleContactResponse(_TBSimulation* s, _TBSimulationContact* c, float w) {
  // Unlike the collision response, this one relies on the relativeVelocity already stored in the
  // contact.
  respond(s, c->bodyA, c->bodyB, c->collision.point, c->collision.normal, c->relativeVelocity, w, 0);
}
