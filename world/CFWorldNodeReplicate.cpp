// What a node does at run time beyond its frame: copies of itself and its
// subtree, instant moves, moves to another parent, sector or world, the
// attachment update that makes an attached node follow its target, and the
// test of whether the sectors it needs are loaded.
#include <cstring>

#include "display/gcDisplay.h"
#include "framework/CFActorNodeTransform.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/fNodeFactories.h"

namespace {

// The distance is left squared, so no root is taken: from (0,0,0) to (1,2,2) gives 9.
// UpdatePositionInSimulation gets this squared value from its callers here.
float squaredDistance(const float* a, const float* b) {
  float d = 0.0f;
  for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
  return d;
}
constexpr unsigned short kObjectTag = 0x100D;
// Besides masking a record's flags, UpdateAttachment compares the whole flag word with this value,
// so a record with one more bit set takes the slower path there.
constexpr uint32_t kCopyAll = FATTACH_COPYPOSITION | FATTACH_COPYROTATION | FATTACH_COPYSCALE;
// Replications in progress: the copies keep their under-construction mark until the outermost one ends.
int replicationDepth = 0;

// Result buffer shared by the callers of GetNodeAttachments that bring no array; the next such
// call, on whichever node, overwrites it.
CFWorldNode* attachmentArray[6];

// Adds a record to a doubly linked ring just after its head, which stays where it is: ring A, B
// with head A becomes A, R, B. The old neighbour's previous link is set before head->next changes,
// since it is reached through that link. An empty ring takes the record as its head, linked to
// itself.
void insertAfterHead(TFAttachment*& head, TFAttachment* record) {
  if (head) {
    record->previous = head;
    record->next = head->next;
    head->next->previous = record;
    head->next = record;
  } else {
    record->next = record->previous = record;
    head = record;
  }
}

// Takes a record out of its ring. If it was the head, the previous record becomes head, or null
// when it was alone. The record ends linked to itself, so it can go straight into another ring.
void leaveRing(TFAttachment*& head, TFAttachment* record) {
  if (head == record) head = record->previous != record ? record->previous : nullptr;
  record->previous->next = record->next;
  record->next->previous = record->previous;
  record->next = record->previous = record;
}

// Out of the sibling ring, the parent's first child or the sector's top-level head moving on.
void leaveSiblingRing(CFWorldNode* node) {
  // The successor is worked out before anything is unlinked; null stands for a ring of one, which
  // leaves the parent or the sector with no head. The parent is cleared last because the two tests
  // below still need it.
  CFWorldNode* after = node->nextSibling != node ? node->nextSibling : nullptr;
  if (node->parent && node->parent->firstChild == node) node->parent->firstChild = after;
  if (!node->parent && node->sector && node->sector->topLevelRing == node) node->sector->topLevelRing = after;
  node->previousSibling->nextSibling = node->nextSibling;
  node->nextSibling->previousSibling = node->previousSibling;
  node->nextSibling = node->previousSibling = node;
  node->parent = nullptr;
}

// node becomes the last of parent's children.
void appendChild(CFWorldNode* parent, CFWorldNode* node) {
  // The first child's previous link is the last child, so the new node goes between those two
  // without a walk and firstChild stays as it is. The node must already be out of its old ring,
  // because its links are overwritten. Its sector is left to the caller.
  if (CFWorldNode* first = parent->firstChild) {
    node->nextSibling = first;
    node->previousSibling = first->previousSibling;
    first->previousSibling->nextSibling = node;
    first->previousSibling = node;
  } else {
    node->nextSibling = node->previousSibling = node;
    parent->firstChild = node;
  }
  node->parent = parent;
}

// The room for a child of this parent: the parent itself when it is a room, otherwise the room the
// parent is in. A node without a parent gets null.
CFWorldNodeRoom* roomOf(const CFWorldNode* parent) {
  if (!parent) return nullptr;
  return parent->type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(const_cast<CFWorldNode*>(parent))
                                        : parent->room;
}

void enterNameTree(CFMode_World* world, CFWorldNode* node) {
  if (!world->treeRoot) {
    world->treeRoot = node;
  } else {
    world->treeRoot->fAddBSTreeNode(node);
  }
}

// Clears the mark on a node and, by recursion, on its whole subtree. Children form a ring, so the
// loop ends when it is back at the first one.
void clearConstructionMarks(CFWorldNode* node) {
  node->nodeFlags &= ~FNODE_COPYUNDERCONSTRUCTION;
  if (CFWorldNode* child = node->firstChild) {
    CFWorldNode* c = child;
    do {
      clearConstructionMarks(c);
      c = c->nextSibling;
    } while (c != child);
  }
}

}  // namespace

