/*
 * Ties bodies that share contacts or joints into numbered groups, then solves the constraints
 * group by group in up to three passes. Grouping keeps its result in the simulation's own records:
 * an id on the bodies, a number on the joints, and circular groupLink rings through a group's
 * contacts and through its joints. Contacts are grouped before joints, because a joint may merge
 * groups the contacts made. doConstraintSolving lets passes that solve the same constraint types
 * share one grouping, while a pass that differs regroups first. Pass settings reach commonSolve
 * partly through globals, which solve sets before each call.
 */
#include "simulation/constraint_groups.h"

#include <initializer_list>
#include <utility>

#include "kernel/timer.h"
#include "simulation/constraints/constraint_setup.h"
#include "simulation/constraints/constraint_solver.h"
#include "simulation/constraints/joint.h"
#include "simulation/simulation_contacts.h"

namespace {

// Builds the groups incrementally: each contact or joint is compared with the earlier ones already
// taken in, found by scanning from the start, so the cost grows with the square of their number.
struct Grouping {
  _TBSimulation* s;
  int kind;
  // Id 0 means no group, so ids start at 1. An id merged away is not handed out again, so the ids
  // in use may have gaps.
  int next = 1;

  bool dynamic(const _TBBody* b) const { return b && (b->flags & BBODYFLAG_DYNAMIC); }
  // A body that joins a group through a joint.
  bool counts(const _TBBody* b) const {
    // Sleep grouping lets a joint tie in kinematic bodies too; for the solver kinds they count as
    // fixed.
    return dynamic(b) && (kind == BGROUPS_SLEEP || !(b->flags & BBODYFLAG_KINEMATIC));
  }
  static int idOf(const _TBBody* b) { return b ? b->constraintGroupId : 0; }

  // Contacts.

  bool takesPart(const _TBSimulationContact& c) const {
    const uint32_t out = kind == BGROUPS_SLEEP ? BCONTACT_QUIET : BCONTACT_QUIET | BCONTACT_SLEEPONLY;
    return (c.flags & BCONTACT_INUSE) && !(c.flags & out) && c.bodyA;
  }
  // Earlier contacts that took part have lost flag 0x200.
  bool grouped(const _TBSimulationContact& c) const { return takesPart(c) && !(c.flags & BCONTACT_NOTWAITING); }
  template <typename P>
  _TBSimulationContact* firstContact(int before, P p) {
    for (int i = 0; i < before; ++i)
      if (grouped(s->contacts[i]) && p(s->contacts[i])) return &s->contacts[i];
    return nullptr;
  }
  template <typename P>
  _TBSimulationContact* lastContact(int before, P p) {
    _TBSimulationContact* found = nullptr;
    for (int i = 0; i < before; ++i)
      if (grouped(s->contacts[i]) && p(s->contacts[i])) found = &s->contacts[i];
    return found;
  }
  _TBSimulationContact* firstWith(int before, int g) {
    return firstContact(before,
                        [&](const _TBSimulationContact& c) { return idOf(c.bodyA) == g || idOf(c.bodyB) == g; });
  }
  _TBSimulationContact* lastWithA(int before, int g) {
    return lastContact(before, [&](const _TBSimulationContact& c) { return idOf(c.bodyA) == g; });
  }
  // Inserts into a circular ring; without a ring to join, the contact links to itself and is a
  // ring of one.
  static void linkAfter(_TBSimulationContact* at, _TBSimulationContact* c) {
    if (at) {
      c->groupLink = at->groupLink;
      at->groupLink = c;
    } else {
      c->groupLink = c;
    }
  }
  void relabelContacts(int before, int from, int to) {
    for (int i = 0; i < before; ++i) {
      _TBSimulationContact& c = s->contacts[i];
      if (!grouped(c)) continue;
      for (_TBBody* b : {c.bodyA, c.bodyB})
        if (b && b->constraintGroupId == from) b->constraintGroupId = to;
    }
  }

