// Engine verbs on nodes: existence and state, enabling and showing, deleting,
// creating and replicating, placing, moving, scaling, rotating, velocities,
// attachments, and two that raise an event or echo text.
#include <cstdio>
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/animevent.h"
#include "framework/CFModeStack.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeCondition.h"
#include "world/fAnimationEvents.h"
#include "world/fEngineVerbs.h"
#include "world/fVerbFactories.h"

// Null when there is no mode stack, no current mode, or a current mode that is not a world. The
// flag test is what makes the downcast valid, so callers must check for null instead of casting
// the mode themselves.
CFMode_World* fCurrentWorld() {
  CFMode* mode = feModeStack ? feModeStack->CurrentMode() : nullptr;
  if (!mode || !(mode->modeFlags & FMODEFLAG_WORLD)) return nullptr;
  return static_cast<CFMode_World*>(mode);
}

// Looks the node up by CRC on first use and keeps the pointer in the verb's own parameters. A
// failed look-up leaves it null, so the next call tries again; once set, the pointer is returned
// without another search. A CRC of 0 names no node.
CFWorldNode* fResolveNode(TFNodeValue& value) {
  if (!value.node && value.crc) {
    CFMode_World* world = fCurrentWorld();
    if (world) value.node = world->FindNodeByCrc(value.crc, nullptr, 0);
  }
  return value.node;
}

