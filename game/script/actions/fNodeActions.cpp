// The actions that switch nodes and groups on and off, evaluate a condition
// on demand, give a room its sectors, slide a node through a plane and lock
// operated objects.
#include <cmath>

#include "framework/CFSystem.h"
#include "game/props/CAdvancedGroup.h"
#include "game/props/CPropMotionControlledObject.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CTriggerBoxBase.h"
#include "game/script/actions/fActionVerbs.h"
#include "nodes/CFWorldNodeGroup.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/fVerbFactories.h"

namespace {
// Switches all three aspects of a node together, with show expected as 0 or 1. The simulation step
// does nothing for a node that is not a simulation object, so nodes of other types can be passed
// too.
void showAndActivate(CFWorldNode* node, int show) {
  node->EnableNode(show);
  node->ShowNode(show);
  gSetSimulated(node, show);
}
}  // namespace

int ShowAndActivateNode(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFShowAndActivateNode*>(parms)->parameters;
  if (p.node.node) showAndActivate(p.node.node, p.flag ? 1 : 0);
  return 1;
}
FVERB_FACTORY(ShowAndActivateNode)

int ShowAndActivateGroup(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFShowAndActivateGroup*>(parms)->parameters;
  CFWorldNode* node = p.node.node;
  if (!node || node->type != FNODETYPE_GROUP) return 1;
  const auto* group = static_cast<CFWorldNodeGroup*>(node);
  // Stops at the smaller of the count and the capacity, and skips empty slots. The switch goes one
  // level deep: a member that is itself a group is switched as a node, but its own members are not
  // visited here.
  for (int i = 0; i < group->memberCount && i < group->memberCapacity; ++i)
    if (CFWorldNode* member = group->members[i]) showAndActivate(member, p.flag ? 1 : 0);
  return 1;
}
FVERB_FACTORY(ShowAndActivateGroup)

int StaggeredActivate(CFFunctionActionParms* parms) {
  const TFVerbStaggeredActivate& p = static_cast<CFStaggeredActivate*>(parms)->parameters;
  if (CAdvancedGroup* group = gAdvancedGroupOf(p.group.node)) group->StartStaggering(int8_t(p.activate), p.interval);
  return 1;
}
FVERB_FACTORY(StaggeredActivate)

int ActivateTriggerBox(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFActivateTriggerBox*>(parms)->parameters;
  if (CTriggerBoxBase* box = gTriggerBoxOf(p.node.node)) box->SetActive(static_cast<uint8_t>(p.flag));
  return 1;
}
FVERB_FACTORY(ActivateTriggerBox)

