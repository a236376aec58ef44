// What becomes of a sub-step's collision records: each pair's points cut to
// its limit and rid of duplicates and of points off a bounded plane, pairs
// with a contact merged into it, the others validated by the pair filter and
// the bodies' callbacks, then resolved at the earliest time of impact.
#include <cmath>
#include <cstring>

#include "kernel/maths/vector.h"
#include "simulation/collision_phase.h"
#include "simulation/simulation_contacts.h"
#include "simulation/simulation_phases.h"

namespace {

bool dynamic(const _TBBody* b) { return (b->flags & BBODYFLAG_DYNAMIC) != 0; }

// One past the last record of the run at i: adjacent records with the same two bodies in the same
// order. The result is at least i + 1, so a loop that jumps to it moves on.
int runEnd(const _TBSimulation* s, int i) {
  const _TBSimulationCollision& r = s->collisions[i];
  int j = i + 1;
  while (j < s->collisionCount && s->collisions[j].bodyA == r.bodyA && s->collisions[j].bodyB == r.bodyB) ++j;
  return j;
}

// 0 means no limit. A limit applies just when B is a mesh, and A's own pointLimit comes before the
// defaults for its shape.
int pointLimit(const _TBBody* a, const _TBBody* b) {
  if (b->geometry->type != BBODYTYPE_MESH) return 0;
  if (a->pointLimit > 0) return a->pointLimit;
  if (a->geometry->type == BBODYTYPE_SPHERE) return bSimMaxSphereMeshCollisionPoints;
  if (a->geometry->type == BBODYTYPE_CAPSULE) return bSimMaxCapsuleMeshCollisionPoints;
  return 0;
}

bool offPlane(const _TBBody* b, const float* p) {
  float d[4];
  bmVanillaVectorSub(d, p, b->position);
  // The plane first reaches as far as its geometry's radius around its position; a point exactly
  // at that distance still counts as on it.
  if (bmVanillaVectorSquaredLen(d) > b->geometry->radius * b->geometry->radius) return true;
  if (!(b->flags & BBODYFLAG_EXACTBOUNDS)) return false;
  for (int k = 0; k < 3; ++k)
    if (p[k] < b->bounds.min[k] || p[k] > b->bounds.max[k]) return true;
  return false;
}

// Whether A's slots leave a contact with another static body to compare against.
bool searchDuplicates(const _TBBody* a, const _TBBody* b) {
  int filled = 0;
  for (const _TBBodyContactSlot& slot : a->contactSlots) filled += slot.other != nullptr;
  if (filled == 0) return false;
  if (filled == 4) return true;
  for (const _TBBodyContactSlot& slot : a->contactSlots) {
    // A slot that holds B ends the search with no, unless a static body's slot came before it.
    if (slot.other == b) return false;
    if (slot.other && !dynamic(slot.other)) return true;
  }
  return true;
}

// Marks the point or A's matching contact with another static body as a duplicate.
void markDuplicate(_TBSimulation* s, const _TBBody* a, const _TBBody* b, _TBCollision* point, bool deepestWins) {
  for (int i = 0; i <= s->lastContact; ++i) {
    if (s->pairTable[2 * i] != a) continue;
    const _TBBody* other = s->pairTable[2 * i + 1];
    // Contacts are scanned in index order, so A's contact with B itself ends the search and hides
    // later entries.
    if (other == b) return;
    if (dynamic(other)) continue;
    _TBSimulationContact* c = &s->contacts[i];
    // With unit normals, 0.999 allows about 2.6 degrees between them.
    if (bmVanillaVectorDot(point->normal, c->collision.normal) < 0.999f) continue;
    // For a body that can turn, contacts more than 1 unit apart across the normal stay distinct.
    // With normal (0, 1, 0) and d (0.6, 0.1, 0), along is 0.1, what remains is (0.6, 0, 0), and
    // 0.36 is close enough for a duplicate.
    if (!(a->flags & BBODYFLAG_NOROTATION)) {
      float d[4];
      bmVanillaVectorSub(d, c->collision.point, point->point);
      const float along = bmVanillaVectorDot(d, point->normal);
      for (int k = 0; k < 3; ++k) d[k] -= along * point->normal[k];
      if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > 1.0f) continue;
    }
    // With deepestWins the shallower of the two takes the mark; otherwise, or on a tie, the new
    // point does.
    if (deepestWins && point->depth > c->collision.depth)
      c->collision.started |= BCOLL_MARKED;
    else
      point->started |= BCOLL_MARKED;
    return;
  }
}

}  // namespace