namespace {
// The cast is unchecked: Verb must be the class that the verb's own factory makes, or the fields
// are read from the wrong layout.
template <class Verb>
auto& parametersOf(CFFunctionActionParms* parms) {
  return static_cast<Verb*>(parms)->parameters;
}

void markChanged(CFTransform* transform) { transform->flags |= FTRANSFORM_CHANGED; }

// The transform's velocity, per 1/60 s; only moving transforms keep one.
float* velocityOf(CFTransform* transform) {
  return transform && (transform->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(transform)->motion[0]
                                                             : nullptr;
}

// Walks up the parent links from the second node. A null second node answers false, which covers
// the case of no action list running.
bool isSelfOrAncestor(const CFWorldNode* node, const CFWorldNode* of) {
  for (; of; of = of->parent)
    if (of == node) return true;
  return false;
}
}  // namespace

// Searches by CRC at each call and ignores the pointer kept in the parameters, so the answer
// follows the world as it is now. The look-up can also report a sector, and a sector found without
// a node counts as existing.
int FfNodeExists(CFFunctionActionParms* parms) {
  TFVerbNode& p = parametersOf<CFFfNodeExists>(parms);
  CFMode_World* world = fCurrentWorld();
  if (!world || !p.node.crc) return 0;
  CFWorldSector* sector = nullptr;
  return world->FindNodeByCrc(p.node.crc, &sector, 0) || sector ? 1 : 0;
}

// Reads only the pointer already in the parameters and does no look-up; a null node counts as not
// enabled.
int FfNodeEnabled(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFFfNodeEnabled>(parms).node.node;
  return node && (node->nodeFlags & FNODE_ENABLED) ? 1 : 0;
}

int FfNodeVisible(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFFfNodeVisible>(parms).node.node;
  return node && (node->nodeFlags & FNODE_SHOWN) ? 1 : 0;
}

int FfConditionIsExecuting(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFFfConditionIsExecuting>(parms).node.node;
  // The type must be tested before the cast, since state belongs to condition nodes only. Any
  // other node answers 0.
  if (!node || node->type != FNODETYPE_CONDITION) return 0;
  return static_cast<CFWorldNodeCondition*>(node)->state == FCONDITION_WAITING ? 1 : 0;
}

// Like the other actions here, it answers 1 even when the node is missing and nothing was done.
int FaEnableNode(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaEnableNode>(parms);
  if (p.node.node) p.node.node->EnableNode(p.flag);
  return 1;
}

int FaShowNode(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaShowNode>(parms);
  if (p.node.node) p.node.node->ShowNode(p.flag);
  return 1;
}

int FaEnableActionList(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaEnableActionList>(parms);
  if (!p.node.node) return 1;
  // Only the low bit counts: 2 stops the list.
  if (p.flag & 1) {
    p.node.node->nodeFlags |= FNODE_RUNACTIONLIST;
  } else {
    p.node.node->nodeFlags &= ~FNODE_RUNACTIONLIST;
  }
  return 1;
}

// The node's type is not checked, so Reset is called on whatever node the parameter holds.
int FaResetCondition(CFFunctionActionParms* parms) {
  CFWorldNode* node = parametersOf<CFFaResetCondition>(parms).node.node;
  if (node) node->Reset();
  return 1;
}

int FaDeleteNode(CFFunctionActionParms* parms) {
  TFVerbNode& p = parametersOf<CFFaDeleteNode>(parms);
  // Looked up at every run: another entry may have deleted the node meanwhile.
  CFMode_World* world = fCurrentWorld();
  CFWorldNode* node = world && p.node.crc ? world->FindNodeByCrc(p.node.crc, nullptr, 0) : nullptr;
  // Cleared before the deletion, because these parameters may themselves be freed by it.
  p.node.node = nullptr;
  if (!node) return 1;
  // Deleting the node whose list runs (or an ancestor) frees the list with this entry in it.
  const bool endsList = isSelfOrAncestor(node, fCurrentActionNode);
  node->Delete();
  // From here on the parameter block may no longer exist, so only the local flag and the globals
  // are used.
  if (endsList) {
    fCurrentActionNode = nullptr;
    fActionListEnded = 1;
  }
  return 1;
}

int FaCreateNode(CFFunctionActionParms* parms) {
  TFVerbCreateNode& p = parametersOf<CFFaCreateNode>(parms);
  // An explicit sector wins over the parent's own. With only a parent given, the new node goes
  // into the parent's sector; with neither, the check below leaves without creating anything.
  CFWorldSector* sector = p.sector.sector ? p.sector.sector : (p.parent.node ? p.parent.node->sector : nullptr);
  CFMode_World* world = fCurrentWorld();
  if (!world || (!p.parent.node && !p.sector.sector)) return 1;
  world->CreateNode(sector, p.parent.node, p.entityClassCrc, p.classCrc, 0x80000000u, nullptr, nullptr);
  return 1;
}

int FaReplicateNode(CFFunctionActionParms* parms) {
  TFVerbReplicateNode& p = parametersOf<CFFaReplicateNode>(parms);
  if (!p.source.node || (!p.parent.node && !p.sector.sector)) return 1;
  // The parent can be read here without a test: the check above has ensured that it is set
  // whenever the sector is not.
  CFWorldSector* sector = p.sector.sector ? p.sector.sector : p.parent.node->sector;
  char suffix[] = "CopyOf%s";
  // With a parent the copy becomes its child. With only a sector there is nothing to be a child
  // of, so it is attached as a sibling.
  p.source.node->ReplicateNode(p.parent.node, sector, p.parent.node ? FWORLDNODEATTACH_CHILD : FWORLDNODEATTACH_SIBLING,
                               suffix, 0, 0);
  return 1;
}

int FaPlaceNode(CFFunctionActionParms* parms) {
  TFVerbPlaceNode& p = parametersOf<CFFaPlaceNode>(parms);
  if (p.node.node && p.target.node) p.node.node->TeleportToNode(p.target.node, p.copyOrientation != 0, p.copyScale != 0);
  return 1;
}

// Moves by an offset, not to a position. With the flag set the offset is given in the node's own
// axes and is first turned by its current rotation; otherwise it is added as it stands.
int FaMoveNode(CFFunctionActionParms* parms) {
  TFVerbNodeVector& p = parametersOf<CFFaMoveNode>(parms);
  CFWorldNode* node = p.node.node;
  if (!node || !node->currentTransform || !node->nextTransform) return 1;
  float offset[4] = {p.vector[0], p.vector[1], p.vector[2], 1.0f};
  if (p.flag) {
    float turned[4];
    bmVanillaQuatRotateVector2(turned, node->currentTransform->rotation, offset);
    offset[0] = turned[0], offset[1] = turned[1], offset[2] = turned[2];
  }
  // An attached node that keeps an offset has that offset moved instead of its next position.
  CFTransform* moved = node->attachment && node->attachment->offset ? node->attachment->offset : node->nextTransform;
  for (int i = 0; i < 3; ++i) moved->position[i] += offset[i];
  // The last argument is the squared length of the move: an offset of (3, 4, 0) passes 25.
  if (node->type == FNODETYPE_SIMULATIONOBJECT)
    node->UpdatePositionInSimulation(1, 0, offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
  markChanged(node->nextTransform);
  return 1;
}

int FaScaleNode(CFFunctionActionParms* parms) {
  TFVerbNodeVector& p = parametersOf<CFFaScaleNode>(parms);
  CFWorldNode* node = p.node.node;
  if (!node || !node->currentTransform || !node->nextTransform) return 1;
  CFTransform* next = node->nextTransform;
  // With the flag the vector is the new scale, otherwise a factor on the current one: a current 2
  // and a vector 1.5 give 1.5 or 3. The factor applies to the current transform, while the result
  // goes to the next.
  for (int i = 0; i < 3; ++i) next->scale[i] = p.flag ? p.vector[i] : node->currentTransform->scale[i] * p.vector[i];
  next->scale[3] = 1.0f;
  // The scale bit must follow the values: it is dropped only when all three are exactly 1, and set
  // again otherwise.
  const bool scaled = next->scale[0] != 1.0f || next->scale[1] != 1.0f || next->scale[2] != 1.0f;
  next->flags = (next->flags & ~FTRANSFORM_HAS_SCALE) | (scaled ? FTRANSFORM_HAS_SCALE : 0u);
  markChanged(next);
  node->currentTransform->flags |= FTRANSFORM_HAS_SCALE | FTRANSFORM_CHANGED;
  return 1;
}

// Turns the node by angles in degrees, starting from its current rotation and writing the next
// one. The node is looked up by CRC if it has not been found yet.
int FaRotateNode(CFFunctionActionParms* parms) {
  TFVerbRotateNode& p = parametersOf<CFFaRotateNode>(parms);
  CFWorldNode* node = fResolveNode(p.node);
  if (!node || !node->currentTransform || !node->nextTransform) return 1;
  const float toRadians = 0.01745329f;
  float q[4], r[4];
  bmVanillaEulerToQuatYXZ(q, p.angles[0] * toRadians, p.angles[1] * toRadians, p.angles[2] * toRadians);
  // Quaternion products do not commute, so the operand order changes the result: order 0 puts the
  // new turn on the right of the current rotation, any other value on the left.
  if (p.order == 0) {
    bmVanillaQuatMultiply(r, node->currentTransform->rotation, q);
  } else {
    bmVanillaQuatMultiply(r, q, node->currentTransform->rotation);
  }
  // Normalising keeps rounding errors from building up over repeated turns. A simulation object is
  // placed only after this, once its next rotation is written.
  bmVanillaQuatNormApprox(node->nextTransform->rotation, r);
  if (node->type == FNODETYPE_SIMULATIONOBJECT) node->PlaceByCentreOfMass(p.simulationFlag);
  markChanged(node->nextTransform);
  return 1;
}

// Takes the source's current rotation into the node's next one; position and scale stay as they
// are.
int FaCopyOrientation(CFFunctionActionParms* parms) {
  TFVerbNodeNode& p = parametersOf<CFFaCopyOrientation>(parms);
  CFWorldNode* node = p.node.node;
  CFWorldNode* source = p.other.node;
  if (!node || !source || !node->nextTransform || !source->currentTransform) return 1;
  std::memcpy(node->nextTransform->rotation, source->currentTransform->rotation, sizeof(float) * 4);
  markChanged(node->nextTransform);
  return 1;
}

// The vector is in units per second. A moving transform stores it per tick, so 30 becomes 0.5; a
// transform that is not moving keeps no velocity and is skipped.
int FaSetVelocity(CFFunctionActionParms* parms) {
  TFVerbNodeVector& p = parametersOf<CFFaSetVelocity>(parms);
  CFWorldNode* node = fResolveNode(p.node);
  if (!node || !node->currentTransform) return 1;
  float v[4] = {p.vector[0], p.vector[1], p.vector[2], 1.0f};
  if (float* velocity = velocityOf(node->currentTransform)) {
    float perTick[4] = {v[0], v[1], v[2], 1.0f};
    if (p.flag) bmVanillaQuatRotateVector2(perTick, node->currentTransform->rotation, v);
    for (int i = 0; i < 3; ++i) velocity[i] = perTick[i] / 60.0f;
  }
  // The simulation gets the vector undivided and unturned, with the flag passed along. Passing
  // perTick here would apply the rotation twice if the flag is honoured there.
  if (node->type == FNODETYPE_SIMULATIONOBJECT) node->SetSimulationVelocity(v, p.flag);
  return 1;
}

// The rows of "faAttachNode" set the attachment flags themselves.
static_assert(fVerbAttachNodeValues[3].defaultWord == FATTACH_COPYPOSITION &&
              fVerbAttachNodeValues[4].defaultWord == FATTACH_COPYROTATION &&
              fVerbAttachNodeValues[5].defaultWord == FATTACH_COPYSCALE &&
              fVerbAttachNodeValues[6].defaultWord == FATTACH_OFFSETFROMPLACEMENT);

// Either end may still be unresolved, so both are looked up by CRC; if one is not found, no
// attachment is made.
int FaAttachNode(CFFunctionActionParms* parms) {
  TFVerbAttachNode& p = parametersOf<CFFaAttachNode>(parms);
  CFWorldNode* child = fResolveNode(p.child);
  CFWorldNode* parent = fResolveNode(p.parent);
  if (!child || !parent) return 1;
  child->MakeAttachment(parent, p.attachPoint, p.flags, nullptr);
  return 1;
}

int FaDetachNode(CFFunctionActionParms* parms) {
  CFWorldNode* node = fResolveNode(parametersOf<CFFaDetachNode>(parms).node);
  if (node) node->BreakAttachment();
  return 1;
}

int FaDebugEcho(CFFunctionActionParms*) { return 1; }

int FaTessaryEvent(CFFunctionActionParms* parms) {
  TFVerbTessaryEvent& p = parametersOf<CFFaTessaryEvent>(parms);
  // Scripts must not raise the system's own events ("_Reset", "_DiskError", …).
  if (p.name[0] == '_') {
    bkPrintf("faTessaryEvent: ERROR - event \"%s\" is refused: names beginning with '_' are the system's\n", p.name);
    return 1;
  }
  // Set while an actor's animation event supplies the context; the event text then says which
  // instance and node it came from. Without an instance the script's parameter is passed on
  // unchanged.
  if (fAnimEventParms.instance) {
    // The handle form: the instance's handle and the node's index, not addresses; 128 bytes in all.
    char text[128];
    const _TBActorNodeInstance* node = fAnimEventParms.nodeInstance;
    // Two numbers of 8 digits, two spaces, up to 109 characters and the terminator make exactly
    // 128, so a longer parameter is cut. Widening any part means enlarging the buffer. A missing
    // node is written as index 0.
    std::snprintf(text, sizeof text, "%08x %08x %.109s", baActorInstanceHandle(fAnimEventParms.instance),
                  node ? static_cast<unsigned int>(node->index) : 0u, p.parameter);
    bkGenerateEvent(p.name, text, nullptr, 1);
  } else {
    bkGenerateEvent(p.name, p.parameter, nullptr, 1);
  }
  return 1;
}

// Each line defines one function, here PbfFfNodeExists(), returning a new CFFfNodeExists. That
// class must be the one the verb of the same name hands to parametersOf.
FVERB_FACTORY(FfNodeExists)
FVERB_FACTORY(FfNodeEnabled)
FVERB_FACTORY(FfNodeVisible)
FVERB_FACTORY(FfConditionIsExecuting)
FVERB_FACTORY(FaEnableNode)
FVERB_FACTORY(FaShowNode)
FVERB_FACTORY(FaEnableActionList)
FVERB_FACTORY(FaResetCondition)
FVERB_FACTORY(FaDeleteNode)
FVERB_FACTORY(FaCreateNode)
FVERB_FACTORY(FaReplicateNode)
FVERB_FACTORY(FaPlaceNode)
FVERB_FACTORY(FaMoveNode)
FVERB_FACTORY(FaScaleNode)
FVERB_FACTORY(FaRotateNode)
FVERB_FACTORY(FaCopyOrientation)
FVERB_FACTORY(FaSetVelocity)
FVERB_FACTORY(FaAttachNode)
FVERB_FACTORY(FaDetachNode)
FVERB_FACTORY(FaDebugEcho)
FVERB_FACTORY(FaTessaryEvent)