// Makes the copy, links it beside or under relative, fills it through fReplicateNodeData, then
// copies children and siblings by calling itself, and last brings the copy up to the world's
// fix-up pass. It returns null when there is no target sector, no world or no new node.
CFWorldNode* CFWorldNode::ReplicateNode(CFWorldNode* relative, CFWorldSector* toSector, EFWorldNodeAttach placement,
                                        char* suffix, int withChildren, int withSiblings) {
  CFMode_World* world = toSector ? toSector->world : World();
  if (!world || !toSector) return nullptr;
  CFWorldNode* copy = nullptr;
  if (TFNodeFactory factory = fFindRegisteredNodeFactory(classNameCrc)) copy = factory();
  if (!copy) copy = world->ReturnParseNode(type, subType, nameCrc, entityClass);
  if (!copy) return nullptr;
  // Raised after the last early return, so that each increase is matched by the decrease near the
  // end.
  ++replicationDepth;
  copy->classNameCrc = classNameCrc;
  // Without a relative the copy cannot be a child, so it is handed to the sector as a sibling
  // whatever the placement asks. Linking comes before the data is copied, because
  // fReplicateNodeData looks up the copy's world.
  if (placement == FWORLDNODEATTACH_SIBLING || !relative) {
    toSector->AttachSiblingNode(copy, relative);
  } else {
    appendChild(relative, copy);
    copy->fAttachToSector(toSector);
  }
  copy->nameCrc = bkStringLwrCRC(suffix ? suffix : "", nameCrc);
  fReplicateNodeData(copy);
  enterNameTree(world, copy);
  // Set after fReplicateNodeData, which overwrites all of the copy's flags with those of the
  // source and would lose the mark.
  copy->nodeFlags |= FNODE_COPYUNDERCONSTRUCTION;
  // One call on the first child is enough: its last argument asks for siblings, so the other
  // children are copied beside it, each with its own subtree.
  if (withChildren && firstChild)
    firstChild->ReplicateNode(copy, toSector, FWORLDNODEATTACH_CHILD, suffix, withChildren, 1);
  if (withSiblings) {
    // Copies may land in the very ring being walked; the mark makes the walk pass over them, so a
    // copy is not copied again. The previous link is read before copying, which may change the
    // ring. Siblings are asked for no siblings of their own, or each would start this walk anew.
    for (CFWorldNode* s = previousSibling; s != this;) {
      CFWorldNode* before = s->previousSibling;
      if (!(s->nodeFlags & FNODE_COPYUNDERCONSTRUCTION))
        s->ReplicateNode(copy, toSector, FWORLDNODEATTACH_SIBLING, suffix, withChildren, 0);
      s = before;
    }
    for (CFWorldNode* s = previousSibling; s != this; s = s->previousSibling)
      s->nodeFlags &= ~FNODE_COPYUNDERCONSTRUCTION;
  }
  // A copy made after loading has to catch up on fix-up: with its own count at 0 and the world's
  // at 3 it runs passes 0, 1 and 2, and its count is then set to 3. During loading it gets just as
  // far as the world has come.
  for (int pass = copy->fixupPass; pass < world->fixupPass; ++pass) copy->PostLoadFixup(world, pass);
  if (copy->fixupPass < world->fixupPass) copy->fixupPass = static_cast<int8_t>(world->fixupPass);
  // Records that follow replicas move to the copy; each is visited once.
  if (incomingAttachments) {
    // The records are gathered first because moving one changes the ring, and perhaps its head,
    // under the walk. At most FWORLD_MAXATTACHMENTS are moved; further ones stay with the source.
    TFAttachment* moving[FWORLD_MAXATTACHMENTS];
    int count = 0;
    TFAttachment* r = incomingAttachments;
    do {
      if ((r->flags & FATTACH_FOLLOWREPLICAS) && count < FWORLD_MAXATTACHMENTS) moving[count++] = r;
      r = r->next;
    } while (r != incomingAttachments);
    for (int i = 0; i < count; ++i) {
      TFAttachment* record = moving[i];
      leaveRing(incomingAttachments, record);
      insertAfterHead(copy->incomingAttachments, record);
      record->target = copy;
      record->targetCrc = copy->nameCrc;
      // The reference to the old transform is given up before the field is overwritten with the
      // matching transform of the copy.
      if (record->attachTo) record->attachTo->Release(FREF_STRONG);
      record->attachTo = fAttachToTransform(record, copy);
      // With the flag gone the record stays on this copy: another replication of either node will
      // not carry it off.
      record->flags &= ~FATTACH_FOLLOWREPLICAS;
    }
  }
  copy->RegisterResourceClients(world, fSectorLocation(world->globalSector), fSectorLocation(sector));
  // Inner calls leave the sweep to the outermost one, since an enclosing sibling walk may still
  // have to recognise the copies by their mark.
  if (--replicationDepth == 0) clearConstructionMarks(copy);
  return copy;
}

