/*
 * Carries a world node from its script record to its deletion. ParseNode reads the placement,
 * flags, action list and attachment; PostLoadFixup later turns the stored name CRCs into pointers,
 * once the nodes they name can be found. Nodes sit in circular rings of siblings, of one type
 * within a sector and of one entity class across the world, while attachment records form a ring
 * around their target. Delete runs the whole teardown: resource clients, shutdown passes, then the
 * destructor, which unlinks the node from what still holds it.
 */
#include "world/CFWorldNode.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/CFActorNodeTransform.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFSplineTransform.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldNodeStandard.h"
#include "world/CFWorldSector.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;

// Type 0 is the top bit: type 11 gives 1 << 20, or 0x00100000.
uint32_t typeBit(int type) { return 1u << (31 - type); }
bool validType(int type) { return type >= 0 && type < FNODE_NUMTYPES; }
}  // namespace

// nextFree is kept at the lowest free slot. With slots 0 to 2 in use and 1 given back, Take
// returns 1, steps over 2 because its target is set, and stops at 3. A slot counts as free to this
// scan while both target and targetCrc are empty. Null means the table is full.
TFAttachment* TFAttachmentTable::Take() {
  if (nextFree >= capacity) return nullptr;
  const uint16_t slot = nextFree;
  TFAttachment* record = &records[slot];
  do {
    ++nextFree;
  } while (nextFree < capacity && (records[nextFree].target || records[nextFree].targetCrc));
  if (highestUsed < slot) highestUsed = slot;
  return record;
}

// The record must lie in this table and be out of its target's ring already: the slot comes from
// the pointer difference, and clearing the record wipes its links.
void TFAttachmentTable::Give(TFAttachment* record) {
  const uint16_t slot = static_cast<uint16_t>(record - records);
  if (slot < nextFree) nextFree = slot;
  if (highestUsed == slot && highestUsed > 0) --highestUsed;
  *record = TFAttachment{};
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(CFWorldNode, nextTransform) < 32, "the frame's first fields stay within one heap alignment");
static_assert(offsetof(CFWorldNode, viewportMask) < 64, "the frame's fields stay within two heap alignments");
#pragma GCC diagnostic pop

// A ring has no null end. A lone node links to itself, so unlinking needs no special case and next
// == this means that no other node is left.
CFWorldNode::CFWorldNode(EFWorldNodeType t, EFWorldNodeSubType s)
    : type(t), subType(s), nextOfType(this), previousOfType(this), nextSibling(this), previousSibling(this) {}

// The order matters. BreakAttachment reaches the table through the sector, and leaving the class
// ring needs the entity class, so the sector is left after the first and before the second is
// released.
CFWorldNode::~CFWorldNode() {
  if (attachment) BreakAttachment();
  if (ptrToMe) *ptrToMe = nullptr;
  while (firstChild) {
    // The second child goes before the head, so firstChild stays put until one child is left. That
    // child's destructor then sets it to null, which ends the loop.
    CFWorldNode* child = firstChild->nextSibling != firstChild ? firstChild->nextSibling : firstChild;
    child->Delete();
  }
  frFreeActionList(actionList);
  actionList = nullptr;
  // Both pointers own a reference, even when they point to the same transform.
  if (currentTransform) currentTransform->Release(FREF_STRONG);
  if (nextTransform) nextTransform->Release(FREF_STRONG);
  currentTransform = nextTransform = nullptr;
  fDetachFromBSTree();
  // Out of the sibling ring: the parent's first child or the sector's top-level head moves on.
  CFWorldNode* after = nextSibling != this ? nextSibling : nullptr;
  // The heads move on before the links are cut, while nextSibling still names the node that takes
  // over.
  if (parent && parent->firstChild == this) parent->firstChild = after;
  if (!parent && sector && sector->topLevelRing == this) sector->topLevelRing = after;
  previousSibling->nextSibling = nextSibling;
  nextSibling->previousSibling = previousSibling;
  nextSibling = previousSibling = this;
  if (sector) fDetachFromSector();
  nextSibling = previousSibling = nullptr;
  frReleaseEntityClass(entityClass);
  frReleaseEntityClass(secondEntityClass);
  entityClass = secondEntityClass = nullptr;
}

