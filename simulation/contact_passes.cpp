// The contact passes of a sub-step and of moves outside it: refreshing a
// ring with a pair's new points, dropping unconfirmed rings, the contact
// response, new rings from accepted collisions, pushing bodies apart without
// a contact store, and removing a body's contacts.
#include "kernel/maths/vector.h"
#include "simulation/collision_phase.h"
#include "simulation/simulation_contacts.h"
#include "simulation/simulation_phases.h"

namespace {

bool dynamic(const _TBBody* b) { return (b->flags & BBODYFLAG_DYNAMIC) != 0; }
bool asleep(const _TBBody* b) { return (b->runtimeState & BBODYSTATE_ASLEEP) != 0; }

// One awake body is enough to keep a pair, while two sleeping ones count as gone.
bool pairGone(const _TBBody* a, const _TBBody* b) {
  return (asleep(a) && asleep(b)) || ((a->flags | b->flags) & BBODYFLAG_NOCOLLISIONSPACE) ||
         !bCollisionGroupsMeet(a->collisionNode, b->collisionNode);
}

// A body moved outside the step is collided where it now stands.
void refreshWorldShape(_TBBody* b) {
  const _TBCollisionGeometry* g = b->geometry;
  if ((b->runtimeState & BBODYSTATE_WORLDSHAPESTALE) && g && g->type != BBODYTYPE_NEVER && g->type != BBODYTYPE_ALWAYS)
    bBodySetWorldCollisionGeometry(b, b->geometry, b->worldShape, b->position, b->orientation, nullptr, nullptr);
}

int planeMode(const _TBBody* b) { return b->geometry && b->geometry->type == BBODYTYPE_PLANE ? 6 : 2; }

bool namesPartner(_TBBody* body, const _TBBody* other) {
  for (const _TBBodyContactSlot& slot : body->contactSlots)
    if (slot.other == other) return true;
  return false;
}

// With no slot free the partner goes unrecorded. bSimUpdateBodyContacts allows for that by
// searching the whole store once the slots are full.
void slotIfRoom(_TBBody* body, _TBBody* other, int index) {
  if (namesPartner(body, other)) return;
  for (_TBBodyContactSlot& slot : body->contactSlots)
    if (!slot.other) {
      slot = {other, index};
      return;
    }
}

// A's callback, then B's unless it is the same function; false when one answered 0 and the ring went.
bool callbacksKeep(_TBSimulation* s, _TBSimulationContact* c) {
  // After false the ring no longer exists, so callers must not touch c. When A's callback refuses,
  // B's is not asked.
  _TBBody* a = c->bodyA;
  _TBBody* b = c->bodyB;
  if (a->contactCallback && !a->contactCallback(s, a, b, c, c->count)) {
    bSimRemoveSimultaneousContacts(s, c, true);
    return false;
  }
  if (b->contactCallback && b->contactCallback != a->contactCallback && !b->contactCallback(s, b, a, c, c->count)) {
    bSimRemoveSimultaneousContacts(s, c, true);
    return false;
  }
  return true;
}

void reEvaluate(_TBSimulation* s, _TBSimulationContact* c) {
  // The ring that comes back may be a new one, so the flags go on kept and not on c.
  _TBSimulationContact* kept = bUpdateContact(s, c, nullptr, 0);
  if (!kept) return;
  _TBSimulationContact* m = kept;
  for (int i = kept->count; i > 0; --i, m = m->next) m->flags |= BCONTACT_CONFIRMED;
}

}  // namespace

// Returns the ring that now stands for the pair: the same one, a replacement, or null when none is
// left. Callers must go on with the result, as contact may have been removed.
_TBSimulationContact* bUpdateContact(_TBSimulation* s, _TBSimulationContact* contact, _TBCollision* points, int n) {
  _TBBody* a = contact->bodyA;
  _TBBody* b = contact->bodyB;
  // Null points mean that the pair is collided here, into the simulation's shared buffer, whose
  // former content is lost.
  if (!points) {
    if (pairGone(a, b)) {
      bSimRemoveSimultaneousContacts(s, contact, true);
      return nullptr;
    }
    refreshWorldShape(a);
    refreshWorldShape(b);
    n = bSimulationCollide(a, b, nullptr, nullptr, nullptr, 0x56, s->collisionBuffer, s->maxPointsPerContact);
    if (n) n = bSimulationProcessCollisions(a, b, 0, 0x56, s->collisionBuffer, n, planeMode(b));
    points = s->collisionBuffer;
  }
  if (n <= 0) {
    bSimRemoveSimultaneousContacts(s, contact, true);
    return nullptr;
  }
  // Read from contact before it can be removed below. Confirmation and age carry over, while
  // support is judged anew from the first point's normal.
  uint32_t flags = (contact->flags & BCONTACT_CONFIRMED) | BCONTACT_INUSE | BCONTACT_REFRESHED;
  if (bSimSupportTest(a, b, points[0].normal)) flags |= BCONTACT_SUPPORT;
  const int age = contact->age + 1;
  // A ring is refilled in place only when the number of points is the same; going from 4 points to
  // 3 builds a new one with the carried age.
  if (n != contact->count) {
    bSimRemoveSimultaneousContacts(s, contact, false);
    return bSimMakeContactRing(s, a, b, points, n, flags, age, BCONTACTJUDGE_EACH);
  }
  bool woken = false;
  _TBSimulationContact* m = contact;
  for (int i = 0; i < n; ++i, m = m->next) {
    m->age = age;
    // The new collision goes in first, since the depth, normal and velocity steps that follow work
    // on this record.
    m->collision = points[i];
    m->flags = flags | bSimJudgeContactDepth(m, &woken);
    bSimSnapContactNormal(m);
    bGetRelativeVelocity(m->relativeVelocity, s, a, b, m->collision.point, nullptr, nullptr);
    bSimUpdateBodyGroundContact(s, a, m, m);
    if (dynamic(b)) bSimUpdateBodyGroundContact(s, b, m, m);
    bSimRefreshContactArms(m);
  }
  slotIfRoom(a, b, contact->index);
  slotIfRoom(b, a, contact->index);
  return contact;
}