// Fills a fresh copy from this node. Links, names and sector are not its concern; ReplicateNode
// has linked the copy already and sets the name itself.
void CFWorldNode::fReplicateNodeData(CFWorldNode* copy) {
  // The copy has registered no resource clients yet, so it must not inherit the flag that says it
  // has.
  copy->nodeFlags = nodeFlags & ~FNODE_CLIENTSREGISTERED;
  copy->SetPollingFlags(pollingFlags, 0xFFFFFFFFu);
  if (currentTransform) {
    // One new transform first serves as both current and next, with the AddRef below accounting
    // for the second pointer. A static node keeps it that way. For others, current gets a
    // transform of its own and gives back its reference, and the shared one remains as next.
    CFTransform* t = bkNew(kObjectTag) CFTransform(FTRANSFORM_HAS_ROTATION);
    if (t) {
      // Current and next are released separately, as each field counts for one strong reference
      // even when both point to the same object.
      if (copy->currentTransform) copy->currentTransform->Release(FREF_STRONG);
      if (copy->nextTransform) copy->nextTransform->Release(FREF_STRONG);
      copy->currentTransform = copy->nextTransform = t;
      t->AddRef(FREF_STRONG);
      if (nodeFlags & FNODE_STATIC) {
        t->flags = currentTransform->flags;
        t->CopyValuesFrom(currentTransform);
      } else if (CFTransform* moving = currentTransform->ReplicateTransform(nullptr)) {
        moving->flags |= FTRANSFORM_CHANGED;
        t->Release(FREF_STRONG);
        copy->currentTransform = moving;
        // A source without a next transform supplies its current values, so the copy's next
        // position is filled in either case.
        const CFTransform* from = nextTransform ? nextTransform : currentTransform;
        t->CopyValuesFrom(from);
        t->flags = from->flags | FTRANSFORM_CHANGED;
      }
    }
  }
  copy->timer = timer;
  copy->counter = counter;
  std::memcpy(copy->boundsMin, boundsMin, sizeof boundsMin);
  std::memcpy(copy->boundsMax, boundsMax, sizeof boundsMax);
  copy->boundingRadius = boundingRadius;
  CFEntityClass* classes[2] = {entityClass, secondEntityClass};
  CFEntityClass** targets[2] = {&copy->entityClass, &copy->secondEntityClass};
  for (int i = 0; i < 2; ++i) {
    CFEntityClass* source = classes[i];
    if (!source) continue;
    CFEntityClass* instance = nullptr;
    // A shared class is used by both nodes and just counted once more; any other is duplicated, so
    // that changes to one node's class leave the other's alone. A slot that is empty in the source
    // leaves the copy's slot untouched.
    if (source->flags & FENTCLASS_SHARED) {
      instance = source;
      ++instance->referenceCount;
    } else if ((instance = source->ReplicateEntityClass())) {
      instance->CopyEntityClass(source);
    }
    // The copy may already hold this same class from its creation. Its old reference is dropped
    // after the new one was counted, so the count cannot reach zero in between.
    frReleaseEntityClass(*targets[i]);
    *targets[i] = instance;
  }
  CFMode_World* world = copy->World() ? copy->World() : World();
  // The copy gets a record of its own, but carries over the target's name and not the pointer. The
  // follow-replicas flag lets ReplicateNode move the record to the target's copy if the target is
  // replicated while the record hangs on it. With no free record, or when the copy already has
  // one, nothing is attached.
  if (attachment && world && !copy->attachment) {
    if (TFAttachment* record = world->attachments.Take()) {
      *record = TFAttachment{};
      record->targetCrc = attachment->target ? attachment->target->nameCrc : attachment->targetCrc;
      record->subNodeCrc = attachment->subNodeCrc;
      record->flags = attachment->flags | FATTACH_FOLLOWREPLICAS;
      record->owner = copy;
      record->next = record->previous = record;
      // The offset is duplicated, so changing it on one node does not shift the other.
      if (attachment->offset) record->offset = attachment->offset->ReplicateTransform(nullptr);
      copy->attachment = record;
    }
  }
  copy->userWord0 = userWord0;
}

