// The penetration pass of a sub-step and its default response: a spring
// along the normal proportional to the depth, normal damping, friction up
// to a limit set by the spring, rolling damping, and sticky springs.
#include <cmath>

#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/collision_phase.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation_contacts.h"
#include "simulation/simulation_heap.h"
#include "simulation/simulation_penetration.h"
#include "simulation/simulation_phases.h"

namespace {

bool asleep(const _TBBody* b) { return (b->runtimeState & BBODYSTATE_ASLEEP) != 0; }

// One shared bit between x's pushes and y's pushedBy is enough. The relation has a direction, so
// movable asks it both ways.
bool pushesOver(const _TBBody* x, const _TBBody* y) { return (x->pushes & y->pushedBy) != 0; }

// A body gives way unless it pushes the other without being pushed back.
bool movable(const _TBBody* self, const _TBBody* other) { return !pushesOver(self, other) || pushesOver(other, self); }

float inverseMass(const _TBBody* b) { return bBodyInverseMass(b); }

// The material of the triangle hit on a collision mesh, else the body's own.
int materialHit(const _TBBody* b, const _TBCollisionTriangleRef& hit) {
  // A mesh can change material from triangle to triangle, so the contact's own triangle decides
  // there.
  return b->geometry && b->geometry->type == BBODYTYPE_MESH ? int(hit.userWord) : b->material;
}

float distanceSq(const float* p, const float* q) {
  const float d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// Blocks lie one after another in a single array: with 4 springs per block, block 2 starts at
// spring 8.
_TBSpring* blockAt(const _TBStickySpringPool* pool, int i) {
  return pool->springs + size_t(i) * size_t(pool->springsPerBlock);
}

}  // namespace

void bApplyPenetrationForces(_TBSimulation* s, float dt) {
  if (!s->contacts || s->contactCount == 0) return;
  // Visited marks from the previous call are cleared first, or those contacts would be skipped
  // now. lastContact is the highest index, not a count, and unused slots may lie below it.
  for (int i = 0; i <= s->lastContact; ++i) s->contacts[i].flags &= ~BCONTACT_VISITED;
  for (int i = 0; i <= s->lastContact; ++i) {
    _TBSimulationContact* c = &s->contacts[i];
    if (!(c->flags & BCONTACT_INUSE) || (c->flags & BCONTACT_VISITED) || (c->collision.started & BCOLL_MARKED))
      continue;
    // Both bodies must have the penetration method; one without it switches the response off for
    // the pair.
    if (!(c->bodyA->methodFlags & c->bodyB->methodFlags & BBODYMETHOD_PENETRATION)) continue;
    s->penetrationResponse(s, c, dt);
    c->flags |= BCONTACT_VISITED;
  }
}

void bSimulationSimplePenetrationResponse(_TBSimulation* s, _TBSimulationContact* c, float dt) {
  _TBBody* A = c->bodyA;
  _TBBody* B = c->bodyB;
  const float* n = c->collision.normal;
  const float* p = c->collision.point;
  const float N = float(c->count);
  // If A pushes B and is not pushed back, A does not give way: its inverse mass counts as 0 and B
  // takes the whole response. If both push, or neither does, both give way.
  const bool mA = movable(A, B), mB = movable(B, A);
  _TBBody* givesA = mA ? A : nullptr;
  _TBBody* givesB = mB ? B : nullptr;
  const float a = mA ? inverseMass(A) : 0.0f;
  const float b = mB ? inverseMass(B) : 0.0f;
  const int materialA = materialHit(A, c->collision.a);
  const int materialB = materialHit(B, c->collision.b);
  const uint32_t run = s->runFlags;

  if (!(run & BSIMRUN_NOSTICKY) && !asleep(A) && !asleep(B)) {
    float stickiness = 0.0f;
    bGetMaterialPairProperties(s, materialA, materialB, nullptr, nullptr, nullptr, nullptr, nullptr, &stickiness);
    if (stickiness > 0.0f) bDoStickyContact(s, c, stickiness);
  }

  // Neither side can give way: no finite spring, so none at all.
  float k = 0.0f;
  if (a + b != 0.0f) {
    const bool unshared = ((A->methodFlags | B->methodFlags) & BBODYMETHOD_UNSHAREDSPRING) != 0;
    // With depth 0.01, spring 1000, inverse masses of 0.5 each and a count of 4, k is 10 / 4 =
    // 2.5. If either body has the unshared method the count drops out and k is 10.
    k = c->collision.depth * s->contactSpring / (unshared ? a + b : N * (a + b));
  }

  const bool damping = !(run & BSIMRUN_NONORMALDAMPING);
  const bool friction = !(run & BSIMRUN_FRICTIONLESS);
  float vn = 0.0f, slide = 0.0f;
  if (damping || friction) {
    // A contact marked to keep its velocity uses the value already stored in it; otherwise the
    // velocity is measured at the contact point.
    if (!(c->flags & BCONTACT_KEEPVELOCITY))
      bGetRelativeVelocity(c->relativeVelocity, s, A, B, p, c->collision.a.mesh, c->collision.b.mesh);
    const float* v = c->relativeVelocity;
    vn = bmVanillaVectorDot(v, n);
    if (friction) {
      float t[3];
      for (int i = 0; i < 3; ++i) {
        t[i] = v[i] - vn * n[i];
        // Tiny remainders of the subtraction are dropped, so a contact that does not slide gets a
        // slide of exactly 0. The inverse is then 0 as well, and the tangent is a zero vector
        // rather than a division by zero.
        if (std::fabs(t[i]) < 1e-10f) t[i] = 0.0f;
      }
      slide = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
      const float inv = slide > 0.0f ? 1.0f / slide : 0.0f;
      bmVanillaVectorSet(c->tangent, t[0] * inv, t[1] * inv, t[2] * inv, 1.0f);
      c->flags |= BCONTACT_TANGENT;
    }
  }

  // Only a negative normal speed is damped; a contact with vn of 0 or more keeps its normal
  // velocity.
  if (damping && vn < 0.0f) {
    const float along[4] = {vn * n[0], vn * n[1], vn * n[2], 1.0f};
    bReduceRelativeVelocity(s, givesA, givesB, p, s->contactDamping * dt, along, -1.0f, 0);
  }

  if (friction) {
    float mu = 0.0f;
    bGetMaterialPairProperties(s, materialA, materialB, nullptr, &mu, nullptr, nullptr, nullptr, nullptr);
    if (mu != 0.0f) {
      // Slide times tangent gives back the sideways velocity. The limit is the spring's push over
      // one sub-step times the friction: mu 0.5, k 100 and a sub-step of 0.01 allow 0.5. With k at
      // 0 the limit is 0.
      const float sliding[4] = {slide * c->tangent[0], slide * c->tangent[1], slide * c->tangent[2], 1.0f};
      bReduceRelativeVelocity(s, givesA, givesB, p, 1.0f, sliding, mu * k * s->subStepTime, 0);
    }
  }

  // bBodyApplyForce leaves sleeping and kinematic bodies alone and wakes nobody.
  const float F[4] = {k * n[0], k * n[1], k * n[2], 1.0f};
  float r[4];
  if (mA) {
    bmVanillaVectorSub(r, p, A->position);
    bBodyApplyForce(A, 1.0f, F, r);
  }
  if (mB && (B->flags & BBODYFLAG_DYNAMIC)) {
    bmVanillaVectorSub(r, p, B->position);
    bBodyApplyForce(B, -1.0f, F, r);
  }

  if (!(run & BSIMRUN_NOROLLINGDAMPING)) {
    float rho = 0.0f;
    // Rolling damping uses the bodies' own materials, not those of the triangles hit.
    bGetMaterialPairProperties(s, A->material, B->material, nullptr, nullptr, &rho, nullptr, nullptr, nullptr);
    // The loss is divided by the contact count: rho 0.2 with a count of 2 keeps 0.9 of the angular
    // velocity at this contact.
    const float keep = 1.0f - rho / N;
    for (_TBBody* body : {givesA, givesB}) {
      if (!body || (body->actorCoupling && (body->actorCoupling->flags & 0x2))) continue;
      for (int i = 0; i < 3; ++i) body->angularVelocity[i] *= keep;
    }
  }
}

void bDoStickyContact(_TBSimulation* s, _TBSimulationContact* c, float stickiness) {
  _TBStickySpringPool* pool = s->stickySprings;
  if (!pool || pool->blockCount <= 0 || pool->springsPerBlock <= 0) return;
  // A contact takes its block at its first sticky response and keeps it, so later calls only fill
  // further springs of the same block.
  if (!c->stickySprings) {
    _TBSpring* block = blockAt(pool, 0);
    for (int i = 0; i < pool->blockCount; ++i)
      if (blockAt(pool, i)->flags & BSTICKY_FREEBLOCK) {
        block = blockAt(pool, i);
        block->flags &= ~BSTICKY_FREEBLOCK;
        break;
      }
    c->stickySprings = block;
  }
  // The whole block is searched before a spring is used, because an enabled spring may already
  // hold this point. It does when both of its anchors lie within 0.05 of the contact's arms,
  // 0.0025 being the square of that.
  _TBSpring* candidate = nullptr;
  for (int i = 0; i < pool->springsPerBlock; ++i) {
    _TBSpring* spring = c->stickySprings + i;
    if (!(spring->flags & BSPRINGFLAG_ENABLED)) {
      candidate = spring;
    } else if (distanceSq(spring->anchorA, c->armA) < 0.0025f && distanceSq(spring->anchorB, c->armB) < 0.0025f) {
      return;  // the point is already held
    }
  }
  // Once each spring of the block holds some other point, the contact gets no more.
  if (!candidate) return;
  bJointCreateFastSpring(candidate, c->bodyA, c->bodyB, c->armA, c->armB, 250.0f * stickiness, 10.0f, 0.0f,
                         125.0f * stickiness, int(BSPRINGFLAG_ENABLED | BSPRINGFLAG_BREAKABLE), nullptr);
  bSimulationAddSpring(s, candidate);
}

// Each spring is taken out of the simulation before its flags are overwritten. The plain
// assignment also drops the enabled bit, so the next contact to take the block finds its springs
// vacant.
void bSimReleaseStickySprings(_TBSimulation* s, _TBSpring* block) {
  const _TBStickySpringPool* pool = s->stickySprings;
  if (!pool) return;
  for (int i = 0; i < pool->springsPerBlock; ++i) {
    _TBSpring* spring = block + i;
    bSimulationRemoveSpring(s, spring);
    spring->flags = BSTICKY_FREEBLOCK;
  }
}

// Replaces any earlier pool. A size of 0 or less leaves the simulation without one, and
// bDoStickyContact then does nothing.
void bSimulationCreateStickySpringPool(_TBSimulation* s, int springsPerBlock, int blockCount) {
  bSimulationDeleteStickySpringPool(s);
  if (springsPerBlock <= 0 || blockCount <= 0) return;
  auto* pool = static_cast<_TBStickySpringPool*>(bSimAlloc(sizeof(_TBStickySpringPool), __LINE__));
  const size_t count = size_t(springsPerBlock) * size_t(blockCount);
  pool->springsPerBlock = springsPerBlock;
  pool->blockCount = blockCount;
  pool->springs = static_cast<_TBSpring*>(bSimAlloc(unsigned(count * sizeof(_TBSpring)), __LINE__));
  // Each spring is given default values before use and marked free; the search for a block reads
  // that mark on the block's first spring.
  for (size_t i = 0; i < count; ++i) {
    pool->springs[i] = _TBSpring{};
    pool->springs[i].flags = BSTICKY_FREEBLOCK;
  }
  s->stickySprings = pool;
}

void bSimulationDeleteStickySpringPool(_TBSimulation* s) {
  _TBStickySpringPool* pool = s->stickySprings;
  if (!pool) return;
  // Contacts still holding a block let go of it first.
  if (s->contacts)
    for (int i = 0; i <= s->lastContact; ++i)
      if (_TBSpring* block = s->contacts[i].stickySprings) {
        // bSimReleaseStickySprings reads the block size from s->stickySprings, so the pool stays
        // attached until this loop is done. Contacts not in use merely lose their pointer.
        if (s->contacts[i].flags & BCONTACT_INUSE) bSimReleaseStickySprings(s, block);
        s->contacts[i].stickySprings = nullptr;
      }
  s->stickySprings = nullptr;
  bkHeapFree(pool->springs);
  bkHeapFree(pool);
}
