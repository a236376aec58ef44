// The grouping of awake bodies through contacts and joints. Contacts are
// taken in slot order and joints in ring order; a group's contacts and its
// joints each form a ring through their group links, merged as groups meet.
#include "simulation/constraint_groups.h"

#include "simulation/constraints/joint.h"
#include "simulation/simulation_contacts.h"

namespace {

constexpr uint32_t kContactMethod[3] = {0x1, 0x2, 0x4};
constexpr uint32_t kJointMethod[3] = {0x8, 0x10, 0x20};

bool dynamic(const _TBBody* b) { return (b->flags & BBODYFLAG_DYNAMIC) != 0; }

void linkAfter(_TBSimulationContact* at, _TBSimulationContact* c) {
  c->groupLink = at->groupLink;
  at->groupLink = c;
}
void linkAfter(_TBJoint* at, _TBJoint* j) {
  j->groupLink = at->groupLink;
  at->groupLink = j;
}
template <typename T>
void exchangeLinks(T* x, T* y) {
  T* t = x->groupLink;
  x->groupLink = y->groupLink;
  y->groupLink = t;
}

struct Grouping {
  _TBSimulation* s;
  int kind;
  int next = 1;
  bool contacts = false;

  bool takesPart(const _TBSimulationContact& c) const {
    if (!(c.flags & BCONTACT_INUSE) || (c.flags & BCONTACT_QUIET)) return false;
    return kind == 3 || !(c.flags & BCONTACT_SLEEPONLY);
  }
  // Contacts before slot i that took part.
  template <typename F>
  _TBSimulationContact* firstEarlier(int i, F match) {
    for (int k = 0; k < i; ++k) {
      _TBSimulationContact* c = &s->contacts[k];
      if (grouped(*c) && match(c)) return c;
    }
    return nullptr;
  }
  bool grouped(const _TBSimulationContact& c) const {
    return (c.flags & BCONTACT_INUSE) && !(c.flags & BCONTACT_NOTWAITING) && takesPart(c);
  }

  void linkByEither(int i, _TBSimulationContact* c, int g) {
    _TBSimulationContact* at = firstEarlier(i, [g](const _TBSimulationContact* e) {
      return e->bodyA->constraintGroupId == g || e->bodyB->constraintGroupId == g;
    });
    if (at)
      linkAfter(at, c);
    else
      c->groupLink = c;
  }

  void groupContact(int i) {
    _TBSimulationContact* c = &s->contacts[i];
    c->flags &= ~BCONTACT_NOTWAITING;
    _TBBody* A = c->bodyA;
    _TBBody* B = c->bodyB;
    const int f = A->constraintGroupId, h = B->constraintGroupId;
    if (f == 0 && h == 0) {
      A->constraintGroupId = next;
      if (dynamic(B)) B->constraintGroupId = next;
      c->groupLink = c;
      ++next;
    } else if (f == 0) {
      A->constraintGroupId = h;
      linkByEither(i, c, h);
    } else if (h == 0) {
      if (dynamic(B)) B->constraintGroupId = f;
      linkByEither(i, c, f);
    } else if (f == h) {
      _TBSimulationContact* at =
          firstEarlier(i, [f](const _TBSimulationContact* e) { return e->bodyA->constraintGroupId == f; });
      if (at)
        linkAfter(at, c);
      else
        c->groupLink = c;
    } else {
      // Group h joins f: the first earlier contact of f is where the new one goes in. It is found before any
      // body is relabelled, so that a contact of h whose body has just taken f is not mistaken for one of f.
      _TBSimulationContact* at = firstEarlier(i, [f](const _TBSimulationContact* e) {
        return e->bodyA->constraintGroupId == f || e->bodyB->constraintGroupId == f;
      });
      _TBSimulationContact* relabelledA = nullptr;
      for (int k = 0; k < i; ++k) {
        _TBSimulationContact* e = &s->contacts[k];
        if (!grouped(*e)) continue;
        if (e->bodyA->constraintGroupId == h) {
          e->bodyA->constraintGroupId = f;
          relabelledA = e;
        }
        if (e->bodyB->constraintGroupId == h) e->bodyB->constraintGroupId = f;
      }
      B->constraintGroupId = f;
      if (at)
        linkAfter(at, c);
      else
        c->groupLink = c;
      if (relabelledA) exchangeLinks(c, relabelledA);
    }
  }

  bool counts(const _TBBody* b) const { return b && dynamic(b) && (kind == 3 || !(b->flags & BBODYFLAG_KINEMATIC)); }
  bool touchesGroup(const _TBJoint* j, int g) const {
    return j->groupNumber == g || (j->bodyA && j->bodyA->constraintGroupId == g) ||
           (j->bodyB && j->bodyB->constraintGroupId == g);
  }
  _TBJoint* head() const { return reinterpret_cast<_TBJoint*>(s->jointList); }
  bool grouped(const _TBJoint* j) const { return !(j->flags & BJOINTFLAG_NOGROUP); }

  void linkJoint(_TBJoint* j, int g) {
    j->groupNumber = g;
    for (_TBJoint* e = static_cast<_TBJoint*>(s->jointList->next); e != j; e = e->next)
      if (grouped(e) && touchesGroup(e, g)) {
        linkAfter(e, j);
        return;
      }
    j->groupLink = j;
  }