// Null while the node is in no sector, which the attachment methods have to allow for.
CFMode_World* CFWorldNode::World() const { return sector ? sector->world : nullptr; }

void CFWorldNode::readPlacement(CFWorldFileParser* p, CFTransform* t) {
  float v[10];
  // All ten values are read even without a transform to fill, or the next field would start in the
  // wrong place. They are position, scale, then the rotation quaternion.
  for (float& f : v) f = p->fGetNextFloat();
  if (!t) return;
  t->position[0] = v[0], t->position[1] = v[1], t->position[2] = v[2], t->position[3] = 1.0f;
  t->scale[0] = v[3], t->scale[1] = v[4], t->scale[2] = v[5], t->scale[3] = 1.0f;
  if (v[3] != 1.0f || v[4] != 1.0f || v[5] != 1.0f) t->flags |= FTRANSFORM_HAS_SCALE;
  std::memcpy(t->rotation, v + 6, sizeof t->rotation);
}

// The fields have no names, so the order of the reads is the format: a read added, dropped or
// moved shifts everything after it. A kind other than 1 or 2 has no placement values and leaves
// both transforms as they were.
void CFWorldNode::ParseNode(CFMode_World* world) {
  CFWorldFileParser* p = world;
  const int32_t kind = p->fGetNextInt();
  if (kind == 1) {
    CFTransform* t = bkNew(kObjectTag) CFTransform(FTRANSFORM_HAS_ROTATION);
    readPlacement(p, t);
    if (t) {
      currentTransform = nextTransform = t;
      // Two pointers now share the transform, so it needs a second reference; the destructor
      // releases both.
      t->AddRef(FREF_STRONG);
    }
  } else if (kind == 2) {
    const uint32_t splineCrc = p->fGetNextHex8(0);
    const float distance = p->fGetNextFloat();
    CFSplineTransform* t = bkNew(kObjectTag) CFSplineTransform(FTRANSFORM_HAS_ROTATION);
    if (t) {
      t->splineCrc = splineCrc;
      t->loopMode = QMV_SPLINELOOP_WRAP;
      t->positionMode = QMV_SPLINEPOS_DISTANCE;
      t->splineScale = 1.0f;
      // No spline is known yet, so this just stores the distance. PostLoadFixup evaluates again
      // once the spline is found.
      t->Evaluate(distance);
      currentTransform = nextTransform = t;
      t->AddRef(FREF_STRONG);
    }
  }
  if (p->fGetNextInt()) nodeFlags |= FNODE_BOUNDSGIVEN;
  for (int i = 0; i < 3; ++i) boundsMin[i] = p->fGetNextFloat();
  for (int i = 0; i < 3; ++i) boundsMax[i] = p->fGetNextFloat();
  boundingRadius = 1.0f;
  if (currentTransform) {
    float extent[3];
    // Takes the farther side of the box on each axis, measured from the node's origin. A minimum
    // of (-3, 0, 0) and a maximum of (2, 4, 0) give (3, 4, 0), a radius of 5, and 10 where the
    // largest scale is 2.
    for (int i = 0; i < 3; ++i) extent[i] = std::fmax(std::fabs(boundsMin[i]), std::fabs(boundsMax[i]));
    const float* s = currentTransform->scale;
    const float largest = std::fmax(s[0], std::fmax(s[1], s[2]));
    boundingRadius = std::sqrt(extent[0] * extent[0] + extent[1] * extent[1] + extent[2] * extent[2]) * largest;
  }
  if (p->fGetNextInt()) nodeFlags |= FNODE_ENABLED;
  if (p->fGetNextInt()) nodeFlags |= FNODE_SHOWN;
  if (p->fGetNextInt()) nodeFlags |= FNODE_STATIC;
  if (p->fGetNextInt()) nodeFlags |= FNODE_RUNACTIONLIST;
  // The word is stored with its bits in reverse order. It is OR-ed in, so it can add flags to
  // those read above but not clear them.
  nodeFlags |= p->fGetNextHex8(1);
  if (p->fGetNextInt()) {
    nodeFlags |= FNODE_TIMERRUNS;
    SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  }
  timer = p->fGetNextFloat();
  counter = p->fGetNextInt();
  // A node not marked movable becomes static. The test waits for the hex word, which can set
  // either bit, and it decides below whether the node gets a moving transform.
  if (!(nodeFlags & (FNODE_MOVABLE | FNODE_STATIC))) nodeFlags |= FNODE_STATIC;
  if (p->fGetNextInt()) nodeFlags |= FNODE_PORTALCHECKING;
  secondRoomCrc = p->fGetNextHex8(0);
  // The order of this table is the order of the fields in the script.
  static constexpr uint32_t kSkips[] = {FNODE_SKIPUNLESSVISIBLE,        FNODE_SKIPUNLESSROOMSEEN,
                                        FNODE_SKIPUNLESSSECTORINVIEW,   FNODE_SKIPUNLESSCURRENTROOM,
                                        FNODE_SKIPUNLESSCURRENTSECTOR, FNODE_SKIPUNLESSPACKAGELOADED};
  for (uint32_t flag : kSkips)
    if (p->fGetNextInt()) nodeFlags |= flag;
  if (p->fGetNextInt()) SetPollingFlags(FPOLL_ALWAYSVISIBLE, FPOLL_ALWAYSVISIBLE);
  const int32_t entries = p->fGetNextInt();
  if (entries > 0) {
    frFreeActionList(actionList);
    actionList = p->fParseActionList(entries);
    SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  }
  if (currentTransform && !(nodeFlags & FNODE_STATIC)) {
    // A node that is not static gets a current transform of its own, started as a copy, while
    // nextTransform stays the one read above. The Release below drops the reference that
    // currentTransform held on it.
    CFMovingTransform* moving = bkNew(kObjectTag) CFMovingTransform(nextTransform->flags | FTRANSFORM_MOVING);
    if (moving) {
      std::memcpy(moving->position, nextTransform->position, sizeof moving->position);
      std::memcpy(moving->rotation, nextTransform->rotation, sizeof moving->rotation);
      std::memcpy(moving->scale, nextTransform->scale, sizeof moving->scale);
      moving->flags = nextTransform->flags | FTRANSFORM_MOVING;
      currentTransform->Release(FREF_STRONG);
      currentTransform = moving;
    }
    SetPollingFlags(FPOLL_POSTUPDATE, FPOLL_POSTUPDATE);
  } else if (currentTransform) {
    const float* r = currentTransform->rotation;
    if (r[0] == 0.0f && r[1] == 0.0f && r[2] == 0.0f) currentTransform->flags &= ~FTRANSFORM_HAS_ROTATION;
  }
  if (p->fGetNextInt()) {
    TFAttachment* record = world->attachments.Take();
    char name[64];
    p->fGetNextToken(name, sizeof name);
    const uint32_t targetCrc = bkStringLwrCRC(name, 0);
    p->fGetNextToken(name, sizeof name);
    const uint32_t subNodeCrc = bkStringLwrCRC(name, 0);
    uint32_t flags = 0;
    if (p->fGetNextInt()) flags |= FATTACH_COPYPOSITION;
    if (p->fGetNextInt()) flags |= FATTACH_COPYROTATION;
    if (p->fGetNextInt()) flags |= FATTACH_COPYSCALE;
    const int32_t hasOffset = p->fGetNextInt();
    CFTransform* offset = nullptr;
    if (hasOffset) {
      // With the table full the block is still read, so the next record reads right.
      if (record) offset = bkNew(kObjectTag) CFTransform(FTRANSFORM_HAS_ROTATION);
      readPlacement(p, offset);
    }
    if (record) {
      *record = TFAttachment{};
      // The target stays a CRC here, since its node may come later in the script. FixupAttachment
      // looks it up and joins the target's ring.
      record->flags = flags;
      record->targetCrc = targetCrc;
      record->subNodeCrc = subNodeCrc;
      record->offset = offset;
      record->owner = this;
      record->next = record->previous = record;
      attachment = record;
    }
  }
}