void bUpdateOldContacts(_TBSimulation* s) {
  // A store of no records has nothing to walk: its last index stays -1.
  if (!s->contacts || s->maxContacts <= 0) return;
  // Also pulls lastContact down to the last record in use, which shortens this walk and later
  // ones.
  int last = 0;
  for (int i = 0; i <= s->lastContact; ++i) {
    s->contacts[i].flags &= ~BCONTACT_REFRESHED;
    if (s->contacts[i].flags & BCONTACT_INUSE) last = i;
  }
  s->lastContact = last;
  for (int i = 0; i <= s->lastContact; ++i) {
    _TBSimulationContact* c = &s->contacts[i];
    // The walk passes the records of a ring one by one; the refreshed mark, set on the whole ring,
    // lets it be handled once.
    if (!(c->flags & BCONTACT_INUSE) || (c->flags & BCONTACT_REFRESHED)) continue;
    _TBBody* a = c->bodyA;
    _TBBody* b = c->bodyB;
    // A swept pair is collided again here. Another pair needs the confirmed mark, which the end of
    // this loop clears, so it has to be confirmed again before the next pass.
    if ((a->flags | b->flags) & BBODYFLAG_SWEPT) {
      c = bUpdateContact(s, c, nullptr, 0);
      if (!c) continue;
    } else if (!(c->flags & BCONTACT_CONFIRMED) || pairGone(a, b)) {
      bSimRemoveSimultaneousContacts(s, c, true);
      continue;
    }
    if (!callbacksKeep(s, c)) continue;
    _TBSimulationContact* m = c;
    for (int k = c->count; k > 0; --k, m = m->next)
      m->flags = (m->flags | BCONTACT_REFRESHED) & ~BCONTACT_CONFIRMED;
  }
}

void bSimUpdateBodyContacts(_TBSimulation* s, _TBBody* body) {
  if (!s->contacts) return;
  bool full = true;
  for (const _TBBodyContactSlot& slot : body->contactSlots) full = full && slot.other;
  if (full) {
    for (int i = 0; i <= s->lastContact; ++i) {
      _TBSimulationContact* c = &s->contacts[i];
      if ((c->flags & BCONTACT_INUSE) && (c->flags & BCONTACT_CONFIRMED) && (c->bodyA == body || c->bodyB == body))
        reEvaluate(s, c);
    }
    return;
  }
  for (int k = 0; k < 4; ++k) {
    // Taken as a copy, as re-evaluating may change the body's slots. The record it names counts
    // only while it is in use and confirmed.
    const _TBBodyContactSlot slot = body->contactSlots[k];
    if (!slot.other) continue;
    _TBSimulationContact* c = &s->contacts[slot.contact];
    if ((c->flags & BCONTACT_INUSE) && (c->flags & BCONTACT_CONFIRMED)) reEvaluate(s, c);
  }
}

void bCheckContacts(_TBSimulation* s) {
  if (!s->contacts) return;
  for (int i = 0; i <= s->lastContact; ++i) s->contacts[i].flags &= ~BCONTACT_VISITED;
  for (int i = 0; i <= s->lastContact; ++i) {
    _TBSimulationContact* c = &s->contacts[i];
    if (!(c->flags & BCONTACT_INUSE) || (c->flags & BCONTACT_VISITED) || (c->collision.started & BCOLL_MARKED))
      continue;
    if (!(c->bodyA->methodFlags & c->bodyB->methodFlags & BBODYMETHOD_CONTACTRESPONSE)) continue;
    // Four points get 0.25 each. The share is not raised when some of them are moving apart and so
    // get no response.
    const float share = 1.0f / float(c->count);
    _TBSimulationContact* m = c;
    for (int k = c->count; k > 0; --k, m = m->next) {
      m->flags |= BCONTACT_VISITED;
      if (bmVanillaVectorDot(m->relativeVelocity, m->collision.normal) < 0.0f) s->contactResponse(s, m, share);
    }
  }
}

