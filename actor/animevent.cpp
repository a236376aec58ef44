/*
 * Fires the events attached to actor nodes as playback steps from one time to another, and moves
 * an instance onto another actor's animation or mesh. Engine events go out as text, so the
 * instance is named in them by a handle from one table shared by all instances, which
 * baActorInstanceFromHandle turns back into a pointer. The animation retarget leaves the matching
 * source node's index, or -1, in nodeIndex, and the mesh retarget reads that mark.
 */
#include "actor/animevent.h"

#include <cstdio>
#include <cstring>

#include "actor/animsegment.h"
#include "actor/animtrack.h"
#include "kernel/debug.h"
#include "kernel/event.h"

TBAnimEventPlayHook playAnimationEventCallback = nullptr;

namespace {

// Handles of instances named in engine events' texts: a slot and the slot's
// generation, so that the handle of a freed instance maps to nothing.
constexpr unsigned int kHandleSlots = 256;
// Both arrays are indexed by slot. A handle is the generation shifted left by 8 with the slot in
// the low 8 bits, which 256 slots fill exactly: slot 3 in its first use gives 0x103.
_TBActorInstance* handleOwner[kHandleSlots];
uint32_t handleGeneration[kHandleSlots];

// The whole frame a time counts as: the nearest one.
int nearestFrame(int time) { return bAnimFrameOf(static_cast<int>((static_cast<long long>(time) + 512))); }

// The starting frame is left out unless first is set, so steps laid end to end fire no frame
// twice: 10 to 12 fires 11 and 12, and with first also 10. Backwards, 12 to 10 fires 11 and 10. A
// wrap shows as a to on the wrong side of from: in a clip of frames 0 to 30, forward from 28 to 2
// fires 29, 30, 0, 1 and 2.
bool fires(int frame, int from, int to, int direction, bool first, const _TBActorAnimSegment* segment) {
  const int F = nearestFrame(from), T = nearestFrame(to);
  // Needed for wrapped steps, whose two ranges are open-ended: after frame 28 an event at 40 would
  // otherwise fire in a clip that ends at 30.
  const auto inClip = [&] {
    return bAnimFrameOf(segment->startTime) <= frame && frame <= bAnimFrameOf(segment->endTime);
  };
  if (direction >= 0) {
    if (to >= from) return (first ? F <= frame : F < frame) && frame <= T;
    return inClip() && ((first ? frame >= F : frame > F) || frame <= T);  // wrapped past the end
  }
  if (to <= from) return T <= frame && (first ? frame <= F : frame < F);
  return inClip() && ((first ? frame <= F : frame < F) || frame >= T);  // wrapped past the start
}

void raise(_TBActorInstance* instance, _TBActorNodeInstance* node, const _TBActorAnimEvent& event) {
  if (!event.name) return;
  // Actor data must not raise the system's own events ("_Reset", "_DiskError", …).
  if (event.name[0] == '_') {
    bkPrintf("bPlayAnimEvents: ERROR - event \"%s\" is refused: names beginning with '_' are the system's\n",
             event.name);
    return;
  }
  char text[256];
  std::snprintf(text, sizeof text, "%08x %08x %s", baActorInstanceHandle(instance),
                node ? static_cast<unsigned int>(node->index) : 0u, event.parameters ? event.parameters : "");
  bkGenerateEvent(event.name, text, nullptr, 1);
}

void setDefaultPose(_TBActorNodeInstance* n) {
  n->position[0] = n->position[1] = n->position[2] = 0.0f;
  n->position[3] = 1.0f;
  n->scale[0] = n->scale[1] = n->scale[2] = n->scale[3] = 1.0f;
  n->orientation[0] = n->orientation[1] = n->orientation[2] = 0.0f;
  n->orientation[3] = 1.0f;
}

// Tracks are stored by node index, so an index past trackCount means the clip holds nothing for
// the node.
const _TBActorNodeTrack* trackOf(const _TBActorAnimSegment* clip, const _TBActorNode* node) {
  if (!clip || !node || node->index < 0 || uint32_t(node->index) >= clip->trackCount) return nullptr;
  return &clip->tracks[node->index];
}

bool weightTrack(const _TBActorNode* node) {
  return node && node->morph && (node->morph->flags & BMORPHFLAG_WEIGHTTRACK);
}

}  // namespace

void bSetAnimEventCallbacks(TBAnimEventHook fixup, TBAnimEventHook free, TBAnimEventPlayHook play) {
  fixupAnimationEventCallback = fixup;
  freeAnimationEventCallback = free;
  playAnimationEventCallback = play;
}

