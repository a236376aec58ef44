/*
 * Keeps joints and fast springs in two circular lists, each around a bare head, and keeps the
 * bodies' group numbers in step with the joints that connect them. Adding a joint links its
 * sub-joints, derives their spring and damping values from the simulation's and their own factors,
 * then merges the groups of the two bodies. Removing unlinks first and then regroups by walking
 * the joints that remain. Group 0 means none, so when groups merge or one is given up the higher
 * numbers move down. Fast springs share the entry points but take no part in groups.
 */
#include "simulation/constraints/simulation_joints.h"

#include <algorithm>
#include <initializer_list>

#include "kernel/debug.h"
#include "simulation/body.h"

namespace {

// The rings' sentinels are bare heads; a link is either the head or a record, told apart by address.
template <typename T>
T* first(_TBSimulationRingHead* head) {
  return static_cast<T*>(head->next);
}
template <typename T>
bool isHead(const _TBSimulationRingHead* head, const T* p) {
  return static_cast<const void*>(p) == static_cast<const void*>(head);
}
template <typename T>
void setNext(_TBSimulationRingHead* head, T* at, T* v) {
  // The head has no T fields, so its own links are written instead of reaching through at by T's
  // layout.
  if (isHead(head, at))
    head->next = v;
  else
    at->next = v;
}
template <typename T>
void setPrevious(_TBSimulationRingHead* head, T* at, T* v) {
  if (isHead(head, at))
    head->previous = v;
  else
    at->previous = v;
}
template <typename T>
T* nextOf(_TBSimulationRingHead* head, T* at) {
  return isHead(head, at) ? static_cast<T*>(head->next) : at->next;
}
template <typename T>
T* asLink(_TBSimulationRingHead* head) {
  return reinterpret_cast<T*>(head);
}

// Links v after `after` (the head or a member).
template <typename T>
void linkAfter(_TBSimulationRingHead* head, T* after, T* v) {
  // n is read before any link changes. In an empty ring n is the head too, so both of the head's
  // links end up at v.
  T* n = nextOf(head, after);
  v->previous = after;
  v->next = n;
  setNext(head, after, v);
  setPrevious(head, n, v);
}
template <typename T>
void unlink(_TBSimulationRingHead* head, T* v) {
  setNext(head, v->previous, v->next);
  setPrevious(head, v->next, v->previous);
}
template <typename T>
bool inRing(_TBSimulationRingHead* head, const T* v) {
  // v is compared by address alone, so a joint or spring that is not linked is noticed before
  // unlink would follow its links.
  for (T* p = first<T>(head); !isHead(head, p); p = p->next)
    if (p == v) return true;
  return false;
}

float inverseMass(const _TBBody* b) { return b ? bBodyInverseMass(b) : 0.0f; }

// The simulation's spring constant shared by the two bodies; bodies without inverse mass get it undivided.
float dividedSpring(const _TBBody* a, const _TBBody* b, float k) {
  // Inverse masses of 1 and 1 turn 100 into 50, and a single body of 0.5 turns it into 200.
  const float w = inverseMass(a) + inverseMass(b);
  return w > 0.0f ? k / w : k;
}

template <typename F>
void eachBody(_TBSimulation* s, F f) {
  // next is read after f returns, so f must leave the body linked.
  for (_TBBody* b = s->bodyList->next; b != s->bodyList; b = b->next) f(b);
}

// Group g is given up: its bodies leave it and the higher numbers close the gap.
void renumber(_TBSimulation* s, int g) {
  // With groups 1 to 4 and g at 2, group 3 becomes 2, group 4 becomes 3 and the count drops to 3.
  --s->jointGroupCount;
  eachBody(s, [&](_TBBody* b) {
    if (b->jointGroup == g)
      b->jointGroup = 0;
    else if (b->jointGroup > g)
      --b->jointGroup;
  });
}

int newGroup(_TBSimulation* s) { return ++s->jointGroupCount; }

}  // namespace

