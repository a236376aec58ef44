// Systems joining and leaving a simulation: the simulation's system ring,
// the root body or the member bodies with their nodes and joints.
#include "kernel/maths/vector.h"
#include "simulation/body_actor.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation.h"
#include "simulation/systems/simulation_system.h"
#include "simulation/systems/system_internal.h"

namespace {

constexpr uint32_t kLeadBody = 0x4000000;  // body flag of the body that stands for its system

// The ring closes on the simulation's own list head, which is no system record and is only cast to
// look like one. Its links must be written through systemList, so both setters ask this first.
bool isHead(const _TBSimulation* sim, const _TBSimulationSystem* p) {
  return static_cast<const void*>(p) == static_cast<const void*>(sim->systemList);
}
void setNext(_TBSimulation* sim, _TBSimulationSystem* at, _TBSimulationSystem* v) {
  if (isHead(sim, at))
    sim->systemList->next = v;
  else
    at->next = v;
}
void setPrevious(_TBSimulation* sim, _TBSimulationSystem* at, _TBSimulationSystem* v) {
  if (isHead(sim, at))
    sim->systemList->previous = v;
  else
    at->previous = v;
}

// Inserts at the front: head, A, B becomes head, s, A, B. In an empty ring the neighbour is the
// head itself, which setPrevious handles.
void link(_TBSimulation* sim, _TBSimulationSystem* s) {
  auto* head = reinterpret_cast<_TBSimulationSystem*>(sim->systemList);
  auto* after = static_cast<_TBSimulationSystem*>(sim->systemList->next);
  s->previous = head;
  s->next = after;
  setPrevious(sim, after, s);
  sim->systemList->next = s;
  ++sim->systemCount;
}

// A null next means the system is in no ring, so a second call changes neither the links nor
// systemCount. That is why both links are cleared here.
void unlink(_TBSimulation* sim, _TBSimulationSystem* s) {
  if (!s->next) return;
  setNext(sim, s->previous, s->next);
  setPrevious(sim, s->next, s->previous);
  s->next = s->previous = nullptr;
  --sim->systemCount;
}

// As bcSimulationAddBody, under the node given, without a deferred-step record.
void addMember(_TBSimulation* sim, _TBBody* body, _TBCollisionNode* parent) {
  // A body kept out of the collision space only has its node's parent pointer set; the node is not
  // inserted, though the body still counts as a member of the simulation and gets its position
  // entry and cache.
  ++sim->bodyCount;
  body->simulation = sim;
  bSimulationEnsureBodyPositionInList(sim, body);
  body->constraintGroupId = 0;
  if ((body->flags & BBODYFLAG_NOCOLLISIONSPACE) || (body->geometry && body->geometry->type == BBODYTYPE_NEVER))
    body->collisionNode->parent = parent;
  else
    bcCollisionNodeAdd(sim->space, body->collisionNode, parent);
  bSimulationAllocateBodyCache(sim, body);
  // Comes last, once the body has its simulation, node and cache.
  if (!(body->flags & BBODYFLAG_DYNAMIC)) bcBodyDisable(body, 0, 0, 0);
}

// A joint or spring may have a null end, which belongs to no system.
bool onSystem(const _TBBody* b, const _TBSimulationSystem* s) { return b && b->system == s; }

// Joints can be out already, for instance dropped at animation type 6 or never added for want of
// flags, so membership is tested before removal.
void takeOut(_TBSimulation* sim, _TBJoint* j) {
  if (bSystemJointInSimulation(j)) bcSimulationRemoveJoint(sim, j);
}

// Member mode is every mode but root-body mode alone: what adding put in, removing takes out.
bool membersJoin(const _TBSimulationSystem* s) { return (s->flags & BSYSFLAG_MODES) != BSYSFLAG_ROOTMODE; }

}  // namespace

