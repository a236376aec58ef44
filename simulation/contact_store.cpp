// The contact store's bookkeeping: slots, touching bits, ground contacts,
// normal snapping, and making and removing whole rings.
#include <cmath>

#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "simulation/body_maths.h"
#include "simulation/collision_phase.h"
#include "simulation/simulation_contacts.h"
#include "simulation/simulation_penetration.h"

namespace {

bool dynamic(const _TBBody* b) { return (b->flags & BBODYFLAG_DYNAMIC) != 0; }

// How far the contact holds the body up. The normal is taken from bodyA's side, so a y of 1 gives
// 1 for bodyA and -1 for bodyB.
float upward(const _TBSimulationContact* c, const _TBBody* body) {
  return c->bodyA == body ? c->collision.normal[1] : -c->collision.normal[1];
}

_TBBodyContactSlot* slotNaming(_TBBody* body, const _TBBody* other) {
  for (_TBBodyContactSlot& slot : body->contactSlots)
    if (slot.other == other) return &slot;
  return nullptr;
}

_TBBodyContactSlot* emptySlot(_TBBody* body) { return slotNaming(body, nullptr); }

// Rebuilds the touching bits from the whole pair table, since the slots may not name every
// partner, and on the way gives free slots to partners that have none.
void statusOf(_TBSimulation* s, _TBBody* body, bool resetGroup) {
  int taken = 0;
  for (const _TBBodyContactSlot& slot : body->contactSlots) taken += slot.other != nullptr;
  bool touching = false, touchingDynamic = false;
  if (s->pairTable)
    for (int i = 0; i <= s->lastContact; ++i) {
      _TBBody* a = s->pairTable[2 * i];
      _TBBody* b = s->pairTable[2 * i + 1];
      if (!a) continue;
      _TBBody* partner = a == body ? b : b == body ? a : nullptr;
      if (!partner) continue;
      touching = true;
      if (dynamic(partner)) touchingDynamic = true;
      // The name check keeps a ring of several points from taking several slots; the count guards
      // the unchecked emptySlot result below.
      if (taken < 4 && !slotNaming(body, partner)) {
        *emptySlot(body) = {partner, i};
        ++taken;
      }
    }
  body->runtimeState &= ~(BBODYSTATE_TOUCHING | BBODYSTATE_TOUCHINGDYNAMIC);
  if (touching) body->runtimeState |= BBODYSTATE_TOUCHING;
  if (touchingDynamic) body->runtimeState |= BBODYSTATE_TOUCHINGDYNAMIC;
  if (resetGroup && !touching && body->jointGroup == 0) body->constraintGroupId = 0;
}

void computeArm(float* out, const _TBBody* body, const float* point) {
  float d[4];
  for (int k = 0; k < 3; ++k) d[k] = point[k] - body->position[k];
  d[3] = 1.0f;
  bmSimMatVector33(out, body->inverseRotation, d);
  out[3] = 1.0f;
}

}  // namespace

// Without b, a keeps its constraintGroupId even when it no longer touches anything.
void updateContactStatus(_TBSimulation* s, _TBBody* a, _TBBody* b) {
  statusOf(s, a, b != nullptr);
  if (b) statusOf(s, b, true);
}

// Deals with the removal before the candidate, so that the candidate competes with the
// replacement. A contact qualifies when its upward part exceeds 0.5, which for a unit normal means
// within 60 degrees of straight up.
void bSimUpdateBodyGroundContact(_TBSimulation* s, _TBBody* body, _TBSimulationContact* removed,
                                 _TBSimulationContact* candidate) {
  if (removed && removed == body->groundContact) {
    body->groundContact = nullptr;
    float best = 0.0f;
    for (const _TBBodyContactSlot& slot : body->contactSlots) {
      if (!slot.other || !s->contacts) continue;
      _TBSimulationContact* c = &s->contacts[slot.contact];
      if (c == removed) continue;
      const float u = upward(c, body);
      if (u > 0.5f && (!body->groundContact || u > best)) {
        body->groundContact = c;
        best = u;
      }
    }
  }
  if (!candidate) return;
  const float u = upward(candidate, body);
  if (u > 0.5f && (!body->groundContact || u > upward(body->groundContact, body))) body->groundContact = candidate;
}

// True when one body is over 99 times heavier and lies underneath, within about 45 degrees. With
// masses 1 and 100 a normal y of 0.8 passes and 0.6 does not; with the masses swapped it takes
// -0.8.
bool bSimSupportTest(const _TBBody* a, const _TBBody* b, const float* normal) {
  if (!dynamic(b) || !a->geometry || !b->geometry) return false;
  const float ma = a->geometry->mass, mb = b->geometry->mass;
  return (mb > 99.0f * ma && normal[1] > 0.71f) || (ma > 99.0f * mb && normal[1] < -0.71f);
}