  // Clearing the flag makes the contact visible to grouped(), but the searches below stop before
  // index i, so it cannot find itself.
  void addContact(int i) {
    _TBSimulationContact* c = &s->contacts[i];
    c->flags &= ~BCONTACT_NOTWAITING;
    _TBBody* a = c->bodyA;
    _TBBody* b = c->bodyB;
    const int f = idOf(a), h = idOf(b);
    if (f == 0 && h == 0) {
      a->constraintGroupId = next;
      // A body B that is not dynamic gets no id here, so two boxes resting as A on one ungrouped
      // floor get groups 1 and 2 instead of being joined through it.
      if (dynamic(b)) b->constraintGroupId = next;
      ++next;
      c->groupLink = c;
    } else if (f == 0 || h == 0) {
      const int g = f ? f : h;
      a->constraintGroupId = g;
      if (dynamic(b)) b->constraintGroupId = g;
      linkAfter(firstWith(i, g), c);
    } else if (f == h) {
      linkAfter(firstContact(i, [&](const _TBSimulationContact& e) { return idOf(e.bodyA) == f; }), c);
    } else {
      // The two groups become f; h's ring is spliced in through one of its contacts.
      _TBSimulationContact* at = firstWith(i, f);
      // Both ring members must be found before the relabelling, after which the ids f and h can no
      // longer be told apart.
      _TBSimulationContact* other = lastWithA(i, h);
      relabelContacts(i, h, f);
      b->constraintGroupId = f;
      linkAfter(at, c);
      // Exchanging successors joins two separate rings; done inside one ring it would split it.
      // With f's ring 0 and h's ring 5, 6, linking c gives 0, c; swapping the links of 6 and c
      // then gives 0, c, 5, 6 and back to 0.
      if (at && other) std::swap(other->groupLink, c->groupLink);
    }
  }

  // Joints.

  _TBJoint* first() const { return static_cast<_TBJoint*>(s->jointList->next); }
  // The list is circular and its head is no joint, so the pointer must be tested against the head
  // before it is read as one.
  bool end(const _TBJoint* j) const { return static_cast<const void*>(j) == s->jointList; }
  static bool jointHas(const _TBJoint* j, int g) {
    return j->groupNumber == g || idOf(j->bodyA) == g || idOf(j->bodyB) == g;
  }
  // Visits only joints that already have a group, since addJoint clears the flag when it takes one
  // in.
  template <typename F>
  void eachEarlier(_TBJoint* current, F f) {
    for (_TBJoint* j = first(); j != current && !end(j); j = j->next)
      if (!(j->flags & BJOINTFLAG_NOGROUP)) f(j);
  }
  _TBJoint* firstJointWith(_TBJoint* current, int g) {
    _TBJoint* found = nullptr;
    eachEarlier(current, [&](_TBJoint* j) {
      if (!found && jointHas(j, g)) found = j;
    });
    return found;
  }
  static void linkAfter(_TBJoint* at, _TBJoint* j) {
    if (at) {
      j->groupLink = at->groupLink;
      at->groupLink = j;
    } else {
      j->groupLink = j;
    }
  }
  bool jointLeftOut(const _TBJoint* j) const {
    if (!(j->flags & BJOINTFLAG_ENABLED)) return true;
    // These joints bring no rows to a solver group, yet they still hold bodies together when
    // groups are made for sleeping.
    if (kind != BGROUPS_SLEEP && (j->flags & (BJOINTFLAG_EXCLUDED | BJOINTFLAG_LATEGROUP | BJOINTFLAG_NOROWS)))
      return true;
    return bJointBothBodiesDisabled(j) != 0;
  }
  // Group f survives and h is absorbed. Either group may consist of contacts alone, so at and last
  // can each be null; if both are, j starts a ring of its own.
  void mergeJoints(_TBJoint* j, int f, int h, bool withContacts) {
    _TBJoint* at = firstJointWith(j, f);
    _TBJoint* last = nullptr;  // of h's ring
    eachEarlier(j, [&](_TBJoint* e) {
      if (e->groupNumber == h) last = e;
    });
    // lastContact is an index, so the count is one more. All contacts are searched, as they were
    // grouped before the first joint.
    const int contacts = s->lastContact + 1;
    _TBSimulationContact* ringF = withContacts ? lastWithA(contacts, f) : nullptr;
    _TBSimulationContact* ringH = withContacts ? lastWithA(contacts, h) : nullptr;
    eachEarlier(j, [&](_TBJoint* e) {
      if (e->groupNumber == h) e->groupNumber = f;
      for (_TBBody* b : {e->bodyA, e->bodyB})
        if (counts(b) && b->constraintGroupId == h) b->constraintGroupId = f;
    });
    j->bodyB->constraintGroupId = f;
    j->groupNumber = f;
    if (at) {
      linkAfter(at, j);
      if (last) std::swap(last->groupLink, j->groupLink);
    } else {
      linkAfter(last, j);
    }
    if (withContacts) {
      relabelContacts(contacts, h, f);
      // j is not part of a contact ring, so the two rings are joined directly, and only when both
      // groups have one.
      if (ringF && ringH) std::swap(ringF->groupLink, ringH->groupLink);
    }
  }
  void addJoint(_TBJoint* j, bool withContacts) {
    const bool ca = counts(j->bodyA), cb = counts(j->bodyB);
    if (!ca && !cb) return;  // nothing it joins moves: left ungrouped
    j->flags &= ~BJOINTFLAG_NOGROUP;
    // With one counting body no merge can arise: the joint takes that body's group or opens a new
    // one, and the other body keeps its id untouched.
    if (!ca || !cb) {
      _TBBody* x = ca ? j->bodyA : j->bodyB;
      if (x->constraintGroupId) {
        j->groupNumber = x->constraintGroupId;
        linkAfter(firstJointWith(j, j->groupNumber), j);
      } else {
        x->constraintGroupId = j->groupNumber = next++;
        j->groupLink = j;
      }
      return;
    }
    const int f = j->bodyA->constraintGroupId, h = j->bodyB->constraintGroupId;
    if (f == 0 && h == 0) {
      j->bodyA->constraintGroupId = j->bodyB->constraintGroupId = j->groupNumber = next++;
      j->groupLink = j;
    } else if (f == 0 || h == 0 || f == h) {
      const int g = f ? f : h;
      j->bodyA->constraintGroupId = j->bodyB->constraintGroupId = j->groupNumber = g;
      linkAfter(firstJointWith(j, g), j);
    } else {
      mergeJoints(j, f, h, withContacts);
    }
  }