int bSimulationProcessCollisions(_TBBody* a, _TBBody* b, int swept, int flags, _TBCollision* points, int count,
                                 int mode) {
  const int limit = pointLimit(a, b);
  if (limit > 0 && count > limit) {
    // The cut keeps the front of the array, so the ordering has to come before it.
    if (flags & BCOLLFLAG_DEPTH) bcOrderCollisions(points, count, 1);
    count = limit;
  }
  _TBSimulation* s = a->simulation;
  const bool duplicates = bSimIgnoreDuplicateCollisions && !dynamic(b) && (mode & 0x2) && s && s->pairTable &&
                          searchDuplicates(a, b);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    _TBCollision* p = &points[i];
    // A mark left from an earlier pass would make bResolveCollisions skip the point.
    p->started &= ~BCOLL_MARKED;
    if ((mode & 0x4) && !dynamic(b) && offPlane(b, p->point)) continue;
    if (duplicates) markDuplicate(s, a, b, p, !swept && (flags & BCOLLFLAG_DEPTH));
    // Points are packed down in place over those off the plane; a duplicate stays in the array
    // with its mark.
    if (kept != i) points[kept] = *p;
    ++kept;
  }
  return kept;
}

void bProcessCollisions(_TBSimulation* s) {
  // Records past the limit are dropped, which may cut the last pair's run short.
  if (s->collisionCount > s->maxContacts) s->collisionCount = s->maxContacts;
  _TBCollision* buffer = s->collisionBuffer;
  int written = 0;
  for (int i = 0; i < s->collisionCount;) {
    const int j = runEnd(s, i);
    _TBSimulationCollision& first = s->collisions[i];
    // Copied out before anything is written, because the packed records may overwrite this run's
    // own entries, first included.
    _TBBody* a = first.bodyA;
    _TBBody* b = first.bodyB;
    _TBSimulationContact* contact = first.contact;
    const bool swept = (first.flags & BSIMCOLL_SWEPT) != 0;
    int n = j - i < s->maxPointsPerContact ? j - i : s->maxPointsPerContact;
    for (int k = 0; k < n; ++k) {
      buffer[k] = s->collisions[i + k].collision;
      // An unswept point counts as met at the end of the sub-step, so it can't cause an early
      // impact.
      if (!swept) buffer[k].time = 1.0f;
    }
    const int flags = contact ? 0x56 : (0x1056 | (swept ? 0x1 : 0));
    const int mode = b->geometry->type == BBODYTYPE_PLANE ? 6 : 2;
    n = bSimulationProcessCollisions(a, b, swept, flags, buffer, n, mode);
    if (contact) {
      if (_TBSimulationContact* ring = bUpdateContact(s, contact, buffer, n)) {
        _TBSimulationContact* m = ring;
        for (int k = ring->count; k > 0; --k, m = m->next) m->flags |= BCONTACT_CONFIRMED;
      }
    } else {
      // Keeps the points up to the first one later than the pair's first: times 0.3, 0.3, 0.5 keep
      // two. A run writes no more records than it had, so written can't reach into runs still to
      // be read.
      for (int k = 0; k < n && buffer[k].time <= buffer[0].time; ++k) {
        _TBSimulationCollision& r = s->collisions[written++];
        r.collision = buffer[k];
        r.bodyA = a;
        r.bodyB = b;
        r.contact = nullptr;
        r.flags = BSIMCOLL_PROCESSED | (swept ? BSIMCOLL_SWEPT : 0);
        bGetRelativeVelocity(r.relativeVelocity, s, a, b, r.collision.point, r.collision.a.mesh, r.collision.b.mesh);
      }
    }
    i = j;
  }
  s->collisionCount = written;
}