int PerformNodeActionList(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(PerformNodeActionList)

int EvaluateConditionOnce(CFFunctionActionParms* parms) {
  CFWorldNode* node = static_cast<CFEvaluateConditionOnce*>(parms)->parameters.node.node;
  if (!node || node->type != FNODETYPE_CONDITION) return 1;
  auto* condition = static_cast<CFWorldNodeCondition*>(node);
  // The condition's state, polling mode and enabled bit are saved, since the evaluation below runs
  // with all three overridden: idle, always polled and enabled. A disabled condition is therefore
  // evaluated too.
  const int32_t state = condition->state;
  const int32_t polling = condition->pollingMode;
  const uint32_t enabled = condition->nodeFlags & FNODE_ENABLED;
  condition->state = FCONDITION_IDLE;
  condition->pollingMode = FCONDITION_POLLALWAYS;
  condition->nodeFlags |= FNODE_ENABLED;
  condition->Eval();
  condition->state = state;
  condition->pollingMode = polling;
  // Puts back the enabled bit alone, so a change Eval makes to another node flag survives.
  // Whatever Eval writes to state or pollingMode is overwritten by the saved values.
  condition->nodeFlags = (condition->nodeFlags & ~FNODE_ENABLED) | enabled;
  return 1;
}
FVERB_FACTORY(EvaluateConditionOnce)

int SetRoomSectors(CFFunctionActionParms* parms) {
  const TFVerbSetRoomSectors& p = static_cast<CFSetRoomSectors*>(parms)->parameters;
  CFWorldNode* node = p.room.node;
  if (!node || node->type != FNODETYPE_ROOM) return 1;
  auto* room = static_cast<CFWorldNodeRoom*>(node);
  int count = 0;
  // Packs the resolved sectors to the front: entries A, null, B are stored as A, B with a count of
  // 2. With none resolved the count becomes 0. The room's former list is replaced, not extended.
  for (const TFSectorValue& s : p.sectors)
    if (s.sector) room->requiredSectors[count++] = s.sector;
  room->requiredSectorCount = count;
  CFMode_World* world = room->sector ? room->sector->world : nullptr;
  // Loading is requested at once only for the room that is current in its world; for any other
  // room just the list changes.
  if (world && world->currentRoom == room) world->LoadRequiredSectors(room);
  return 1;
}
FVERB_FACTORY(SetRoomSectors)

int MoveNodeToPlane(CFFunctionActionParms* parms) {
  auto* entry = static_cast<CFMoveNodeToPlane*>(parms);
  TFVerbMoveNodeToPlane& p = entry->parameters;
  CFWorldNode* node = p.node.node;
  CFWorldNode* plane = p.plane.node;
  const float* v = p.velocity;
  // A zero velocity is turned away here because the node could never reach the plane. These early
  // returns leave the finished flag as it was.
  if (!node || !node->currentTransform || !plane || plane->type != FNODETYPE_TRIGGER ||
      plane->subType != FTRIGGER_PLANE || std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) == 0.0f)
    return 1;
  const float* at = node->currentTransform->position;
  float point[4] = {at[0], at[1], at[2], 1.0f};
  // A point exactly on the plane counts as side 0, together with the negative side.
  const int8_t side = static_cast<CFWorldNodeTriggerPlane*>(plane)->TestPoint(point, nullptr) > 0.0f ? 1 : 0;
  // -1 means no side is recorded yet. The first run stores the node's side in the action's own
  // parameters, where later runs compare against it, so that run always moves the node.
  if (p.startSide == -1) p.startSide = side;
  if (side != p.startSide) {
    // The side is tested before the step, so a crossing made by one run's step is noticed by the
    // next run, which finishes without moving the node further.
    entry->flags |= FACTION_FINISHED;
    bkPrintf("MoveNodeToPlane: 0x%08X past the plane at (%.2f, %.2f, %.2f)\n", unsigned(node->nameCrc),
             double(at[0]), double(at[1]), double(at[2]));
    return 1;
  }
  entry->flags &= ~FACTION_FINISHED;
  // One frame's step, moved as "faMoveNode" moves a node.
  CFFaMoveNode step;
  step.parameters.node.node = node;
  const float dt = CFSystem::deltaTSeconds;
  // Velocity is in units per second: 3 along an axis with a frame of 0.05 s gives a step of 0.15.
  for (int i = 0; i < 3; ++i) step.parameters.vector[i] = v[i] * dt;
  FaMoveNode(&step);
  return 1;
}
FVERB_FACTORY(MoveNodeToPlane)

int LockMotionControlledObject(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFLockMotionControlledObject*>(parms)->parameters;
  // Changes the locked bit alone; the object's other motion flags are kept.
  if (CPropMotionControlledObject* object = gMotionControlledObjectOf(p.node.node))
    object->m_uMotionFlags = p.flag ? object->m_uMotionFlags | MOTION_LOCKED : object->m_uMotionFlags & ~MOTION_LOCKED;
  return 1;
}
FVERB_FACTORY(LockMotionControlledObject)

int LockObjectMover(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFLockObjectMover*>(parms)->parameters;
  CPropObjectMover* mover = gObjectMoverOf(p.node.node);
  if (!mover) return 1;
  mover->m_bLocked = p.flag ? 1 : 0;
  // Locking ends here, with no recompute and the hold timer untouched.
  if (mover->m_bLocked) return 1;
  // Unlocked: the mover reacts in this frame.
  mover->m_bRecompute = 1;
  // Cleared before UpdateMovement, so that call already sees an expired hold and the recompute
  // request.
  mover->m_fHoldTimer = 0.0f;
  mover->UpdateMovement();
  return 1;
}
FVERB_FACTORY(LockObjectMover)