  int run() {
    const uint32_t m = s->methodFlags;
    static constexpr uint32_t contactBits[3] = {0x1, 0x2, 0x4}, jointBits[3] = {0x8, 0x10, 0x20};
    // The sleep test comes first, so the three-entry bit tables are indexed only by the solver
    // kinds.
    const bool contacts = s->contacts && (kind == BGROUPS_SLEEP || (m & contactBits[kind]));
    const bool joints = kind == BGROUPS_SLEEP || (m & jointBits[kind]);
    for (_TBBody* b = s->activeList->activeNext; b != s->activeList; b = b->activeNext) b->constraintGroupId = 0;
    if (s->contacts)
      for (int i = 0; i <= s->lastContact; ++i) {
        // Links and marks are reset even when this kind groups no contacts, so nothing of an
        // earlier grouping stays behind.
        s->contacts[i].flags |= BCONTACT_NOTWAITING;
        s->contacts[i].groupLink = nullptr;
      }
    for (_TBJoint* j = first(); !end(j); j = j->next) {
      j->flags |= BJOINTFLAG_NOGROUP;
      j->groupLink = nullptr;
      j->groupNumber = 0;
    }
    if (contacts)
      for (int i = 0; i <= s->lastContact; ++i)
        if (takesPart(s->contacts[i])) addContact(i);
    if (joints) {
      // With contacts solved first, a joint that merges two groups leaves the contact rings apart;
      // sleep grouping joins them regardless.
      const bool withContacts = contacts && (kind == BGROUPS_SLEEP || !(s->solverOptions & BSOLVER_CONTACTSFIRST));
      for (_TBJoint* j = first(); !end(j); j = j->next)
        if (!jointLeftOut(j)) addJoint(j, withContacts);
    }
    // One more than the highest id handed out, so 1 means that no group was made.
    return next;
  }
};

// One pass kind: which of contacts (0x2) and joints (0x1) it solves, with its functions.
struct Pass {
  // A mask of 0 means that the pass does not run.
  int mask;
  int kind;
  float epsilon;
  TBConstraintPassFunction vector;
  TBConstraintPassFunction apply;
  int stopwatch;
};

int solve(_TBSimulation* s, const Pass& p, int rows) {
  doJoints = (p.mask & 0x1) != 0;
  doContacts = (p.mask & 0x2) != 0;
  constraintEpsilon = p.epsilon;
  const bool timed = (s->runFlags & BSIMRUN_STOPWATCHES) != 0;
  const uint64_t start = timed ? bkTimerRead() : 0;
  // commonSolve takes the apply function before the vector function, the reverse of their order in
  // Pass.
  const int n = commonSolve(s, rows, p.apply, p.vector);
  if (timed) s->stopwatches[p.stopwatch].accumulated += bkTimerDelta(start, bkTimerRead());
  return n;
}

// A pass that does not run agrees with any other, so two passes may both agree with a third and
// still differ from each other.
bool agree(const Pass& a, const Pass& b) { return !a.mask || !b.mask || a.mask == b.mask; }

// Passes sharing one grouping: group after group, each pass over the group the first set up.
void together(_TBSimulation* s, std::initializer_list<const Pass*> passes, int kind) {
  bSetupConstraintGroups(s, kind);
  for (;;) {
    // Zero rows ask for the next group; a later pass gets the previous pass's count and works on
    // that same group. At least one pass must have a mask, or this loop would not end.
    int rows = 0;
    for (const Pass* p : passes) {
      if (!p->mask) continue;
      rows = solve(s, *p, rows);
      if (!rows) return;
    }
  }
}

void alone(_TBSimulation* s, const Pass& p) {
  if (!p.mask) return;
  bSetupConstraintGroups(s, p.kind);
  while (solve(s, p, 0)) {
  }
}

}  // namespace