void CFWorldNode::PostLoadFixup(CFMode_World* world, int pass) {
  if (entityClass) entityClass->PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) {
    if (attachment) FixupAttachment();
    if (nextTransform && (nextTransform->flags & FTRANSFORM_SPLINE)) {
      auto* spline = static_cast<CFSplineTransform*>(nextTransform);
      CFWorldNode* found = world->FindNodeByCrc(spline->splineCrc, nullptr, 1);
      // The name may belong to a node of another type, so the type is checked before the cast.
      // Without a match the transform keeps its parameter and is not evaluated.
      spline->spline = found && found->type == FNODETYPE_SPLINE ? static_cast<CFWorldNodeSplineBase*>(found) : nullptr;
      // ParseNode left splineScale at 1, so passing the kept parameter in again does not change
      // it.
      if (spline->spline) spline->Evaluate(spline->parameter);
    }
    fPostLoadFixupActionList(actionList, world);
    if (secondRoomCrc) {
      CFWorldNode* found = world->FindNodeByCrc(secondRoomCrc, nullptr, 1);
      secondRoom = found && found->type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(found) : nullptr;
      if (secondRoom && secondRoom->sector != sector)
        SetPollingFlags(FPOLL_SECONDROOMELSEWHERE, FPOLL_SECONDROOMELSEWHERE);
    }
  }
  if (pass == fLastFixupPassNumber && !(nodeFlags & FNODE_BOUNDSGIVEN)) CalculateBounds();
}