void bSimulationSetJointForce(_TBSimulation* s, _TBJoint* j) {
  if (j->flags & BJOINTFLAG_FIXEDSPRING) return;
  const float base =
      (s->createFlags & BSIMCREATE_UNDIVIDEDSPRINGS) ? s->jointSpring : dividedSpring(j->bodyA, j->bodyB, s->jointSpring);
  if ((j->flags & BJOINTFLAG_ANGLELIMITS) && j->coneLimit) {
    if (j->flags & BJOINTFLAG_CONELIMIT) j->coneLimit->springConstant = base * j->coneLimit->springFactor;
    if ((j->flags & BJOINTFLAG_TWISTLIMIT) && j->twistLimit)
      j->twistLimit->springConstant = base * j->twistLimit->springFactor;
  }
  j->springConstant = base * j->springFactor;
}

void bSimulationSetJointDamping(_TBSimulation* s, _TBJoint* j) {
  if (j->flags & BJOINTFLAG_FIXEDDAMPING) return;
  // Unlike the spring constant, damping is not divided by the bodies' inverse masses.
  j->damping = s->jointDamping * j->dampingFactor;
  if ((j->flags & BJOINTFLAG_ANGLELIMITS) && j->coneLimit) {
    if (j->flags & BJOINTFLAG_CONELIMIT) j->coneLimit->damping = s->jointDamping * j->coneLimit->dampingFactor;
    if ((j->flags & BJOINTFLAG_TWISTLIMIT) && j->twistLimit)
      j->twistLimit->damping = s->jointDamping * j->twistLimit->dampingFactor;
  }
}

void bcSimulationAddJoint(_TBSimulation* s, _TBJoint* joint, int orderKey) {
  if (joint->type == BJOINT_FASTSPRING) {
    bSimulationAddSpring(s, reinterpret_cast<_TBSpring*>(joint));
    return;
  }
  _TBSimulationRingHead* head = s->jointList;
  _TBJoint* block = bJointGetHead(joint);
  const int n = bJointGetNoof(block);
  for (int i = 0; i < n; ++i) {
    _TBJoint* j = block + i;
    _TBJoint* after = asLink<_TBJoint>(head);
    // A key of 0 goes to the front, so the sub-joints end up in reverse order. Another key goes
    // behind the joints whose key is no greater: 3 added to 1, 3, 5 lands between 3 and 5, and the
    // sub-joints keep their order.
    if (orderKey != 0) {
      _TBJoint* p = first<_TBJoint>(head);
      while (!isHead(head, p) && p->orderKey <= orderKey) p = p->next;
      after = isHead(head, p) ? static_cast<_TBJoint*>(head->previous) : p->previous;
    }
    linkAfter(head, after, j);
    j->simulation = s;
    j->orderKey = orderKey;
    bSimulationSetJointForce(s, j);
    bSimulationSetJointDamping(s, j);
    ++s->jointCount;
  }
  bSimulationAddJointGroups(s, joint);
}

_TBJoint* bcSimulationRemoveJoint(_TBSimulation* s, _TBJoint* joint) {
  _TBSimulationRingHead* head = s->jointList;
  if (joint->type == BJOINT_FASTSPRING) {
    bSimulationRemoveSpring(s, reinterpret_cast<_TBSpring*>(joint));
    return nullptr;
  }
  _TBJoint* block = bJointGetHead(joint);
  const int n = bJointGetNoof(block);
  _TBJoint* next = block->next;
  for (int i = 0; i < n; ++i) {
    _TBJoint* j = block + i;
    if (!inRing(head, j)) continue;
    // The saved successor may be a sub-joint of the same block, so it moves on before that one is
    // unlinked. The result can be the address of the ring's head, so a caller has to compare it
    // with the head before using it as a joint.
    if (next == j) next = nextOf(head, j);
    unlink(head, j);
    j->simulation = nullptr;
    for (_TBBody* b : {j->bodyA, j->bodyB})
      if (b) bcBodyEnable(b, 0);
    --s->jointCount;
  }
  // Runs after the unlinking so that its walk does not meet the removed joint, while the bodies
  // still carry their old group.
  bSimulationRemoveJointGroups(s, joint);
  return next;
}