// Marks the current transform as teleported, and for a moving node commits the next position at
// once. The mark is used up later by UpdateAttachment or by a parent's ReattachNode, which then
// skip the portal test, so a jump does not count as walking through what lies between.
void CFWorldNode::Teleport() {
  CFTransform* current = currentTransform;
  if (!current) return;
  current->flags |= FTRANSFORM_TELEPORTED;
  const bool moving = (current->flags & FTRANSFORM_MOVING) != 0;
  float d = -1.0f;
  if (moving && nextTransform && nextTransform != current) {
    // Measured before the copy, after which both positions are equal and the distance would be 0.
    // Without such a move -1 is passed on instead.
    d = squaredDistance(current->position, nextTransform->position);
    current->CopyValuesFrom(nextTransform);
  }
  // The body follows at once.
  if (type == FNODETYPE_SIMULATIONOBJECT) UpdatePositionInSimulation(1, 1, moving ? d : -1.0f);
}

// Writes the target's current place into this node's next transform, lets Teleport commit it, and
// then follows the target into its room and sector.
void CFWorldNode::TeleportToNode(CFWorldNode* target, bool withRotation, bool withScale) {
  if (!currentTransform || !target || !target->currentTransform) return;
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  const CFTransform* at = target->currentTransform;
  std::memcpy(next->position, at->position, sizeof next->position);
  next->flags |= FTRANSFORM_CHANGED;
  if (withRotation) std::memcpy(next->rotation, at->rotation, sizeof next->rotation);
  if (withScale) {
    std::memcpy(next->scale, at->scale, sizeof next->scale);
    // A scale of exactly 1, 1, 1 clears the scale flag, while 1, 2, 1 sets it, so the flag matches
    // the values just copied.
    const bool unit = at->scale[0] == 1.0f && at->scale[1] == 1.0f && at->scale[2] == 1.0f;
    next->flags = unit ? (next->flags & ~FTRANSFORM_HAS_SCALE) : (next->flags | FTRANSFORM_HAS_SCALE);
  }
  Teleport();
  // The node becomes a sibling of the target, so it leaves its present parent. In the same room
  // and sector its links stay as they are.
  if (target->room != room || target->sector != sector) ReattachNode(nullptr, target);
}

