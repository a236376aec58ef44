/*
 * Poses an instance at a moment of an actor's time line and finds clips in the actor's table.
 * Clips are ranges of one shared time line, so the posing functions take an actor and a time, and
 * clipAt finds the clip that covers it. Each node instance is then matched to its track by
 * nodeIndex, evaluated into its pose and flagged dirty where something was written. The animation
 * queue calls the plain and blending variants after advancing its current entry.
 */
#include "actor/animsegment.h"

#include <cstring>

#include "actor/animqueue.h"
#include "actor/animtrack.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"

namespace {

// Both ends are inclusive and the first match in table order wins: with clips 0 to 1000 and 1000
// to 2000 in that order, time 1000 belongs to the first. A time in a gap, or a null actor, gives
// null.
_TBActorAnimSegment* clipAt(_TBActor* actor, int time) {
  for (uint32_t i = 0; actor && i < actor->segmentCount; ++i) {
    _TBActorAnimSegment* s = actor->segments[i];
    if (s->startTime <= time && time <= s->endTime) return s;
  }
  return nullptr;
}

// The actor node and clip track of a node instance, or false when the clip has none for it.
bool nodeTrack(_TBActor* actor, _TBActorAnimSegment* clip, const _TBActorNodeInstance* n, _TBActorNode*& node,
               const _TBActorNodeTrack*& track) {
  if (n->nodeIndex < 0 || n->nodeIndex >= actor->nodeCount) return false;
  node = actor->nodes[n->nodeIndex];
  if (!node) return false;
  // A missing track is not a failure: the actor has the node, but the clip does not reach its
  // index. Callers have to test track before using it.
  track = uint32_t(n->nodeIndex) < clip->trackCount ? &clip->tracks[n->nodeIndex] : nullptr;
  return true;
}

void poseMorph(_TBActorNodeInstance* n, _TBActorNode* node, int time) {
  if (!node->morph || !node->morph->weightTrack.keys || !node->morph->weightTrack.keyCount) return;
  baEvalAnimTrackTarget3(n->morphWeights, n->morphTargets, &node->morph->weightTrack, time);
  n->flags |= BNODEINST_MORPHDIRTY;
}

void pose(_TBActorInstance* instance, _TBActor* actor, unsigned int time, bool forced) {
  const int t = static_cast<int>(time);
  _TBActorAnimSegment* clip = clipAt(actor, t);
  // Recorded even when no clip covers the time; the nodes then keep the pose they had.
  instance->posedTime = t;
  if (!clip) return;
  for (int i = 0; i < instance->nodeCount; ++i) {
    _TBActorNodeInstance* n = &instance->nodes[i];
    // A forced pose reaches nodes that are switched off, as BACTORINST_UPDATEALL does, and it also
    // ignores the channel bits and the morph flag tested below.
    if (!forced && (n->flags & BNODEINST_NOUPDATE) && !(instance->flags & BACTORINST_UPDATEALL)) continue;
    _TBActorNode* node = nullptr;
    const _TBActorNodeTrack* k = nullptr;
    if (!nodeTrack(actor, clip, n, node, k)) continue;
    n->blendWeight = 0.0f;
    if (k) {
      // Bits 0x1, 0x2 and 0x4 of the actor node enable position, orientation and scale. The dirty
      // flag follows only when the evaluation reports success, so a channel without a result keeps
      // its value and its state.
      if ((forced || (node->flags & 0x1)) &&
          bEvalNodeTrack3(n->position, &node->positionQuant, k->positionKeyCount, k->positionKeys, t))
        n->flags |= BNODEINST_POSDIRTY;
      if ((forced || (node->flags & 0x4)) &&
          bEvalNodeTrack3(n->scale, &node->scaleQuant, k->scaleKeyCount, k->scaleKeys, t))
        n->flags |= BNODEINST_SCALEDIRTY;
      if ((forced || (node->flags & 0x2)) && bEvalNodeTrack4(n->orientation, &node->orientationQuant,
                                                             k->orientationKeyCount, k->orientationKeys, t))
        n->flags |= BNODEINST_ORIENTDIRTY;
    }
    if (forced || (n->flags & BNODEINST_MORPHKEYS)) poseMorph(n, node, t);
  }
}

}  // namespace

void baSetActorInstanceFrame(_TBActorInstance* instance, _TBActor* actor, unsigned int time) {
  pose(instance, actor, time, false);
}

void baForceNodeInstanceFrame(_TBActorInstance* instance, _TBActor* actor, unsigned int time) {
  pose(instance, actor, time, true);
}

void baSetAnimSegmentFrame(_TBActorInstance* instance, _TBActorAnimSegment* segment, float position) {
  // Only the time is passed on, so clipAt looks the clip up again. A position outside 0 to 1 can
  // therefore pose a neighbouring clip.
  baSetActorInstanceFrame(instance, segment->actor, static_cast<unsigned int>(baAnimSegmentDeltaToFrame(segment, position)));
}