void bPlayAnimEvents(_TBActorInstance* instance, _TBActorNodeInstance* node, _TBActorNode* actorNode, int from, int to,
                     int direction, int first, _TBActorAnimSegment* segment) {
  if (!actorNode || !segment) return;
  // Without this return, a to slightly below from in the same frame would look like a forward wrap
  // and fire every event in the clip.
  if (nearestFrame(from) == nearestFrame(to) && !first) return;
  for (int32_t e = 0; e < actorNode->eventCount; ++e) {
    _TBActorAnimEvent& event = actorNode->events[e];
    if (!fires(event.frame, from, to, direction, first != 0, segment)) continue;
    if (event.kind == BANIMEVENT_ENGINE) raise(instance, node, event);
    else if (event.kind == BANIMEVENT_ANIMATION && playAnimationEventCallback)
      playAnimationEventCallback(instance, node, &event, segment, from, to);
  }
}

void bRaiseAnimEngineEvent(_TBActorInstance* instance, _TBActorNodeInstance* node, const _TBActorAnimEvent& event) {
  raise(instance, node, event);
}

unsigned int baActorInstanceHandle(_TBActorInstance* instance) {
  if (!instance) return 0;
  // The stored handle counts only while the table maps it back to this instance; a stale or copied
  // value leads to a new slot.
  if (instance->eventHandle && baActorInstanceFromHandle(instance->eventHandle) == instance)
    return instance->eventHandle;
  for (unsigned int slot = 0; slot < kHandleSlots; ++slot)
    if (!handleOwner[slot]) {
      handleOwner[slot] = instance;
      // The generation has 24 bits and skips 0, so no handle is ever 0, the value for no instance.
      handleGeneration[slot] = (handleGeneration[slot] + 1) & 0xFFFFFFu;
      if (!handleGeneration[slot]) handleGeneration[slot] = 1;
      return instance->eventHandle = handleGeneration[slot] << 8 | slot;
    }
  bkPrintf("baActorInstanceHandle: ERROR - more than %u instances raise events\n", kHandleSlots);
  return 0;
}

_TBActorInstance* baActorInstanceFromHandle(unsigned int handle) {
  const unsigned int slot = handle & 0xFFu;
  if (!handle || handleGeneration[slot] != handle >> 8) return nullptr;
  return handleOwner[slot];
}

_TBActorNodeInstance* baActorNodeFromHandles(unsigned int instanceHandle, unsigned int nodeHandle) {
  _TBActorInstance* instance = baActorInstanceFromHandle(instanceHandle);
  if (!instance || !instance->nodes || nodeHandle >= static_cast<unsigned int>(instance->nodeCount)) return nullptr;
  return &instance->nodes[nodeHandle];
}

// Must run before the instance's memory goes away, or the table would keep a dangling pointer and
// the slot would stay taken.
void baReleaseActorInstanceHandle(_TBActorInstance* instance) {
  if (!instance || !instance->eventHandle) return;
  const unsigned int slot = instance->eventHandle & 0xFFu;
  if (handleOwner[slot] == instance && handleGeneration[slot] == instance->eventHandle >> 8) {
    handleOwner[slot] = nullptr;
    handleGeneration[slot] = (handleGeneration[slot] + 1) & 0xFFFFFFu;  // the old handle now maps to nothing
  }
  instance->eventHandle = 0;
}