// Moves a node, with its subtree, under a new parent or beside a sibling. The sibling's sector
// wins over the parent's; with neither, the node becomes top-level in its own sector.
void CFWorldNode::ReattachNode(CFWorldNode* newParent, CFWorldNode* sibling) {
  CFWorldSector* const oldSector = sector;
  CFWorldSector* newSector = sibling ? sibling->sector : newParent ? newParent->sector : sector;
  CFMode_World* const oldWorld = oldSector ? oldSector->world : nullptr;
  CFMode_World* const newWorld = newSector ? newSector->world : nullptr;
  const bool worldChanges = newWorld != oldWorld;
  // False when the node already is a child of newParent. Its place in the ring is then kept, and
  // just its sector and room are brought up to date; the recursion for the children below relies
  // on this.
  const bool relink = !(newParent && newParent == parent);
  // The name tree belongs to a world, so a move within one world leaves the node's place in it
  // alone.
  if (worldChanges) fDetachFromBSTree();
  if (sector) {
    if (relink) {
      // The ring comes first: leaveSiblingRing reads the node's sector to correct that sector's
      // top-level head.
      leaveSiblingRing(this);
      fDetachFromSector();
    } else if (newSector != sector) {
      fDetachFromSector();
    } else {
      room = roomOf(newParent);
    }
  }
  if (type == FNODETYPE_SIMULATIONOBJECT)
    fSwitchSimulation(newParent ? newParent : sibling ? sibling->parent : nullptr, newSector);
  if (relink) {
    if (newParent) {
      appendChild(newParent, this);
      if (newSector) fAttachToSector(newSector);
    } else if (newSector) {
      newSector->AttachSiblingNode(this, sibling);
    }
  } else if (!sector) {
    if (newSector) fAttachToSector(newSector);
  } else {
    room = roomOf(newParent);
  }
  if (worldChanges && newWorld) enterNameTree(newWorld, this);
  // The subtree follows; a child whose sector ran its end of update no longer commits there this frame.
  const bool commitChildren = oldSector && newSector && oldSector != newSector && oldSector->lastPass != 2 &&
                              newSector->lastPass == 2;
  // The children are counted beforehand because the calls below may relink them; the count bounds
  // the loop even if the ring changes.
  int children = 0;
  if (CFWorldNode* first = firstChild) {
    CFWorldNode* c = first;
    do {
      ++children;
      c = c->nextSibling;
    } while (c != first);
  }
  CFWorldNode* child = firstChild;
  for (int i = 0; i < children && child; ++i) {
    CFWorldNode* next = child->nextSibling;
    // The parent is unchanged, so this call does not relink. It takes the child, and through it
    // the deeper levels, into the new sector and room.
    child->ReattachNode(this, nullptr);
    // A child that lost its parent link on the way is put back: with the parents now different,
    // the second call does relink.
    if (child->parent != this) {
      child->ReattachNode(this, nullptr);
      next = firstChild ? firstChild->nextSibling : nullptr;
    }
    CFTransform* current = child->currentTransform;
    if (commitChildren && current && (child->nodeFlags & FNODE_ENABLED) && !(child->nodeFlags & FNODE_STATIC)) {
      if (current->flags & FTRANSFORM_TELEPORTED) {
        current->flags &= ~FTRANSFORM_TELEPORTED;
      } else {
        // The portal test goes before the commit, since it needs current and next to be still
        // apart. The type test comes first because the cast holds for advanced nodes alone.
        if (child->type < FNODE_NUMADVANCEDTYPES && static_cast<CFWorldNodeAdvanced*>(child)->fChecksPortals())
          static_cast<CFWorldNodeAdvanced*>(child)->CheckPortals(1);
        if (child->currentTransform && child->nextTransform && child->nextTransform != child->currentTransform)
          child->currentTransform->CopyValuesFrom(child->nextTransform);
      }
    }
    child = next;
  }
}