void bValidateCollisions(_TBSimulation* s) {
  int written = 0;
  for (int i = 0; i < s->collisionCount;) {
    const int j = runEnd(s, i);
    const int n = j - i;
    _TBSimulationCollision* run = &s->collisions[i];
    _TBBody* a = run->bodyA;
    _TBBody* b = run->bodyB;
    bool keep = true;
    if (s->pairFilter && !s->pairFilter(a, b)) {
      keep = false;
    } else {
      // The first point's normal decides for the whole run.
      if (dynamic(b) && bSimSupportTest(a, b, run->collision.normal))
        for (int k = 0; k < n; ++k) run[k].flags |= BSIMCOLL_SUPPORT;
      const int ra = a->collisionCallback ? a->collisionCallback(s, a, b, run, n) : 1;
      // B's callback gets B as the first body, with the records unchanged. A function shared by
      // both bodies runs once, for A.
      const int rb = b->collisionCallback && b->collisionCallback != a->collisionCallback
                         ? b->collisionCallback(s, b, a, run, n)
                         : 1;
      // B's callback has run even if A's returned 0. A zero from either drops the run, and so does
      // the callbacks-only flag on either body.
      keep = ra && rb && !((a->methodFlags | b->methodFlags) & BBODYMETHOD_CALLBACKSONLY);
    }
    if (keep) {
      // Source and target overlap when the run is longer than the gap before it, which memmove
      // allows.
      if (written != i) std::memmove(&s->collisions[written], run, sizeof(_TBSimulationCollision) * size_t(n));
      written += n;
    }
    i = j;
  }
  s->collisionCount = written;
}

// Returns the part of t that was used: t itself, or t * T when the sub-step ends at the earliest
// impact.
float bResolveCollisions(_TBSimulation* s, float t) {
  auto commitAll = [&](int checkHold) {
    for (_TBBody* b = s->activeList->activeNext; b != s->activeList;) {
      // Read before the commit, so the walk goes on even if the body leaves the active list.
      _TBBody* next = b->activeNext;
      bSimulationCommitBody(s, b, checkHold);
      b = next;
    }
  };
  if (s->collisionCount == 0) {
    commitAll(1);
    return t;
  }
  const uint32_t run = s->runFlags;
  float T = 1.0f;
  int first = 0, last = s->collisionCount - 1;
  if (!(run & BSIMRUN_ONESUBSTEP)) {
    // Starts above 1 so that a record at time 1 is found too. Times 1, 0.4, 0.6, 0.4 give T = 0.4,
    // first = 1 and last = 3.
    T = 2.0f;
    for (int i = 0; i < s->collisionCount; ++i) {
      const float time = s->collisions[i].collision.time;
      if (time < T) {
        T = time;
        first = last = i;
      } else if (time == T) {
        last = i;
      }
    }
  }
  const bool early = T < 1.0f;
  // With BSIMRUN_COVERREST an early impact doesn't shorten the step: the full range of records is
  // resolved and the bodies are committed for t.
  const bool atImpact = early && !(run & BSIMRUN_COVERREST);
  int from = 0, to = s->collisionCount - 1;
  if (atImpact) {
    for (_TBBody* b = s->activeList->activeNext; b != s->activeList;) {
      _TBBody* next = b->activeNext;
      if (b->flags & BBODYFLAG_DYNAMIC) s->integrate(s, b, t * T, 0);
      if (!(b->runtimeState & BBODYSTATE_ASLEEP)) bSimulationCommitBody(s, b, 0);
      b = next;
    }
    from = first;
    to = last;
  }
  for (int i = from; i <= to; ++i) {
    _TBSimulationCollision* r = &s->collisions[i];
    if (r->flags & BSIMCOLL_ACCEPTED) continue;
    // Later records may lie between first and last. The exact comparison works because T was
    // copied from one of the records.
    if (atImpact && r->collision.time != T) continue;
    int end = runEnd(s, i);
    const int n = end - i;
    // The flag makes the outer loop pass over the rest of the run, which is resolved here as one.
    for (int k = i; k < end; ++k) s->collisions[k].flags |= BSIMCOLL_ACCEPTED;
    _TBBody* a = r->bodyA;
    _TBBody* b = r->bodyB;
    // Impulses need the flag on the simulation and on both bodies, but one swept body is enough by
    // itself.
    const bool impulses = (s->methodFlags & a->methodFlags & b->methodFlags & BBODYMETHOD_IMPULSE) ||
                          ((a->flags | b->flags) & BBODYFLAG_SWEPT);
    if (!impulses) continue;
    for (int k = i; k < end; ++k) {
      _TBSimulationCollision* m = &s->collisions[k];
      if (m->collision.started & BCOLL_MARKED) continue;
      // A negative product means the bodies approach, judged by the velocity stored before the
      // responses. The share 1 / n also counts skipped points, so their part isn't handed to the
      // others.
      if (bmVanillaVectorDot(m->relativeVelocity, m->collision.normal) < 0.0f)
        s->collisionResponse(s, m, 1.0f / float(n));
    }
  }
  // The awake bodies were committed above, before the impulses, so commitAll is not run here.
  if (atImpact) return t * T;
  commitAll(1);
  return t;
}