void bAddNewContacts(_TBSimulation* s) {
  if (!s->contacts) return;
  int i = 0;
  while (i < s->collisionCount) {
    _TBSimulationCollision* r = &s->collisions[i];
    if (!(r->flags & BSIMCOLL_ACCEPTED)) {
      ++i;
      continue;
    }
    // A run of neighbouring accepted records of the same pair becomes one ring, so the records of
    // a pair must lie together and name the bodies in the same order.
    int j = i + 1;
    while (j < s->collisionCount && (s->collisions[j].flags & BSIMCOLL_ACCEPTED) && s->collisions[j].bodyA == r->bodyA &&
           s->collisions[j].bodyB == r->bodyB)
      ++j;
    // With the store full, the remaining collisions get no contact in this pass.
    if (s->contactCount >= s->maxContacts) return;
    _TBBody* a = r->bodyA;
    _TBBody* b = r->bodyB;
    // One pair test never yields more than the buffer holds; the run's points are gathered there.
    _TBCollision* points = s->collisionBuffer;
    int n = 0;
    // Of 6 points with room for 4 the first 4 are kept, and i still moves past all 6.
    for (int k = i; k < j && n < s->maxPointsPerContact; ++k) points[n++] = s->collisions[k].collision;
    uint32_t flags = BCONTACT_CONFIRMED | BCONTACT_INUSE;
    if (r->flags & BSIMCOLL_SUPPORT) flags |= BCONTACT_SUPPORT;
    _TBSimulationContact* last = bSimMakeContactRing(s, a, b, points, n, flags, 0, BCONTACTJUDGE_FIRST);
    i = j;
    if (!last) continue;
    a->runtimeState |= BBODYSTATE_TOUCHING;
    // A is taken as the dynamic body of the pair, so B gets both marks without a test.
    b->runtimeState |= BBODYSTATE_TOUCHING | BBODYSTATE_TOUCHINGDYNAMIC;
    if (dynamic(b)) a->runtimeState |= BBODYSTATE_TOUCHINGDYNAMIC;
    // The new ring is handed back by its last record, whose next is the first.
    callbacksKeep(s, last->next);
  }
}

void bResolveNewContacts(_TBSimulation* s) {
  for (int i = 0; i < s->collisionCount; ++i) {
    _TBSimulationCollision* r = &s->collisions[i];
    if (!(r->flags & BSIMCOLL_ACCEPTED) || (r->collision.started & BCOLL_MARKED)) continue;
    _TBBody* a = r->bodyA;
    _TBBody* b = r->bodyB;
    bcBodyEnable(a, 0);
    bcBodyEnable(b, 0);
    // When both bodies move, each takes half of the margin.
    const float e = dynamic(b) ? 0.5f * bContactEpsilon : bContactEpsilon;
    const float d = r->collision.depth + e * s->scale;
    float p[4];
    // The position is read again for each record, so the pushes from several collisions of one
    // body add up.
    bcBodyGetPosition(a, p, BBODYPOS_CENTREOFMASS);
    for (int k = 0; k < 3; ++k) p[k] += r->collision.normal[k] * d;
    bBodySetPosition(a, p, BBODYPOS_CENTREOFMASS, 0);
    if (!dynamic(b)) continue;
    bcBodyGetPosition(b, p, BBODYPOS_CENTREOFMASS);
    for (int k = 0; k < 3; ++k) p[k] -= r->collision.normal[k] * d;
    bBodySetPosition(b, p, BBODYPOS_CENTREOFMASS, 0);
  }
}

void bcSimulationRemoveBodyContacts(_TBSimulation* s, _TBBody* body) {
  bcBodyEnable(body, 0);
  if (s->contacts)
    for (int i = 0; i <= s->lastContact; ++i) {
      _TBSimulationContact* c = &s->contacts[i];
      if (!(c->flags & BCONTACT_INUSE)) continue;
      if (c->bodyA == body) {
        // The partner is read before the removal, after which the record can no longer be relied
        // on to name it.
        _TBBody* other = c->bodyB;
        bSimRemoveSimultaneousContacts(s, c, false);
        updateContactStatus(s, other, nullptr);
      } else if (c->bodyB == body) {
        _TBBody* other = c->bodyA;
        bSimRemoveSimultaneousContacts(s, c, false);
        updateContactStatus(s, other, nullptr);
      }
    }
  body->groundContact = nullptr;
  body->runtimeState &= ~(BBODYSTATE_TOUCHING | BBODYSTATE_TOUCHINGDYNAMIC);
}