// Computes the node's next transform from the one it is attached to, then velocity, simulation
// body, portal test and commit, in that order. Each of these needs the difference between current
// and next, which the commit wipes out.
void CFWorldNode::UpdateAttachment() {
  TFAttachment* r = attachment;
  if (!r || !r->target || !r->attachTo || r->frameStamp == bFlipCount) return;
  // The target goes first, so a chain settles from its far end: if A follows B and B follows C,
  // updating A brings B up to date before A reads it. The frame stamp keeps a target with several
  // followers from being updated more than once a frame.
  if (r->target->attachment) r->target->UpdateAttachment();
  r->frameStamp = bFlipCount;
  CFTransform* current = currentTransform;
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  if (!current || !next) return;
  CFTransform* to = r->attachTo;
  // A sub-node's transform is evaluated before it is read. A record that fell back on the target's
  // own current transform must not go through this cast.
  if (r->subNodeCrc && r->attachTo != r->target->currentTransform)
    static_cast<CFActorNodeTransform*>(to)->Evaluate();
  const uint32_t copy = r->flags & kCopyAll;
  bool positionWritten = false;
  if (const CFTransform* offset = r->offset) {
    float o[4][4], a[4][4], m[4][4];
    offset->GetMatrix(o);
    to->GetMatrix(a);
    bmGCMatMultiply44(m, a, o);  // the offset first, then the attach-to transform
    const bool anyScale = ((to->flags | offset->flags) & FTRANSFORM_HAS_SCALE) != 0;
    if ((r->flags & FATTACH_COPYSCALE) && (anyScale || (current->flags & FTRANSFORM_HAS_SCALE)))
      current->flags |= FTRANSFORM_HAS_SCALE;
    // With just the three copy bits set, the matrix goes straight into the next transform.
    // Otherwise it is split up in a scratch transform and the wanted parts are copied, so that the
    // unwanted ones keep their values.
    if (r->flags == kCopyAll) {
      next->SetMatrix(m);
      positionWritten = true;
    } else {
      // Built once and shared by all nodes. The nested update of the target has ended by now, so
      // it cannot disturb the contents; the rotation and scale flags are set afresh for each use.
      static CFTransform scratch(FTRANSFORM_HAS_ROTATION);
      uint32_t f = scratch.flags & ~(FTRANSFORM_HAS_SCALE | FTRANSFORM_HAS_ROTATION);
      if ((r->flags & FATTACH_COPYSCALE) && anyScale) f |= FTRANSFORM_HAS_SCALE;
      if (r->flags & FATTACH_COPYROTATION) f |= FTRANSFORM_HAS_ROTATION;
      scratch.flags = f;
      scratch.SetMatrix(m);
      if (copy & FATTACH_COPYPOSITION) std::memcpy(next->position, scratch.position, sizeof next->position);
      if (copy & FATTACH_COPYROTATION) std::memcpy(next->rotation, scratch.rotation, sizeof next->rotation);
      if (copy & FATTACH_COPYSCALE) std::memcpy(next->scale, scratch.scale, sizeof next->scale);
      positionWritten = (copy & FATTACH_COPYPOSITION) != 0;
    }
  } else {
    if (copy & FATTACH_COPYPOSITION) std::memcpy(next->position, to->position, sizeof next->position);
    if (copy & FATTACH_COPYROTATION) std::memcpy(next->rotation, to->rotation, sizeof next->rotation);
    if (copy & FATTACH_COPYSCALE) {
      std::memcpy(next->scale, to->scale, sizeof next->scale);
      // The scale flag follows the source both ways, so a node whose target has no scale loses its
      // own flag too.
      current->flags = (current->flags & ~FTRANSFORM_HAS_SCALE) | (to->flags & FTRANSFORM_HAS_SCALE);
    }
    positionWritten = (copy & FATTACH_COPYPOSITION) != 0;
  }
  if (positionWritten && (current->flags & FTRANSFORM_MOVING) && next != current) {
    // A frame of no time gives no velocity.
    const float dt = CFSystem::deltaT60ths;
    const float inverse = dt != 0.0f ? 1.0f / dt : 0.0f;
    float* velocity = static_cast<CFMovingTransform*>(current)->motion[0];
    // Distance per sixtieth of a second: a step of 3 along x with a delta of 2 gives 1.5.
    for (int i = 0; i < 3; ++i) velocity[i] = (next->position[i] - current->position[i]) * inverse;
  }
  if (type == FNODETYPE_SIMULATIONOBJECT) {
    // Compared byte by byte, so the simulation is told of a change however small and is left alone
    // when nothing moved.
    const bool positionChanged = std::memcmp(next->position, current->position, sizeof next->position) != 0;
    const bool rotationChanged = std::memcmp(next->rotation, current->rotation, sizeof next->rotation) != 0;
    if (positionChanged || rotationChanged)
      UpdatePositionInSimulation(positionChanged, rotationChanged, squaredDistance(next->position, current->position));
  }
  const uint32_t f = nodeFlags;
  if ((f & FNODE_MOVABLE) && (f & FNODE_ENABLED) && !(f & FNODE_STATIC) && next != current) {
    // A teleported node has been placed already; this frame uses up the mark in place of a portal
    // test and commit.
    if (current->flags & FTRANSFORM_TELEPORTED) {
      current->flags &= ~FTRANSFORM_TELEPORTED;
    } else {
      if (type < FNODE_NUMADVANCEDTYPES && static_cast<CFWorldNodeAdvanced*>(this)->fChecksPortals()) {
        CFWorldNodePortal* portal = nullptr;
        if (CFWorldNodeRoom* into = room->TestPortals(current->position, next->position, &portal)) {
          // The current transform takes the new place before the node is carried through, so
          // MoveThroughPortal starts from the end of the move. The fields are read again
          // afterwards instead of trusting the local pointers.
          current->CopyValuesFrom(next);
          static_cast<CFWorldNodeAdvanced*>(this)->MoveThroughPortal(portal, into);
        }
      }
      if (currentTransform && nextTransform) currentTransform->CopyValuesFrom(nextTransform);
    }
  }
  if (currentTransform) currentTransform->flags |= FTRANSFORM_CHANGED;
  if (nextTransform) nextTransform->flags |= FTRANSFORM_CHANGED;
}

