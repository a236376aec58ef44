// Shared by the tree's steps: callbacks by mask, segment timing in ticks, and the
// evaluation of one actor node's tracks through a tree node's own key caches.
#include <climits>
#include <cmath>

#include "actor/animtrack.h"
#include "actor/animtree_internal.h"

namespace animtree {

// The mask has one bit per reason, so BANIMTREECB_LOOPED (3) needs 0x08. Results are ORed
// together, so a later callback returning 0 does not cancel an earlier request.
void raise(_TBActorInstance* instance, _TBAnimTreeNode* node, EBAnimTreeCallbackReason reason) {
  if (node->callback && (node->callbackMask & (1u << reason)))
    instance->treeRerun |= node->callback(reason, instance, node, node->userData);
}

float naturalDuration(const _TBActorAnimSegment* segment) {
  if (!segment || segment->frameTimeStep <= 0) return 0.0f;
  // The integer division gives 0 for a step above 1048576, which is caught below before it can
  // divide. A step of 1024 gives 1024, and a length of 61440 then yields 61440 / (60 × 1024) =
  // 1.0.
  const int ticksPerFrame = 1048576 / segment->frameTimeStep;
  const long long length = static_cast<long long>(segment->endTime) - segment->startTime;
  if (ticksPerFrame <= 0 || length <= 0) return 0.0f;
  return float(length) / (60.0f * float(ticksPerFrame));
}

int truncate(float v) {
  if (std::isnan(v)) return 0;
  // Converting a float outside the int range is undefined in C++, so such values are clamped
  // first. 2147483520 is the largest float below 2^31.
  if (v >= 2147483520.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

// The position is not limited to 0..1, so values outside it give times outside the clip. From 2048
// to 10240, position 0.25 gives 2048 + 2048 = 4096.
int segmentTime(const _TBActorAnimSegment* segment, float position) {
  const float length = float(static_cast<long long>(segment->endTime) - segment->startTime);
  const long long t = static_cast<long long>(segment->startTime) + truncate(position * length);
  return t > INT_MAX ? INT_MAX : t < INT_MIN ? INT_MIN : static_cast<int>(t);
}

// The lookup goes through the segment's own actor, which need not be the instance's, so the node
// index is checked against that actor's count.
_TBActorNode* segmentNode(const _TBActorInstance* instance, const _TBActorAnimSegment* segment, int i) {
  if (!segment || !segment->actor || !segment->actor->nodes) return nullptr;
  const int index = instance->nodes[i].nodeIndex;
  if (index < 0 || index >= segment->actor->nodeCount) return nullptr;
  return segment->actor->nodes[index];
}

unsigned evalTracks(_TBActorInstance* instance, _TBAnimTreeNode* node, int i, _TBActorAnimSegment* segment, int time,
                    float* position, float* scale, float* orientation) {
  _TBActorNode* actorNode = segmentNode(instance, segment, i);
  // The unsigned cast turns a negative index into a huge one, so this single test rejects both
  // ends.
  if (!actorNode || uint32_t(actorNode->index) >= segment->trackCount) return 0;
  const _TBActorNodeTrack& track = segment->tracks[actorNode->index];
  uint16_t* caches = keyCaches(instance, node, i);
  unsigned done = 0;
  if (position) {
    // The node's own cache stands in the shared record for the call, so each tree node resumes its search.
    _TBAnimQuantisation3& q = actorNode->positionQuant;
    const uint16_t savedKey = q.cachedKey;
    const _TBAnimKey3* savedKeys = q.cachedKeys;
    q.cachedKey = caches[0];
    // Naming this track's keys makes findKey try the index from the tree node. An index left from
    // another segment does no harm: it is checked against the key count and the frame, and a miss
    // only costs a search.
    q.cachedKeys = track.positionKeys;
    if (bEvalNodeTrack3(position, &q, track.positionKeyCount, track.positionKeys, time)) done |= EVAL_POSITION;
    caches[0] = q.cachedKey;
    q.cachedKey = savedKey;
    q.cachedKeys = savedKeys;
  }
  // Scale has no cache of its own in the tree node and uses the shared one.
  if (scale && bEvalNodeTrack3(scale, &actorNode->scaleQuant, track.scaleKeyCount, track.scaleKeys, time))
    done |= EVAL_SCALE;
  if (orientation) {
    _TBAnimQuantisation4& q = actorNode->orientationQuant;
    const uint16_t savedKey = q.cachedKey;
    const _TBAnimKey4* savedKeys = q.cachedKeys;
    q.cachedKey = caches[1];
    q.cachedKeys = track.orientationKeys;
    if (bEvalNodeTrack4(orientation, &q, track.orientationKeyCount, track.orientationKeys, time))
      done |= EVAL_ORIENTATION;
    caches[1] = q.cachedKey;
    q.cachedKey = savedKey;
    q.cachedKeys = savedKeys;
  }
  return done;
}

void evalEntry(_TBActorInstance* instance, _TBAnimTreeNode* node, int i, _TBActorAnimSegment* segment, int time,
               unsigned parts) {
  float* e = entry(instance, node, i);
  // A null pointer skips that part. No-scale instances have no scale floats in their entries, so
  // scale is never requested for them.
  evalTracks(instance, node, i, segment, time, (parts & EVAL_POSITION) ? e : nullptr,
             (parts & EVAL_SCALE) && !noScale(instance) ? e + 4 : nullptr,
             (parts & EVAL_ORIENTATION) ? entryOrientation(instance, e) : nullptr);
}

}  // namespace animtree