void bSimulationAddJointGroups(_TBSimulation* s, _TBJoint* j) {
  _TBBody* a = j->bodyA;
  _TBBody* b = j->bodyB;
  if (!a || !b) {
    _TBBody* only = a ? a : b;
    if (only && only->jointGroup == 0) only->jointGroup = newGroup(s);
    return;
  }
  const int ga = a->jointGroup, gb = b->jointGroup;
  if (ga == gb) {
    if (ga == 0) a->jointGroup = b->jointGroup = newGroup(s);
  } else if (ga == 0) {
    a->jointGroup = gb;
  } else if (gb == 0) {
    b->jointGroup = ga;
  } else {
    // Joining groups 2 and 5 leaves 2, and a body in group 6 moves down to 5.
    const int lo = std::min(ga, gb), hi = std::max(ga, gb);
    --s->jointGroupCount;
    eachBody(s, [&](_TBBody* body) {
      if (body->jointGroup == hi)
        body->jointGroup = lo;
      else if (body->jointGroup > hi)
        --body->jointGroup;
    });
  }
}

void bSimulationRemoveJointGroups(_TBSimulation* s, _TBJoint* j) {
  _TBSimulationRingHead* head = s->jointList;
  _TBBody* a = j->bodyA;
  _TBBody* b = j->bodyB;
  const int g = a ? a->jointGroup : b ? b->jointGroup : 0;
  bool aFree = true, bFree = true, direct = false;
  for (_TBJoint* p = first<_TBJoint>(head); !isHead(head, p) && (aFree || bFree); p = p->next) {
    if ((p->bodyA && p->bodyA->jointGroup != g) || (p->bodyB && p->bodyB->jointGroup != g)) continue;
    const bool touchesA = a && (p->bodyA == a || p->bodyB == a);
    const bool touchesB = b && (p->bodyA == b || p->bodyB == b);
    if (touchesA) aFree = false;
    if (touchesB) bFree = false;
    if (touchesA && touchesB) direct = true;
  }
  if (!a || !b) {
    _TBBody* only = a ? a : b;
    if (only && (a ? aFree : bFree)) {
      only->jointGroup = 0;
      renumber(s, g);
    }
    return;
  }
  // Neither body has another joint in the group, so its number is given up. In the next two cases
  // the group lives on with the body that is still held, and no renumbering is needed.
  if (aFree && bFree) {
    a->jointGroup = b->jointGroup = 0;
    renumber(s, g);
  } else if (aFree) {
    a->jointGroup = 0;
  } else if (bFree) {
    b->jointGroup = 0;
  } else if (!direct) {
    // Split: whatever is still connected to B moves to a new group.
    const int fresh = newGroup(s);
    b->jointGroup = fresh;
    // A joint with one end in the new group pulls in the other. The passes repeat until one
    // changes nothing, since the ring may list a joint before the one that reaches it. Joints with
    // a missing body connect nothing.
    for (bool changed = true; changed;) {
      changed = false;
      for (_TBJoint* p = first<_TBJoint>(head); !isHead(head, p); p = p->next) {
        if (!p->bodyA || !p->bodyB) continue;
        if ((p->bodyA->jointGroup == fresh) != (p->bodyB->jointGroup == fresh)) {
          p->bodyA->jointGroup = p->bodyB->jointGroup = fresh;
          changed = true;
        }
      }
    }
  }
}

void bSimulationAddSpring(_TBSimulation* s, _TBSpring* spring) {
  // The step pushes both bodies of every spring in the ring.
  if (!spring->bodyA || !spring->bodyB) {
    bkPrintf("bSimulationAddSpring: a fast spring needs two bodies\n");
    return;
  }
  _TBSimulationRingHead* head = s->springList;
  linkAfter(head, asLink<_TBSpring>(head), spring);
  if (!(spring->flags & BSPRINGFLAG_FIXEDSPRING)) {
    // A constant of 0 stands for the simulation's default; either value is then divided by the
    // inverse masses.
    if (spring->springConstant == 0.0f) spring->springConstant = s->jointSpring;
    spring->springConstant = dividedSpring(spring->bodyA, spring->bodyB, spring->springConstant);
  }
  if (!(spring->flags & BSPRINGFLAG_FIXEDDAMPING)) spring->damping = s->jointDamping;
  ++s->springCount;
}

void bSimulationRemoveSpring(_TBSimulation* s, _TBSpring* spring) {
  _TBSimulationRingHead* head = s->springList;
  // A spring that bSimulationAddSpring refused is not in the ring, so removing it leaves the count
  // as it was.
  if (!inRing(head, spring)) return;
  unlink(head, spring);
  spring->previous = spring->next = nullptr;
  for (_TBBody* b : {spring->bodyA, spring->bodyB})
    if (b) bcBodyEnable(b, 0);
  --s->springCount;
}