// Pairs nodes by name checksum, the first match winning, and changes nothing if either actor has
// no first clip.
void baRetargetActorAnimation(_TBActor* source, _TBActorInstance* instance) {
  if (!source || !instance) return;
  _TBActorAnimSegment* sourceClip = baGetFirstFrame(source, nullptr);
  _TBActorAnimSegment* ownClip = baGetFirstFrame(instance->actor, nullptr);
  if (!sourceClip || !ownClip) return;
  for (int i = 0; i < instance->nodeCount; ++i) {
    _TBActorNodeInstance* n = &instance->nodes[i];
    _TBActorNode* own = n->actorNode;
    _TBActorNode* match = nullptr;
    for (int k = 0; k < source->nodeCount && !match; ++k)
      if (source->nodes[k] && source->nodes[k]->crc == n->nameCRC) match = source->nodes[k];
    const uint8_t ownFlags = own ? own->flags : 0;
    if (match) {
      n->flags &= ~(BNODEINST_NOUPDATE | BNODEINST_NOPREP);
      n->flags |= match->flags | BNODEINST_POSDIRTY | BNODEINST_ORIENTDIRTY | BNODEINST_SCALEDIRTY |
                  BNODEINST_MORPHDIRTY | ownFlags;
      if (n->flags & BNODEINST_NOUPDATE) n->flags |= BNODEINST_NOPREP;
      if (own && own->morph ? weightTrack(own) : weightTrack(match))
        n->flags |= BNODEINST_MORPHKEYS | BNODEINST_MORPHNORMALS;
    } else {
      // With no source node to follow, the node stops updating but is still prepared, since its
      // matrices must follow a moving parent; only a node whose own actor marks it NOUPDATE skips
      // that too.
      n->flags |= BNODEINST_NOUPDATE;
      if (ownFlags & BNODEINST_NOUPDATE) n->flags |= BNODEINST_NOPREP;
      else n->flags &= ~BNODEINST_NOPREP;
    }
    // The initial pose: the source's track where it has one worth taking, else the node's own.
    setDefaultPose(n);
    const _TBActorNodeTrack* from = match ? trackOf(sourceClip, match) : nullptr;
    const _TBActorNodeTrack* mine = trackOf(ownClip, own);
    // A source position with a single key is passed over for the node's own, which keeps this
    // skeleton's bone lengths. Scale and orientation take whatever keys the source has.
    if (from && from->positionKeys && from->positionKeyCount > 1)
      bEvalNodeTrack3(n->position, &match->positionQuant, from->positionKeyCount, from->positionKeys,
                      sourceClip->startTime);
    else if (mine)
      bEvalNodeTrack3(n->position, &own->positionQuant, mine->positionKeyCount, mine->positionKeys,
                      ownClip->startTime);
    if (from && from->scaleKeys)
      bEvalNodeTrack3(n->scale, &match->scaleQuant, from->scaleKeyCount, from->scaleKeys, sourceClip->startTime);
    else if (mine)
      bEvalNodeTrack3(n->scale, &own->scaleQuant, mine->scaleKeyCount, mine->scaleKeys, ownClip->startTime);
    if (from && from->orientationKeys)
      bEvalNodeTrack4(n->orientation, &match->orientationQuant, from->orientationKeyCount, from->orientationKeys,
                      sourceClip->startTime);
    else if (mine)
      bEvalNodeTrack4(n->orientation, &own->orientationQuant, mine->orientationKeyCount, mine->orientationKeys,
                      ownClip->startTime);
    n->nodeIndex = match ? match->index : -1;
  }
  for (int c = 0; c < 3; ++c) {
    instance->boxMin[c] = source->boxMin[c];
    instance->boxMax[c] = source->boxMax[c];
  }
}

// Pairs the two trees by place, not by name, so they need the same shape. Siblings form rings, and
// the walk ends when either ring comes round: three siblings against two make two pairs.
void bRetargetMeshNode(_TBActorNode* first, _TBActorNodeInstance* firstInstance) {
  _TBActorNode* node = first;
  _TBActorNodeInstance* n = firstInstance;
  if (!node || !n) return;
  do {
    n->actorNode = node;
    n->flags = (n->flags & ~(BNODEINST_MORPHKEYS | BNODEINST_MORPHNORMALS)) | BNODEINST_POSDIRTY |
               BNODEINST_ORIENTDIRTY | BNODEINST_SCALEDIRTY | BNODEINST_MORPHDIRTY;
    if (weightTrack(node)) n->flags |= BNODEINST_MORPHKEYS | BNODEINST_MORPHNORMALS;
    n->flags = (n->flags & ~BNODEINST_NOUPDATE) | (node->flags & BNODEINST_NOUPDATE);
    if (n->flags & BNODEINST_NOUPDATE) n->flags |= BNODEINST_NOPREP;
    else n->flags &= ~BNODEINST_NOPREP;
    // Set after NOPREP is decided, so a node without animation stops updating yet can still be
    // prepared.
    if (n->nodeIndex < 0) n->flags |= BNODEINST_NOUPDATE;
    if (node->children && n->children) bRetargetMeshNode(node->children, n->children);
    node = node->next;
    n = n->next;
  } while (node != first && n != firstInstance);
}

void baRetargetActorMesh(_TBActor* actor, _TBActorInstance* instance) {
  if (!actor || !instance || !instance->nodes) return;
  // Changes together with the nodes' actorNode, because bWriteSkinMatrix checks a skinIndex from
  // the one against the count in the other.
  instance->actor = actor;
  bRetargetMeshNode(actor->root, instance->nodes);
  for (int c = 0; c < 3; ++c) {
    instance->boxMin[c] = actor->boxMin[c];
    instance->boxMax[c] = actor->boxMax[c];
  }
  instance->boxMin[3] = instance->boxMax[3] = 1.0f;
}