// Lists the nodes attached to this one. With an array, count gives its capacity on entry; without
// one the shared buffer holds 6, so 8 followers yield 6. On return count is the number written,
// and the result is null when that is 0. A null count gives null.
CFWorldNode** CFWorldNode::GetNodeAttachments(int* count, CFWorldNode** array) {
  int capacity = 6;
  if (!array) {
    array = attachmentArray;
  } else {
    capacity = count ? *count : 0;
  }
  if (count) *count = 0;
  if (!count || !sector || !sector->world || !incomingAttachments) return nullptr;
  TFAttachment* r = incomingAttachments;
  do {
    if (*count >= capacity) break;
    array[(*count)++] = r->owner;
    r = r->previous;
  } while (r != incomingAttachments);
  return *count > 0 ? array : nullptr;
}

void CFWorldNode::SetAttachmentOffset(CFTransform* offset) {
  if (!attachment) return;
  // The new offset is referenced before the old one is released, so setting the same transform
  // again does not destroy it. Null removes the offset, and UpdateAttachment then copies the
  // target's parts directly.
  if (offset) offset->AddRef(FREF_STRONG);
  if (attachment->offset) attachment->offset->Release(FREF_STRONG);
  attachment->offset = offset;
}

// When rooms are in use, the room's list decides and the node's own sector is not asked unless
// listed; empty entries are passed over and an empty list counts as loaded. Without a room the
// node's own sector decides. A node with no sector or world has nothing to wait for and gets 1.
int CFWorldNode::AreRequiredSectorsLoaded() {
  CFMode_World* world = World();
  if (!sector || !world) return 1;
  CFWorldNodeRoom* r = type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(this) : room;
  if (r && (world->worldFlags & FWORLD_ROOMSINUSE)) {
    for (int i = 0; i < r->requiredSectorCount && i < FROOM_MAXREQUIREDSECTORS; ++i)
      if (r->requiredSectors[i] && !r->requiredSectors[i]->IsLoaded()) return 0;
    return 1;
  }
  return sector->IsLoaded();
}
