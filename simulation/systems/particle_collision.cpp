// The emitter's collision callback: sweeps the moving particles against the
// bodies the emitter overlaps and bounces them off.
#include <cmath>
#include <cstring>

#include "collision/collision_mesh.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "simulation/simulation.h"
#include "simulation/systems/particle_system.h"

namespace {

constexpr int kSweepFlags = BCOLLFLAG_POINT | BCOLLFLAG_NORMAL;

// A lifetime of 0 marks a free slot. A still particle is passed over because its last motion
// stayed within bcMinimumMotion on each axis.
bool moving(const _TBSimParticleSystem *s, int i) {
  return s->lifetimes[i] != 0.0f && !(s->particles[i].flags & BPARTICLE_STILL);
}

/// The point at the particle's previous position swept by its motion against
/// one shape.
int sweep(const _TBSimParticle &p, EBBodyType type, const void *shape,
          _TBCollision *out) {
  // After a step, the previous position plus the motion is the current position, so this sweep
  // covers the path just travelled and catches a surface crossed within it. Callers pass room for
  // two contacts, of which the response reads the first.
  _TBCollisionPoint point;
  std::memcpy(point.position, p.previousPosition, sizeof point.position);
  point.position[3] = 1;
  return bcCollide(BBODYTYPE_POINT, &point, type, shape, p.motion, nullptr,
                   nullptr, kSweepFlags, out, 2);
}

// The emitter's material stands for that of its particles.
void respond(_TBSimParticleSystem *s, int i, _TBBody *body, _TBCollision *out) {
  bParticleSystemCollisionResponse(s, i, &s->particles[i], s->mass,
                                   s->bodies[0]->material, body, out);
}

/// Both ends of the particle's move beyond the box on one side of some axis.
bool missesBox(const _TBSimParticle &p, const _TBCollisionAABox &b) {
  // A quick rejection that may keep a miss but drops no path that meets the box. For a box from 2
  // to 3 on one axis, a move from 0 to 1 is rejected there, while a move from 0 to 4 goes on to
  // the sweep.
  for (int k = 0; k < 3; ++k) {
    if (p.previousPosition[k] < b.min[k] && p.position[k] < b.min[k])
      return true;
    if (p.previousPosition[k] > b.max[k] && p.position[k] > b.max[k])
      return true;
  }
  return false;
}

void boundTriangle(const _TBCollisionTriangle &t, _TBCollisionAABox &b) {
  for (int k = 0; k < 3; ++k) {
    b.min[k] = b.max[k] = t.vertex[0][k];
    for (int v = 1; v < 3; ++v) {
      if (t.vertex[v][k] < b.min[k])
        b.min[k] = t.vertex[v][k];
      if (t.vertex[v][k] > b.max[k])
        b.max[k] = t.vertex[v][k];
    }
  }
  b.min[3] = b.max[3] = 1;
}

} // namespace

int bParticleSystemCollisionCallback(_TBSimulation *, _TBBody *emitter,
                                     _TBBody *other, _TBSimulationCollision *,
                                     int) {
  auto *s = static_cast<_TBSimParticleSystem *>(emitter->system);
  if (s->activeCount == 0)
    return 1;
  if (s->flags & BSYSFLAG_NOCOLLISIONSPACE)
    return 0;
  if (other->system && other->systemKind == BSYSKIND_PARTICLES)
    return 0;
  // A mesh and a compound have no single shape to sweep against, so each has its own routine;
  // other types are swept directly through worldShape.any.
  switch (other->geometry->type) {
  case BBODYTYPE_MESH:
    bParticleSystemMeshCollision(s, other);
    break;
  case BBODYTYPE_COMPOUND:
    bParticleSystemCompositeCollision(s, other);
    break;
  default:
    bParticleSystemCollision(s, other);
    break;
  }
  return 1;
}

void bParticleSystemCollision(_TBSimParticleSystem *s, _TBBody *body) {
  _TBCollision out[2];
  // Live particles are not packed together, so the whole pool has to be walked rather than the
  // first activeCount slots.
  for (int i = 0; i < s->capacity; ++i)
    if (moving(s, i) &&
        sweep(s->particles[i], body->geometry->type, body->worldShape.any, out))
      respond(s, i, body, out);
}

void bParticleSystemCompositeCollision(_TBSimParticleSystem *s, _TBBody *body) {
  // The children form a ring closed by this node, which is not a child itself. The child counter
  // pairs each ring entry with its world shape, so the ring and worldShape.children must keep the
  // same order.
  _TBCollisionGeometry *ring = body->geometry->next;
  _TBCollision out[2];
  for (int i = 0; i < s->capacity; ++i) {
    if (!moving(s, i))
      continue;
    int child = 0;
    for (_TBCollisionGeometry *c = ring->next; c != ring; c = c->next, ++child)
      if (sweep(s->particles[i], c->type, body->worldShape.children[child].any,
                out)) {
        respond(s, i, body, out);
        break;
      }
  }
}