// Cuts attachments both ways, so that no record still points to a node about to go. Each owner's
// BreakAttachment moves incomingAttachments on, which empties the ring.
void CFWorldNode::PreShutdown(int pass) {
  if (pass != 0) return;
  if (attachment) BreakAttachment();
  while (incomingAttachments) {
    CFWorldNode* owner = incomingAttachments->owner;
    TFAttachment* before = incomingAttachments;
    owner->BreakAttachment();
    if (incomingAttachments == before) break;  // an owner that keeps its record would hold the loop
  }
}

void CFWorldNode::RegisterResourceClients(CFMode_World* world, unsigned int globalLocation,
                                          unsigned int sectorLocation) {
  if (entityClass) entityClass->RegisterResourceClients(world, globalLocation, sectorLocation);
  fRegisterActionListResourceClients(actionList, world, globalLocation, sectorLocation);
  // Tells fRegisterResourceClientsList to pass over this node, and Delete to unregister it first.
  nodeFlags |= FNODE_CLIENTSREGISTERED;
}

void CFWorldNode::UnregisterResourceClients() {
  if (entityClass) entityClass->UnregisterResourceClients();
  fUnregisterActionListResourceClients(actionList);
  nodeFlags &= ~FNODE_CLIENTSREGISTERED;
}

void CFWorldNode::Update() {
  if ((nodeFlags & FNODE_RUNACTIONLIST) && actionList) {
    fCurrentActionNode = this;
    // The list is passed by address, so running it can change the node's own pointer.
    frExecActionList(&actionList);
    if (fActionListEnded) return;  // the list deleted this node
  }
  if (nodeFlags & FNODE_TIMERRUNS) timer += CFSystem::deltaTSeconds;
}

// Clients are unregistered while the entity class and action list still exist. The node is gone on
// return, so the caller must not touch it again.
void CFWorldNode::Delete() {
  if (nodeFlags & FNODE_CLIENTSREGISTERED) UnregisterResourceClients();
  for (int pass = fFirstShutdownPassNumber; pass <= fLastShutdownPassNumber; ++pass) PreShutdown(pass);
  delete this;
}

// Just the lowest bit of show counts: 1 shows the node, 0 and 2 hide it.
void CFWorldNode::ShowNode(int show) { nodeFlags = (nodeFlags & ~FNODE_SHOWN) | ((show & 1) ? FNODE_SHOWN : 0u); }