  // The joint and those of its bodies that count take f.
  void relabel(_TBJoint* e, int f) {
    e->groupNumber = f;
    for (_TBBody* b : {e->bodyA, e->bodyB})
      if (counts(b)) b->constraintGroupId = f;
  }

  void mergeJoints(_TBJoint* j, int f, int h) {
    // The two contact rings are told apart by A's id before anything is relabelled.
    const bool withContacts = s->contacts && (kind == 3 || (contacts && !(s->solverOptions & 0x8)));
    _TBSimulationContact* ofF = nullptr;
    _TBSimulationContact* ofH = nullptr;
    if (withContacts)
      for (int k = 0; k <= s->lastContact; ++k) {
        _TBSimulationContact* e = &s->contacts[k];
        if (!grouped(*e)) continue;
        if (e->bodyA->constraintGroupId == f) ofF = e;
        if (e->bodyA->constraintGroupId == h) ofH = e;
      }
    _TBJoint* at = nullptr;
    _TBJoint* lastRelabelled = nullptr;
    for (_TBJoint* e = static_cast<_TBJoint*>(s->jointList->next); e != j && !at; e = e->next)
      if (grouped(e) && touchesGroup(e, f)) at = e;
    for (_TBJoint* e = static_cast<_TBJoint*>(s->jointList->next); e != j; e = e->next) {
      if (!grouped(e)) continue;
      if (touchesGroup(e, h)) {
        if (e->groupNumber == h) lastRelabelled = e;  // a member of h's ring
        relabel(e, f);
      }
    }
    relabel(j, f);
    if (at) {
      linkAfter(at, j);
      if (lastRelabelled) exchangeLinks(j, lastRelabelled);
    } else if (lastRelabelled) {
      linkAfter(lastRelabelled, j);
    } else {
      j->groupLink = j;
    }
    if (!withContacts) return;
    for (int k = 0; k <= s->lastContact; ++k) {
      _TBSimulationContact* e = &s->contacts[k];
      if (!grouped(*e)) continue;
      for (_TBBody* b : {e->bodyA, e->bodyB})
        if (b->constraintGroupId == h) b->constraintGroupId = f;
    }
    if (ofF && ofH) exchangeLinks(ofF, ofH);
  }

  void groupJoint(_TBJoint* j) {
    if (!(j->flags & BJOINTFLAG_ENABLED)) return;
    if (kind != 3 && (j->flags & (BJOINTFLAG_EXCLUDED | BJOINTFLAG_LATEGROUP | BJOINTFLAG_NOROWS))) return;
    if (bJointBothBodiesDisabled(j)) return;
    j->flags &= ~BJOINTFLAG_NOGROUP;
    _TBBody* A = j->bodyA;
    _TBBody* B = j->bodyB;
    const bool cA = counts(A), cB = counts(B);
    if (!cA || !cB) {
      _TBBody* one = cB ? B : A;  // with neither counting, A's side as the rule for B's absence says
      if (one && one->constraintGroupId) {
        linkJoint(j, one->constraintGroupId);
      } else {
        if (one) one->constraintGroupId = next;
        j->groupNumber = next++;
        j->groupLink = j;
      }
      return;
    }
    const int f = A->constraintGroupId, h = B->constraintGroupId;
    if (f == 0 && h == 0) {
      A->constraintGroupId = B->constraintGroupId = next;
      j->groupNumber = next++;
      j->groupLink = j;
    } else if (f == 0) {
      A->constraintGroupId = h;
      linkJoint(j, h);
    } else if (h == 0 || f == h) {
      B->constraintGroupId = f;
      linkJoint(j, f);
    } else {
      mergeJoints(j, f, h);
    }
  }
};

}  // namespace

int bSetupConstraintGroups(_TBSimulation* s, int kind) {
  Grouping g{s, kind};
  const uint32_t method = s->methodFlags;
  g.contacts = kind == 3 || (kind >= 0 && kind < 3 && (method & kContactMethod[kind]));
  const bool joints = kind == 3 || (kind >= 0 && kind < 3 && (method & kJointMethod[kind]));
  for (_TBBody* b = s->activeList->activeNext; b != s->activeList; b = b->activeNext) b->constraintGroupId = 0;
  if (s->contacts)
    for (int i = 0; i <= s->lastContact; ++i) {
      s->contacts[i].flags |= BCONTACT_NOTWAITING;
      s->contacts[i].groupLink = nullptr;
    }
  for (_TBJoint* j = static_cast<_TBJoint*>(s->jointList->next); j != g.head(); j = j->next) {
    j->flags |= BJOINTFLAG_NOGROUP;
    j->groupLink = nullptr;
    j->groupNumber = 0;
  }
  if (g.contacts && s->contacts)
    for (int i = 0; i <= s->lastContact; ++i)
      if (g.takesPart(s->contacts[i])) g.groupContact(i);
  if (joints)
    for (_TBJoint* j = static_cast<_TBJoint*>(s->jointList->next); j != g.head(); j = j->next) g.groupJoint(j);
  return g.next;
}