// Works from the outside in: system node, the two group nodes, bodies, then joints. Each node
// needs its parent in place, and the joints come after the bodies they connect.
void bSimulationAddSystem(_TBSimulation* sim, _TBSimulationSystem* s, _TBBody* parentBody,
                          _TBCollisionNode* parentNode) {
  _TBCollisionNode* parent = parentBody ? parentBody->collisionNode : parentNode;
  bcCollisionNodeAdd(sim->space, s->systemNode, parent);
  const bool memberNodes = s->animatedNode && s->physicalNode;
  if (memberNodes) {
    bcCollisionNodeAdd(sim->space, s->animatedNode, s->systemNode);
    bcCollisionNodeAdd(sim->space, s->physicalNode, s->systemNode);
  }
  _TBBody* first = s->bodyCount ? s->bodies[0] : nullptr;
  // Reached with a root body when both mode bits are set (0x300). The root body then takes the
  // lead flag and the active actor coupling, and member 0 gives both up, so that the two do not
  // hold them together.
  if ((s->flags & BSYSFLAG_ROOTMODE) && s->rootBody) {
    bcCollisionNodeSetFlags(s->rootBody->collisionNode, BCNODE_NOSIBLINGS, BCNODE_NOSIBLINGS);
    bcBodySetFlags(s->rootBody, kLeadBody, kLeadBody);
    bcBodySetActorFlags(s->rootBody, BCOUPLING_ACTIVE, BCOUPLING_ACTIVE);
    if (first) {
      bcBodySetFlags(first, kLeadBody, 0);
      bcBodySetActorFlags(first, BCOUPLING_ACTIVE, 0);
    }
    bcSimulationAddBody(sim, s->rootBody, nullptr, s->systemNode);
  } else if (first) {
    bcBodySetFlags(first, kLeadBody, kLeadBody);
    bcBodySetActorFlags(first, BCOUPLING_ACTIVE, BCOUPLING_ACTIVE);
    s->leadBody = first;
  }
  // Members are sorted by how they are driven at the moment of joining. The counts show afterwards
  // whether a group node stayed empty: with 12 members, all animation-driven, physical is 0 and
  // the physical node is taken out again.
  int animated = 0, physical = 0;
  for (int i = 0; i < s->bodyCount; ++i) {
    _TBBody* b = s->bodies[i];
    const bool driven = bSystemBodyAnimDriven(b);
    _TBCollisionNode* under = !memberNodes ? s->systemNode : driven ? s->animatedNode : s->physicalNode;
    (driven ? animated : physical) += 1;
    addMember(sim, b, under);
  }
  if (memberNodes) {
    if (!animated) bcCollisionNodeRemove(sim->space, s->animatedNode, 0);
    if (!physical) bcCollisionNodeRemove(sim->space, s->physicalNode, 0);
  }
  for (int i = 0; i < s->jointCount; ++i) {
    _TBJoint* j = s->joints[i];
    if (j->flags & (BJOINTFLAG_FROMACTOR | BJOINTFLAG_MOVESACTOR | BJOINTFLAG_ENABLED)) {
      // A fast spring's record is too small to hold an orderKey, so 0 is passed instead of reading
      // past its shared fields.
      bcSimulationAddJoint(sim, j, bSystemJointIsSpring(j) ? 0 : j->orderKey);
    } else if (!bSystemJointIsSpring(j)) {
      // A joint with none of the three flags stays out of the simulation but still gets its
      // damping and force set. Its sub-joints lie side by side, so n = 3 covers j, j + 1 and j +
      // 2.
      const int n = bJointGetNoof(j);
      for (int k = 0; k < n; ++k) {
        bSimulationSetJointDamping(sim, j + k);
        bSimulationSetJointForce(sim, j + k);
      }
    }
  }
  if (s->animType == BSYSANIM_SIMULATED && (s->flags & BSYSFLAG_DROPJOINTS) && !(s->flags & BSYSFLAG_KEEPJOINTS))
    for (int i = 0; i < s->jointCount; ++i) takeOut(sim, s->joints[i]);
}