void CFWorldNode::EnableNode(int enable) {
  nodeFlags = (nodeFlags & ~FNODE_ENABLED) | ((enable & 1) ? FNODE_ENABLED : 0u);
  // The current frame counts as not yet done for the attachment, which follows its target at once.
  if ((enable & 1) && attachment) {
    --attachment->frameStamp;
    UpdateAttachment();
  }
}

// Replaces any attachment the node has. The old one is broken first, so a node in no sector, or a
// full table, leaves it with none.
void CFWorldNode::MakeAttachment(CFWorldNode* target, unsigned int subNodeCrc, unsigned int flags,
                                 CFTransform* offset) {
  if (attachment) BreakAttachment();
  CFMode_World* world = World();
  TFAttachment* record = world ? world->attachments.Take() : nullptr;
  if (!record) return;
  *record = TFAttachment{};
  record->owner = this;
  record->target = target;
  record->targetCrc = target ? target->nameCrc : 0;
  record->flags = flags;
  record->subNodeCrc = subNodeCrc;
  // The caller keeps its own reference; BreakAttachment releases the one added here.
  if (offset) offset->AddRef(FREF_STRONG);
  record->offset = offset;
  record->next = record->previous = record;
  attachment = record;
  if (target) {
    // The record goes in right after the head, which stays. With A as head, adding B and then C
    // gives the ring A, C, B.
    if (TFAttachment* head = target->incomingAttachments) {
      record->previous = head;
      record->next = head->next;
      head->next->previous = record;
      head->next = record;
    } else {
      target->incomingAttachments = record;
    }
  }
  FixupAttachment();
}

// The result carries a reference that the caller has to release, whether it is a new actor
// transform or the target's current one. A sub-node CRC on another node type, or without an actor,
// falls back to the target itself.
CFTransform* fAttachToTransform(const TFAttachment* record, CFWorldNode* target) {
  if (!target) return nullptr;
  if (record->subNodeCrc &&
      (target->type == FNODETYPE_SIMULATIONOBJECT || target->type == FNODETYPE_PROP)) {
    if (CFActorResource* actor = target->AttachmentActor())
      return bkNew(kObjectTag) CFActorNodeTransform(actor, record->subNodeCrc, 0xC0000000u);
  }
  if (target->currentTransform) target->currentTransform->AddRef(FREF_STRONG);
  return target->currentTransform;
}

void CFWorldNode::FixupAttachment() {
  TFAttachment* record = attachment;
  if (!record) return;
  if (!record->target) {
    CFMode_World* world = World();
    CFWorldNode* target = world ? world->FindNodeByCrc(record->targetCrc, nullptr, 1) : nullptr;
    // The record keeps its CRC, so a later call can look again.
    if (!target) return;
    record->target = target;
    if (TFAttachment* head = target->incomingAttachments) {
      record->previous = head;
      record->next = head->next;
      head->next->previous = record;
      head->next = record;
    } else {
      target->incomingAttachments = record;
    }
  }
  // Made once and then kept, so calling this method again does not leak a reference.
  if (!record->attachTo) record->attachTo = fAttachToTransform(record, record->target);
  // The node keeps its placement: the offset is its matrix relative to the target's.
  if ((record->flags & FATTACH_OFFSETFROMPLACEMENT) && currentTransform && record->target->currentTransform) {
    if (!record->offset) record->offset = bkNew(kObjectTag) CFTransform(FTRANSFORM_HAS_ROTATION);
    if (record->offset) {
      float node[4][4], target[4][4], inverse[4][4], offset[4][4];
      currentTransform->GetMatrix(node);
      record->target->currentTransform->GetMatrix(target);
      // The inverse exists only while no scale of the target is 0. With a target at x = 10 and the
      // node at x = 13, both unrotated and unscaled, the offset becomes x = 3. An offset given to
      // MakeAttachment is overwritten in the caller's own object.
      bmVanillaMatInverseNonSingular(inverse, target);
      bmGCMatMultiply44(offset, inverse, node);
      record->offset->SetMatrix(offset);
    }
  }
}