// The larger tolerance of the two bodies counts, and zero turns a test off. With a vertical
// tolerance of 0.1, a y of 0.95 exceeds 0.9 and the normal becomes straight up. With a horizontal
// tolerance of 0.1, a y of 0.05 is flattened to 0 and the rest is brought back to unit length.
void bSimSnapContactNormal(_TBSimulationContact* c) {
  float* n = c->collision.normal;
  bmVanillaVectorCopy(c->unsnappedNormal, n);
  const _TBBody* a = c->bodyA;
  const _TBBody* b = c->bodyB;
  const float vTol = std::fmax(a->verticalTolerance, b->verticalTolerance);
  const float hTol = std::fmax(a->horizontalTolerance, b->horizontalTolerance);
  if (vTol != 0.0f && n[1] > 1.0f - vTol) {
    bmVanillaVectorSet(n, 0, 1, 0, 1);
  } else if (vTol != 0.0f && n[1] < vTol - 1.0f) {
    bmVanillaVectorSet(n, 0, -1, 0, 1);
  } else if (hTol != 0.0f && std::fabs(n[1]) < hTol) {
    n[1] = 0.0f;
    const float l = std::sqrt(n[0] * n[0] + n[2] * n[2]);
    // A length this close to zero cannot be divided by, so the normal is left zero.
    if (l < 1.1754944e-38f) {
      n[0] = n[2] = 0.0f;
    } else {
      n[0] /= l;
      n[2] /= l;
    }
    n[3] = 1.0f;
  }
}

uint32_t bSimJudgeContactDepth(_TBSimulationContact* c, bool* woken) {
  const float depth = c->collision.depth;
  // A depth of exactly zero wakes the bodies; any other depth up to the threshold leaves the
  // contact quiet.
  if (depth != 0.0f && depth <= minEnablingPenetration) return BCONTACT_QUIET;
  if (!*woken) {
    bcBodyEnable(c->bodyA, 0);
    bcBodyEnable(c->bodyB, 0);
    *woken = true;
  }
  return 0;
}

void bSimRemoveSimultaneousContacts(_TBSimulation* s, _TBSimulationContact* contact, bool updateStatus) {
  _TBBody* a = contact->bodyA;
  _TBBody* b = contact->bodyB;
  // The slots are cleared first so that the search for a new ground contact below cannot pick
  // another point of this ring.
  for (_TBBodyContactSlot& slot : a->contactSlots)
    if (slot.other == b) slot.other = nullptr;
  for (_TBBodyContactSlot& slot : b->contactSlots)
    if (slot.other == a) slot.other = nullptr;
  _TBSimulationContact* m = contact;
  for (int i = contact->count; i > 0; --i, m = m->next) {
    m->flags = 0;
    --s->contactCount;
    // A null first entry marks the record as free. Its next link stays, which lets the walk round
    // the ring go on.
    s->pairTable[2 * m->index] = nullptr;
    if (m->stickySprings) bSimReleaseStickySprings(s, m->stickySprings);
    if (a->groundContact == m) bSimUpdateBodyGroundContact(s, a, m, nullptr);
    if (b->groundContact == m) bSimUpdateBodyGroundContact(s, b, m, nullptr);
  }
  // Runs after the table entries are cleared; otherwise the pair would still count as touching and
  // take its slots again.
  if (updateStatus) updateContactStatus(s, a, b);
}

_TBSimulationContact* bSimMakeContactRing(_TBSimulation* s, _TBBody* a, _TBBody* b, const _TBCollision* points,
                                          int count, uint32_t flags, int age, EBContactJudging judging) {
  // Points beyond the free room are dropped, and the ring's count is the reduced one.
  const int room = s->maxContacts - s->contactCount;
  if (count > room) count = room;
  if (count <= 0) return nullptr;
  bool woken = false;
  uint32_t ringQuiet = 0;
  _TBSimulationContact* first = nullptr;
  _TBSimulationContact* last = nullptr;
  int index = 0;
  // index is not reset between points, as everything below it is taken; the room check above means
  // a free record is left to find.
  for (int i = 0; i < count; ++i) {
    while (s->pairTable[2 * index]) ++index;
    if (index > s->lastContact) s->lastContact = index;
    s->pairTable[2 * index] = a;
    s->pairTable[2 * index + 1] = b;
    ++s->contactCount;
    _TBSimulationContact* c = &s->contacts[index];
    c->collision = points[i];
    c->bodyA = a;
    c->bodyB = b;
    c->count = count;
    c->age = age;
    c->stickySprings = nullptr;
    // Unless each point is judged, the first point's verdict covers the whole ring.
    if (judging == BCONTACTJUDGE_EACH || i == 0) {
      const uint32_t quiet = bSimJudgeContactDepth(c, &woken);
      if (i == 0) ringQuiet = quiet;
      c->flags = flags | quiet;
    } else {
      c->flags = flags | ringQuiet;
    }
    bSimSnapContactNormal(c);
    computeArm(c->armA, a, c->collision.point);
    computeArm(c->armB, b, c->collision.point);
    bGetRelativeVelocity(c->relativeVelocity, s, a, b, c->collision.point, nullptr, nullptr);
    // Has to follow the snapping, because the choice reads the snapped normal.
    bSimUpdateBodyGroundContact(s, a, nullptr, c);
    if (dynamic(b)) bSimUpdateBodyGroundContact(s, b, nullptr, c);
    if (last) {
      last->next = c;
      c->previous = last;
    } else {
      first = c;
    }
    last = c;
  }
  last->next = first;
  first->previous = last;
  // With no free slot the pair is known from the table alone, until statusOf finds room for it.
  if (_TBBodyContactSlot* slot = emptySlot(a)) *slot = {b, last->index};
  if (_TBBodyContactSlot* slot = emptySlot(b)) *slot = {a, last->index};
  return last;
}

// The arms are kept in body axes from the body's position, so they go stale when the point, a
// position or a rotation changes.
void bSimRefreshContactArms(_TBSimulationContact* c) {
  computeArm(c->armA, c->bodyA, c->collision.point);
  computeArm(c->armB, c->bodyB, c->collision.point);
}