// Links the system into the ring, then adds either the root body alone or the members. Of the mode
// bits, 0x100 by itself selects the root body, while 0, 0x200 and 0x300 select the members.
void bcSimulationAddSystem(_TBSimulation* sim, _TBSimulationSystem* s, _TBBody* parentBody,
                           _TBCollisionNode* parentNode) {
  link(sim, s);
  const bool rootMode = (s->flags & BSYSFLAG_ROOTMODE) != 0;
  if (_TBBody* root = s->rootBody)
    bcBodySetActorFlags(root, BCOUPLING_ROOTMOTION,
                        rootMode && s->animType == BSYSANIM_ROOTANIMATED ? BCOUPLING_ROOTMOTION : 0);
  if (!membersJoin(s) && s->rootBody) {
    _TBBody* root = s->rootBody;
    bcBodySetFlags(root, kLeadBody, kLeadBody);
    bcCollisionNodeSetFlags(root->collisionNode, BCNODE_NOSIBLINGS, 0);
    bcBodySetActorFlags(root, BCOUPLING_ACTIVE, BCOUPLING_ACTIVE);
    // The root body carries the active coupling here, so member 0 must not keep its own.
    if (s->bodyCount) bcBodySetActorFlags(s->bodies[0], BCOUPLING_ACTIVE, 0);
    bcSimulationAddBody(sim, root, parentBody, parentNode);
    s->leadBody = root;
  } else {
    bSimulationAddSystem(sim, s, parentBody, parentNode);
  }
  s->simulation = sim;
}

// Undoes the adding in reverse order: joints and springs go before the bodies they hold, and
// bodies before the nodes above them.
void bSimulationRemoveSystem(_TBSimulation* sim, _TBSimulationSystem* s) {
  for (int i = 0; i < s->jointCount; ++i) takeOut(sim, s->joints[i]);
  // Other objects' joints on these bodies would hold bodies that are no longer simulated.
  // A removal takes every sub-joint of the block out, wherever the ring holds them: the walk starts again.
  for (bool removed = true; removed;) {
    removed = false;
    for (auto* j = static_cast<_TBJoint*>(sim->jointList->next); static_cast<void*>(j) != sim->jointList;
         j = j->next)
      if (onSystem(j->bodyA, s) || onSystem(j->bodyB, s)) {
        bcSimulationRemoveJoint(sim, j);
        removed = true;
        break;
      }
  }
  // One pass is enough for springs. The next pointer is read before the removal because a spring's
  // own link also tells whether it is in a simulation.
  for (auto* p = static_cast<_TBSpring*>(sim->springList->next); static_cast<void*>(p) != sim->springList;) {
    _TBSpring* next = p->next;
    if (onSystem(p->bodyA, s) || onSystem(p->bodyB, s)) bSimulationRemoveSpring(sim, p);
    p = next;
  }
  for (int i = 0; i < s->bodyCount; ++i)
    if (s->bodies[i]->simulation) bcSimulationRemoveBody(sim, s->bodies[i]);
  // With both mode bits set the root body was added beside the members, so it has to leave with
  // them.
  if (s->rootBody && s->rootBody->simulation) bcSimulationRemoveBody(sim, s->rootBody);
  for (_TBCollisionNode* n : {s->animatedNode, s->physicalNode, s->systemNode})
    if (n && n->space) bcCollisionNodeRemove(sim->space, n, 0);
}

// The mode bits are read again to choose what to take out, so they must still be those the system
// was added with; changing them directly in between would leave bodies behind.
void bcSimulationRemoveSystem(_TBSimulation* sim, _TBSimulationSystem* s) {
  unlink(sim, s);
  if (!membersJoin(s)) {
    if (s->rootBody && s->rootBody->simulation) bcSimulationRemoveBody(sim, s->rootBody);
  } else {
    bSimulationRemoveSystem(sim, s);
  }
  s->simulation = nullptr;
}