void CFWorldNode::BreakAttachment() {
  TFAttachment* record = attachment;
  if (!record) return;
  if (record->attachTo) record->attachTo->Release(FREF_STRONG);
  if (record->offset) record->offset->Release(FREF_STRONG);
  // If this record heads the target's ring, the one before it takes over, or null when it was
  // alone. This has to come before the links are cut.
  if (CFWorldNode* target = record->target) {
    if (target->incomingAttachments == record)
      target->incomingAttachments = record->previous != record ? record->previous : nullptr;
  }
  record->previous->next = record->next;
  record->next->previous = record->previous;
  attachment = nullptr;
  CFMode_World* world = World();
  // Give works out the slot from the address, so it may be handed only records of this table. Any
  // other is merely cleared.
  if (world && record >= world->attachments.records && record < world->attachments.records + FWORLD_MAXATTACHMENTS) {
    world->attachments.Give(record);
  } else {
    *record = TFAttachment{};
  }
}

// Changes just the bits in mask: a value of 0 clears them. Without a sector nothing has to be
// told, because fAttachToSector marks the type dirty itself.
void CFWorldNode::SetPollingFlags(unsigned int value, unsigned int mask) {
  pollingFlags = (pollingFlags & ~mask) | (value & mask);
  if (!sector) return;
  if (validType(type)) sector->dirtyTypes |= typeBit(type);
  if (sector->world) sector->world->pollingFlagsChanged = 1;
}

void CFWorldNode::SetNextTransform(CFTransform* transform) {
  if (nextTransform) nextTransform->Release(FREF_STRONG);
  nextTransform = transform;
  if (transform) {
    transform->flags |= FTRANSFORM_CHANGED;
    transform->AddRef(FREF_STRONG);
  }
}

// The destructor writes null through this pointer, so the variable must outlive the node or be
// withdrawn by passing null. A pointer set earlier is dropped without being cleared.
void CFWorldNode::SetPtrToMe(CFWorldNode** pointer) {
  ptrToMe = pointer;
  if (pointer) *pointer = this;
}

// The node must not be in a sector already, since the counts go up and its type links are
// overwritten. A null sector or an invalid type leaves it unattached.
void CFWorldNode::fAttachToSector(CFWorldSector* s) {
  if (!s || !validType(type)) return;
  sector = s;
  ++s->nodeCount;
  ++s->ringStamp;
  s->dirtyTypes |= typeBit(type);
  CFMode_World* world = s->world;
  if (world) world->pollingFlagsChanged = 1;
  // The class ring belongs to the world, not the sector. A set nextOfClass means the node is in it
  // already, and joining twice would break the ring.
  if (world && entityClass && !nextOfClass && entityClass->classId >= 0 && entityClass->classId < FMAX_ENTITY_CLASSES) {
    CFWorldNode*& head = world->entityClassRings[entityClass->classId];
    if (head) {
      nextOfClass = head;
      previousOfClass = head->previousOfClass;
      head->previousOfClass->nextOfClass = this;
      head->previousOfClass = this;
    } else {
      head = nextOfClass = previousOfClass = this;
    }
  }
  ++s->typeCounts[type];
  if (CFWorldNode* head = s->typeRings[type]) {
    // Goes in just before the head, which is the ring's tail, so a walk from the head meets nodes
    // in the order they were attached.
    nextOfType = head;
    previousOfType = head->previousOfType;
    head->previousOfType->nextOfType = this;
    head->previousOfType = this;
  } else {
    s->typeRings[type] = nextOfType = previousOfType = this;
  }
  if (parent) {
    // The nearest room above the node. It is taken from the parent's own room, so parents have to
    // be attached before their children.
    room = parent->type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(parent) : parent->room;
  } else {
    room = nullptr;
  }
  SetPollingFlags(secondRoom && secondRoom->sector != s ? FPOLL_SECONDROOMELSEWHERE : 0u, FPOLL_SECONDROOMELSEWHERE);
}