int bSetupConstraintGroups(_TBSimulation* s, int kind) {
  if (kind < BGROUPS_FORCES || kind > BGROUPS_SLEEP) return 1;
  Grouping g{s, kind};
  return g.run();
}

void doConstraintSolving(_TBSimulation* s) {
  const uint32_t m = s->methodFlags;
  // For example, method flags 0x11 give forces mask 2 (contacts) and impulses mask 1 (joints);
  // these differ, so each pass is run alone.
  auto mask = [&](uint32_t joints, uint32_t contacts) { return (m & joints ? 0x1 : 0) | (m & contacts ? 0x2 : 0); };
  const Pass forces{mask(0x8, 0x1), BGROUPS_FORCES, s->forceEpsilon, bSetupInitialAccelerationVector,
                    bApplyContactForces, 1};
  const Pass impulses{mask(0x10, 0x2), BGROUPS_IMPULSES, s->impulseEpsilon, bSetupInitialVelocityVector,
                      bApplyContactImpulses, 2};
  const Pass displacements{mask(0x20, 0x4), BGROUPS_DISPLACEMENTS, s->displacementEpsilon,
                           bSetupInitialDisplacementVector, bApplyContactDisplacements, 3};
  if (!forces.mask && !impulses.mask && !displacements.mask) return;
  if (!s->workspace.matrices[BCM_MATRIX]) return;  // no workspace: nothing can be solved
  const bool fd = agree(forces, displacements), fi = agree(forces, impulses), di = agree(displacements, impulses);
  if (fd && fi && di) {
    // The kind must belong to a pass that runs: run() checks that kind's method bits and would
    // group nothing for an idle one.
    const int kind = forces.mask ? BGROUPS_FORCES : impulses.mask ? BGROUPS_IMPULSES : BGROUPS_DISPLACEMENTS;
    // In the branches that pair two passes, exactly one comparison held, so all three masks are
    // nonzero and neither partner is idle.
    together(s, {&forces, &impulses, &displacements}, kind);
  } else if (fd && !fi && !di) {
    alone(s, impulses);
    together(s, {&forces, &displacements}, BGROUPS_FORCES);
  } else if (fi && !fd && !di) {
    together(s, {&forces, &impulses}, BGROUPS_FORCES);
    alone(s, displacements);
  } else if (di && !fd && !fi) {
    alone(s, forces);
    together(s, {&impulses, &displacements}, BGROUPS_IMPULSES);
  } else {
    // Reached when all three masks differ, as 1, 2 and 3, or when one pass is idle and the other
    // two differ; alone returns at once for the idle one.
    alone(s, forces);
    alone(s, impulses);
    alone(s, displacements);
  }
  if (s->runFlags & BSIMRUN_STOPWATCHES)
    for (const Pass* p : {&forces, &impulses, &displacements})
      if (p->mask) {
        s->stopwatches[p->stopwatch].startTime = bkTimerRead();
        bkStopStopwatchEnd(&s->stopwatches[p->stopwatch]);
      }
}