void baSetAnimBlendTargetValue(_TBActorInstance* instance, _TBActor* actor, unsigned int time, float weight) {
  const int t = static_cast<int>(time);
  _TBActorAnimSegment* clip = clipAt(actor, t);
  instance->posedTime = t;
  if (!clip) return;
  for (int i = 0; i < instance->nodeCount; ++i) {
    _TBActorNodeInstance* n = &instance->nodes[i];
    if (n->flags & BNODEINST_NOUPDATE) continue;
    _TBActorNode* node = nullptr;
    const _TBActorNodeTrack* k = nullptr;
    if (!nodeTrack(actor, clip, n, node, k)) continue;
    n->blendWeight = weight;
    // The starting point is the pose at the time of this call. Two calls with weight 0.5 towards x
    // 10 take a node from 0 to 5 and then to 7.5.
    std::memcpy(n->previousPose[0], n->position, sizeof(float[4]));
    std::memcpy(n->previousPose[1], n->scale, sizeof(float[4]));
    std::memcpy(n->previousPose[2], n->orientation, sizeof(float[4]));
    // Such a node has still had its weight and previous pose updated.
    if (!k) continue;
    float target[4];
    if ((node->flags & 0x1) &&
        bEvalNodeTrack3(target, &node->positionQuant, k->positionKeyCount, k->positionKeys, t)) {
      for (int c = 0; c < 3; ++c) n->position[c] = n->previousPose[0][c] + weight * (target[c] - n->previousPose[0][c]);
      n->flags |= BNODEINST_POSDIRTY;
    }
    if ((node->flags & 0x4) && bEvalNodeTrack3(target, &node->scaleQuant, k->scaleKeyCount, k->scaleKeys, t)) {
      for (int c = 0; c < 3; ++c) n->scale[c] = n->previousPose[1][c] + weight * (target[c] - n->previousPose[1][c]);
      n->flags |= BNODEINST_SCALEDIRTY;
    }
    if ((node->flags & 0x2) && bEvalNodeTrack4(target, &node->orientationQuant, k->orientationKeyCount,
                                               k->orientationKeys, t)) {
      bmVanillaQuatSlerpApprox(n->orientation, n->previousPose[2], target, weight);
      n->flags |= BNODEINST_ORIENTDIRTY;
    }
  }
}

_TBActorAnimSegment* baGetFirstFrame(_TBActor* actor, int* startTime) {
  _TBActorAnimSegment* first = nullptr;
  // The strict comparison keeps the earlier table entry when two clips start together. startTime
  // stays unwritten when there is no clip.
  for (uint32_t i = 0; actor && i < actor->segmentCount; ++i)
    if (!first || actor->segments[i]->startTime < first->startTime) first = actor->segments[i];
  if (first && startTime) *startTime = first->startTime;
  return first;
}

_TBActorAnimSegment* baFindAnimSegmentByCRC(_TBActor* actor, unsigned int crc) {
  for (uint32_t i = 0; actor && i < actor->segmentCount; ++i)
    if (actor->segments[i]->crc == crc) return actor->segments[i];
  return nullptr;
}

_TBActorAnimSegment* baFindAnimSegmentOfTypeByCRC(_TBActor* actor, unsigned int groupCrc, int n) {
  // Loading checked that groups are consecutive, sized at least 1 and inside the table.
  for (uint32_t i = 0; actor && i < actor->segmentCount; i += actor->segments[i]->groupSize) {
    // The loop advances by group size, so this is always a group's first clip. For a group at
    // entry 3 with 2 members, n 1 gives entry 4 and n 2 gives null. A negative n draws a random
    // member.
    _TBActorAnimSegment* head = actor->segments[i];
    if (head->groupCRC != groupCrc) continue;
    if (n < 0) n = bkRandomDraw() % head->groupSize;
    return n < head->groupSize ? actor->segments[i + uint32_t(n)] : nullptr;
  }
  return nullptr;
}

int baIsActorAnimPlaying(_TBActorInstance* instance, _TBActorAnimSegment** segment) {
  if (!instance->queue || instance->queueSize == 0 || instance->currentSlot >= instance->queueSize) return 0;
  const _TBQueuedAnim& e = instance->queue[instance->currentSlot];
  // A finished last entry is no longer in use, so this gives 0 although its final pose still
  // shows. The output is left alone then.
  if (!e.inUse) return 0;
  if (segment) *segment = e.segment;
  return 1;
}

int baAnimSegmentDeltaToFrame(_TBActorAnimSegment* segment, float position) {
  // A clip from 1000 to 3000 at position 0.25 gives 1500; the cast drops any fraction of the
  // offset.
  return segment->startTime + static_cast<int>(position * float(segment->endTime - segment->startTime));
}

float baAnimSegmentFrameToDelta(_TBActorAnimSegment* segment, int time) {
  // Avoids dividing by zero for a clip of a single time. Otherwise this inverts the function
  // above: 1500 in a clip from 1000 to 3000 gives 0.25.
  if (segment->endTime == segment->startTime) return 0.0f;
  return float(time - segment->startTime) / float(segment->endTime - segment->startTime);
}