// Needs the sector and the entity class still set to find the ring's head; otherwise a head
// pointing to this node would stay behind.
void CFWorldNode::unlinkFromClassRing() {
  if (!nextOfClass) return;
  CFMode_World* world = World();
  if (world && entityClass && entityClass->classId >= 0 && entityClass->classId < FMAX_ENTITY_CLASSES) {
    CFWorldNode*& head = world->entityClassRings[entityClass->classId];
    if (head == this) head = nextOfClass != this ? nextOfClass : nullptr;
  }
  previousOfClass->nextOfClass = nextOfClass;
  nextOfClass->previousOfClass = previousOfClass;
  nextOfClass = previousOfClass = nullptr;
}

void CFWorldNode::fDetachFromSector() {
  CFWorldSector* s = sector;
  if (!s) return;
  unlinkFromClassRing();
  room = nullptr;
  --s->nodeCount;
  ++s->ringStamp;
  if (validType(type)) {
    s->dirtyTypes |= typeBit(type);
    if (s->world) s->world->pollingFlagsChanged = 1;
    CFWorldNode* after = nextOfType != this ? nextOfType : nullptr;
    // Moves a walk that stands on this node to the next one, so nodes can leave the sector while
    // their type ring is being walked.
    if (s->iterationCursor == this) s->iterationCursor = after;
    if (--s->typeCounts[type] == 0) {
      s->typeRings[type] = nullptr;
    } else {
      previousOfType->nextOfType = nextOfType;
      nextOfType->previousOfType = previousOfType;
      if (s->typeRings[type] == this) s->typeRings[type] = after;
    }
  }
  nextOfType = previousOfType = nullptr;
  if (s->topLevelRing == this) s->topLevelRing = nextSibling != this ? nextSibling : nullptr;
  // Cleared last, since unlinkFromClassRing reaches the world through it.
  sector = nullptr;
}

void CFWorldNode::fGlobalPackageLoadedList() {
  CFWorldNode* node = this;
  do {
    node->GlobalPackageLoaded();
    if (node->firstChild) node->firstChild->fGlobalPackageLoadedList();
    node = node->nextSibling;
  } while (node != this);
}

// The node may be any member of its ring; the walk goes once round and down into the children.
// Nodes already registered are passed over, so the call can be repeated after more nodes are
// added.
void CFWorldNode::fRegisterResourceClientsList(CFMode_World* world) {
  const unsigned int global = fSectorLocation(world ? world->globalSector : nullptr);
  CFWorldNode* node = this;
  do {
    if (!(node->nodeFlags & FNODE_CLIENTSREGISTERED))
      node->RegisterResourceClients(world, global, fSectorLocation(node->sector));
    if (node->firstChild) node->firstChild->fRegisterResourceClientsList(world);
    node = node->nextSibling;
  } while (node != this);
}

void CFWorldNode::fUnregisterResourceClientsList() {
  CFWorldNode* node = this;
  do {
    if (node->firstChild) node->firstChild->fUnregisterResourceClientsList();
    if (node->nodeFlags & FNODE_CLIENTSREGISTERED) node->UnregisterResourceClients();
    node = node->nextSibling;
  } while (node != this);
}

// The walk steps on before it calls PreShutdown, so the second node of the ring is first and the
// starting node last.
void CFWorldNode::fPreShutdownList(int pass) {
  CFWorldNode* node = this;
  do {
    if (node->firstChild) node->firstChild->fPreShutdownList(pass);
    node = node->nextSibling;
    node->PreShutdown(pass);
  } while (node != this);
}

// Children go first by recursion, then the siblings, then this node. The destructor takes a
// sibling out of the ring, so nextSibling moves on after each delete. Unlike Delete, this does not
// run PreShutdown or unregister clients for the nodes it deletes; fPreShutdownList and
// fUnregisterResourceClientsList do that for a whole list.
void CFWorldNode::fDeleteNodeList() {
  CFWorldNode* node = this;
  do {
    if (node->firstChild) node->firstChild->fDeleteNodeList();
    node = node->nextSibling;
  } while (node != this);
  while (nextSibling != this) delete nextSibling;
  delete this;
}