void bParticleSystemMeshCollision(_TBSimParticleSystem *s, _TBBody *body) {
  // The emitter's bounds choose the triangles, so a particle outside them may find no surface
  // here. The boxes array has as many slots as the triangles array, which lets one index serve
  // both.
  const int k = bcCollisionMeshTrianglesWithinAABox(
      body->worldShape.mesh, &s->bodies[0]->bounds, s->triangles,
      s->triangleCapacity, nullptr, nullptr, 0);
  if (k == 0)
    return;
  // The query's boxes are in mesh space while the triangles and particles are
  // in world space: bound the world triangles instead, so a mesh placed away
  // from the origin is not missed.
  for (int t = 0; t < k; ++t)
    boundTriangle(s->triangles[t], s->boxes[t]);
  _TBCollision out[2];
  for (int i = 0; i < s->capacity; ++i) {
    if (!moving(s, i))
      continue;
    for (int t = 0; t < k; ++t) {
      if (missesBox(s->particles[i], s->boxes[t]))
        continue;
      if (sweep(s->particles[i], BBODYTYPE_TRIANGLE, &s->triangles[t], out)) {
        respond(s, i, body, out);
        // One bounce per particle and body: the response has rewritten the position and motion, so
        // the remaining triangles would be tested against a different path.
        break;
      }
    }
  }
}

void bParticleSystemCollisionResponse(_TBSimParticleSystem *s, int,
                                      _TBSimParticle *p, float mass,
                                      int material, _TBBody *body,
                                      _TBCollision *c) {
  // A callback that returns non-zero takes over completely: no count, bounce or impulse follows.
  if (s->responseCallback && s->responseCallback(s, p, mass, material, body, c))
    return;
  if (s->particleFlags & BPARTICLEFLAG_COUNTCOLLISIONS)
    ++p->collisionCount;
  _TBSimulation *sim = s->simulation;
  float e = s->restitution;
  if (e == 0.0f)
    bGetMaterialPairProperties(sim, material, body->material, &e, nullptr,
                               nullptr, nullptr, nullptr, nullptr);
  const float *P = c->point;
  const float *n = c->normal;
  float r[3];
  for (int k = 0; k < 3; ++k)
    r[k] = p->position[k] - P[k];
  // The signed distance of the particle's end position from the contact plane. If it is negative,
  // the particle has gone through and is reflected: with rs = -0.2 and e = 0.5 it moves 0.3 along
  // the normal and ends 0.1 in front.
  const float rs = r[0] * n[0] + r[1] * n[1] + r[2] * n[2];
  if (rs < 0)
    for (int k = 0; k < 3; ++k)
      r[k] += n[k] * -rs * (1 + e);
  for (int k = 0; k < 3; ++k)
    p->position[k] = P[k] + r[k] + n[k] * s->surfaceOffset;
  // A later sweep, against another body, then starts from the bounced position and not from behind
  // the surface.
  std::memcpy(p->previousPosition, p->position, sizeof p->position);

  // The incoming velocity is kept because the impulse below is worked out from the change.
  float u[3];
  std::memcpy(u, p->velocity, sizeof u);
  // Only an approaching particle is turned round: un = -4 with e = 0.5 becomes 2. One that is
  // already leaving keeps its velocity, so its change is 0.
  const float un = u[0] * n[0] + u[1] * n[1] + u[2] * n[2];
  if (un < 0)
    for (int k = 0; k < 3; ++k)
      p->velocity[k] = u[k] + n[k] * -un * (1 + e);

  // The motion and the still flag must follow the new velocity, since both decide how later sweeps
  // treat this particle.
  bool still = true;
  for (int k = 0; k < 3; ++k) {
    p->motion[k] = p->velocity[k] * sim->subStepTime;
    if (std::fabs(p->motion[k]) > bcMinimumMotion)
      still = false;
  }
  if (still)
    p->flags |= BPARTICLE_STILL;
  else
    p->flags &= ~BPARTICLE_STILL;

  if (body->flags & BBODYFLAG_DYNAMIC) {
    bcBodyEnable(body, 0);
    float change[4] = {0, 0, 0, 1}, arm[4] = {0, 0, 0, 1};
    for (int k = 0; k < 3; ++k) {
      // The particle's gain in momentum, which the factor of -1 below reverses for the body. A
      // mass of 0.1 going from -4 to 2 along the normal gains 0.6, and the body receives -0.6 at
      // the contact point.
      change[k] = (p->velocity[k] - u[k]) * mass;
      arm[k] = P[k] - body->position[k];
    }
    bBodyApplyImpulse(body, -1.0f, change, arm);
  }
}
