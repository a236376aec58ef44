/*
 * Plays an instance's ring of queued clips and turns elapsed step into node poses, root motion and
 * callbacks. baQueueAnim fills a slot. baUpdateNodes hands the step to bUpdateNodesLite, which
 * lets the current entry use its share and passes any rest to the next one through a shared
 * remaining value. Posing happens once, after that loop, from the last entry reached. Root motion
 * gathers in the instance during the loop, while callbacks are only recorded and run at the very
 * end, so that they see a finished pose and may change the queue.
 */
#include "actor/animqueue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "actor/animevent.h"
#include "actor/animsegment.h"
#include "actor/animtrack.h"
#include "actor/animtree.h"
#include "actor/actorinstance.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"

// Shared by all instances and used like a stack: an update appends its records, delivers them and
// cuts the size back to where it began. Nothing here locks it, so updates must not run in
// parallel.
_TBActorCallbackRecord actorCallbackQueue[kActorCallbackQueueCapacity];
int actorCallbackQueueSize = 0;

namespace {

// The record copies the entry's values, so it stays valid after the slot is freed or refilled. It
// takes the segment as it is now; at a wrap, pickMember therefore has to run first for the
// callback to receive the new member.
void collect(EBQueueCallbackReason reason, _TBActorInstance* instance, const _TBQueuedAnim* entry) {
  if (!entry->callback || (entry->flags & BANIMQUEUE_NOCALLBACKS)) return;
  if (actorCallbackQueueSize >= kActorCallbackQueueCapacity) return;  // only updates nested past the capacity
  actorCallbackQueue[actorCallbackQueueSize++] = {reason, instance, entry->segment, entry->context, entry->callback};
}

// Rounds towards minus infinity, where C++ division rounds towards zero. For -5 and 4 the quotient
// is -1 with a remainder of -1; the signs differ, so the result is -2. Frame snapping needs this
// for times below zero.
int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// For a unit quaternion, stored x, y, z, w, this is the inverse rotation.
void conjugate(float* out, const float* q) {
  out[0] = -q[0];
  out[1] = -q[1];
  out[2] = -q[2];
  out[3] = q[3];
}

// The motion node's actor node and track in the clip, when root motion is wanted and it can be measured.
struct Motion {
  _TBActorNodeInstance* node = nullptr;
  _TBActorNode* actorNode = nullptr;
  const _TBActorNodeTrack* track = nullptr;

  Motion(_TBActorInstance* instance, const _TBActorAnimSegment* clip) {
    _TBActorNodeInstance* m = instance->motionNode;
    // Returning early leaves node null, which makes the whole object test false, so callers need
    // no other check before they measure motion.
    if (!(instance->flags & BACTORINST_ROOTMOTION) || !m || m->nodeIndex < 0 || !clip) return;
    const _TBActor* actor = clip->actor;
    if (m->nodeIndex >= actor->nodeCount || !actor->nodes[m->nodeIndex]) return;
    node = m;
    actorNode = actor->nodes[m->nodeIndex];
    // A clip may hold fewer tracks than its actor has nodes. The null track then makes hasPosition
    // and hasOrientation false, and the motion functions do nothing.
    track = uint32_t(m->nodeIndex) < clip->trackCount ? &clip->tracks[m->nodeIndex] : nullptr;
  }
  explicit operator bool() const { return node != nullptr; }
  bool hasPosition() const { return track && track->positionKeys && track->positionKeyCount; }
  bool hasOrientation() const { return track && track->orientationKeys && track->orientationKeyCount; }
  void position(float* out, int time) const {
    bEvalNodeTrack3(out, &actorNode->positionQuant, track->positionKeyCount, track->positionKeys, time);
  }
  void orientation(float* out, int time) const {
    bEvalNodeTrack4(out, &actorNode->orientationQuant, track->orientationKeyCount, track->orientationKeys, time);
  }
  // The motion node's pose at time, as a fresh reference.
  void sample(int time) const {
    if (hasPosition()) position(node->position, time);
    if (hasOrientation()) orientation(node->orientation, time);
  }
  // At a wrap: the motion up to the clip's far end is added, then the node jumps to its near end.
  void wrap(_TBActorInstance* instance, int farEnd, int nearEnd) const {
    // With the node at x 9, a far end at 10 and a near end at 0, this adds 1 and puts the node at
    // 0. A following step to 0.5 adds 0.5, so the total is 1.5. Without the jump, step would
    // measure from 9 to 0.5 and add -8.5.
    if (hasPosition()) {
      float p[4];
      position(p, farEnd);
      for (int c = 0; c < 3; ++c) instance->rootTranslation[c] += p[c] - node->position[c];
      position(node->position, nearEnd);
    }
    if (hasOrientation()) {
      float q[4], inv[4], d[4], r[4];
      orientation(q, farEnd);
      conjugate(inv, node->orientation);
      bmVanillaQuatMultiply(d, inv, q);
      bmVanillaQuatMultiply(r, instance->rootRotation, d);
      std::memcpy(instance->rootRotation, r, sizeof r);
      orientation(node->orientation, nearEnd);
    }
  }
  // The motion of this update's step.
  void step(_TBActorInstance* instance, int time) const {
    if (hasPosition()) {
      // The node's own position is the reference for the next measurement, so the old value has to
      // be saved before the track overwrites it.
      float old[3] = {node->position[0], node->position[1], node->position[2]};
      position(node->position, time);
      for (int c = 0; c < 3; ++c) instance->rootTranslation[c] += node->position[c] - old[c];
    }
    if (hasOrientation()) {
      float old[4], inv[4], d[4], r[4];
      std::memcpy(old, node->orientation, sizeof old);
      orientation(node->orientation, time);
      conjugate(inv, old);
      bmVanillaQuatMultiply(d, node->orientation, inv);
      bmVanillaQuatMultiply(r, instance->rootRotation, d);
      std::memcpy(instance->rootRotation, r, sizeof r);
    }
  }
};

// The events of every node of the clip's actor that the range crossed.
void raiseEvents(_TBActorInstance* instance, _TBActorAnimSegment* clip, int from, int to, int direction, bool first) {
  if (!(clip->flags & BSEGMENTFLAG_EVENTS)) return;
  const _TBActor* actor = clip->actor;
  for (int i = 0; i < instance->nodeCount; ++i) {
    _TBActorNodeInstance* n = &instance->nodes[i];
    // The index is checked against the clip's actor, which need not be the instance's own; nodes
    // with no counterpart there raise nothing.
    if (n->nodeIndex < 0 || n->nodeIndex >= actor->nodeCount) continue;
    _TBActorNode* node = actor->nodes[n->nodeIndex];
    if (node && node->eventCount > 0) bPlayAnimEvents(instance, n, node, from, to, direction, first, clip);
  }
}

// At a wrap, a looping entry with 0x10 goes on with a random member of its clip's group.
void pickMember(_TBQueuedAnim* entry) {
  _TBActorAnimSegment* clip = entry->segment;
  if (!(entry->flags & BANIMQUEUE_RANDOMMEMBER) || clip->groupSize <= 1) return;
  // The draw is a position within the group, from 0 to groupSize - 1. For a clip with index 12 at
  // position 2 of a group of 4, the group starts at table entry 10, and a draw of 3 selects entry
  // 13.
  int i = bkRandomDraw() % clip->groupSize;
  // Instead of drawing again, a repeat moves on to the next member, round to 0 after the last. The
  // group has at least two members here, so the result always differs from the current clip.
  if ((entry->flags & BANIMQUEUE_NOREPEAT) && i == clip->groupPosition) i = (i + 1) % clip->groupSize;
  // Loading checked that every group lies whole inside the clip table.
  entry->segment = clip->actor->segments[clip->index - clip->groupPosition + i];
}

// Must stay the same test as the one in pickMember: advance uses it to raise the old clip's
// remaining events before the segment is replaced.
bool picksMember(const _TBQueuedAnim* entry) {
  return (entry->flags & BANIMQUEUE_RANDOMMEMBER) && entry->segment->groupSize > 1;
}

// Advances one entry (normal, or a blend that plays on) by its share of the step.
int advance(_TBActorInstance* instance, float* remaining, float step, bool first, _TBQueuedAnim* entry, bool blend) {
  const int prev0 = entry->time;
  int prev = prev0;
  // A share below nothing (an entry that began late in the update) plays nothing.
  const float share = *remaining > 0.0f ? *remaining : 0.0f;
  // Times from the file may lie anywhere in 32 bits: the sums and spans are taken in 64.
  const float scaled = std::clamp(static_cast<float>(entry->rate) * share, -2.0e9f, 2.0e9f);
  // The cast drops the fraction: rate 1024 with a share of 0.3 gives 307. The clamp before it
  // keeps the value well inside the 64-bit range. A delta of 0 counts as forward.
  const int64_t delta = static_cast<int64_t>(scaled);
  const int direction = delta < 0 ? -1 : 1;
  int64_t time = int64_t(prev) + delta;
  _TBActorAnimSegment* clip = entry->segment;
  const int64_t S = clip->frameTimeStep;
  // Rounds to the nearest multiple of the clip's frame step, halves upwards. With a step of 1024,
  // 1500 becomes 1024 and 1536 becomes 2048. It precedes the end tests, so a time rounded past the
  // end wraps or ends in this same update.
  if ((instance->flags & BACTORINST_SNAPTIME) && S > 0) {
    const int64_t base = floorDiv(time, S) * S;
    if (time != base) time = float(time - base) >= 0.5f * float(S) ? base + S : base;
  }
  // A blending entry with plays left wraps here and counts down to 1, after which it no longer
  // loops and ends in the branch below. A normal entry does all its counting there.
  const bool loops = blend ? ((entry->flags & BANIMQUEUE_LOOP) || entry->playCount > 1)
                           : (entry->flags & BANIMQUEUE_LOOP) != 0;
  if (loops) {
    // The + 1 keeps the length at 1 when start and end are equal, so the modulo never divides by
    // zero for such a clip.
    const int64_t length = int64_t(clip->endTime) - clip->startTime + 1;
    if (time > clip->endTime) {
      // For a clip from 0 to 1000 the length is 1001. A time of 1100 overshoots by 100 and goes on
      // at 100; a time of 2101 overshoots by 1101, which also reduces to 100, so a long step still
      // makes just one wrap.
      const int64_t overshoot = (time - clip->endTime) % length;
      if (picksMember(entry)) {
        // The old clip's events up to its end have to go out before the switch. Afterwards prev
        // moves to the new clip's start, because the old time means nothing in the new clip's
        // range.
        raiseEvents(instance, clip, prev, clip->endTime, direction, first);
        pickMember(entry);
        clip = entry->segment;
        prev = clip->startTime;
      }
      time = clip->startTime + overshoot;
      collect(BQUEUECALLBACK_WRAPPED, instance, entry);
      if (const Motion m(instance, clip); m) m.wrap(instance, clip->endTime, clip->startTime);
      if (blend && entry->playCount >= 2) --entry->playCount;
    } else if (time < clip->startTime) {
      const int64_t overshoot = (clip->startTime - time) % length;
      pickMember(entry);
      clip = entry->segment;
      time = clip->endTime - overshoot;
      collect(BQUEUECALLBACK_WRAPPED, instance, entry);
      if (const Motion m(instance, clip); m) m.wrap(instance, clip->startTime, clip->endTime);
      if (blend && entry->playCount >= 2) --entry->playCount;
    }
    raiseEvents(instance, clip, prev, static_cast<int>(time), direction, first);
  } else if (time > clip->endTime || time < clip->startTime) {
    const bool forward = time > clip->endTime;
    const int edge = forward ? clip->endTime : clip->startTime;
    raiseEvents(instance, clip, prev, edge, forward ? 1 : -1, first);
    // A count of 3 wraps at the first two ends and finishes at the third. Counts of 1, 0 or less
    // all play once, since the decrement leaves nothing above 0.
    if (--entry->playCount > 0) {
      const int64_t length = int64_t(clip->endTime) - clip->startTime + 1;
      const int64_t overshoot = (forward ? time - clip->endTime : clip->startTime - time) % length;
      pickMember(entry);
      clip = entry->segment;
      time = forward ? clip->startTime + overshoot : clip->endTime - overshoot;
      collect(BQUEUECALLBACK_WRAPPED, instance, entry);
      if (const Motion m(instance, clip); m)
        m.wrap(instance, forward ? clip->endTime : clip->startTime, forward ? clip->startTime : clip->endTime);
    } else {
      // The entry ends; what is left of the step goes to the next one.
      const int64_t span = forward ? time - prev : prev - time;  // 0 only for an entry queued past its clip
      if (span > 0) *remaining -= step * float(forward ? int64_t(clip->endTime) - prev : int64_t(prev) - clip->startTime) / float(span);
      collect(BQUEUECALLBACK_FINISHED, instance, entry);
      entry->inUse = 0;
      entry->time = edge;
      // When the ring has more than one slot, previousSlot now differs from currentSlot, which is
      // how bUpdateNodesLite notices that a new entry starts.
      instance->previousSlot = instance->currentSlot;
      instance->currentSlot = static_cast<uint8_t>((instance->currentSlot + 1) % instance->queueSize);
      // Returning 0 lets the caller run the next entry with what remains. If none is queued, the
      // instance rests on the edge: the freed entry still gets its final time and is posed once
      // more.
      if (instance->queue[instance->currentSlot].inUse) return 0;
      time = edge;
    }
  } else {
    raiseEvents(instance, clip, prev, static_cast<int>(time), direction, first);
  }
  // A wrap into a shorter member may leave it past that clip's end; the next step wraps it again.
  entry->time = static_cast<int>(std::clamp<int64_t>(time, INT32_MIN, INT32_MAX));
  if (const Motion m(instance, clip); m) m.step(instance, entry->time);
  return 1;
}

// The slots are 0 position, 1 scale and 2 orientation, the same layout that
// baSetAnimBlendTargetValue writes and reads.
void savePose(_TBActorNodeInstance* n) {
  std::memcpy(n->previousPose[0], n->position, sizeof(float[4]));
  std::memcpy(n->previousPose[1], n->scale, sizeof(float[4]));
  std::memcpy(n->previousPose[2], n->orientation, sizeof(float[4]));
}

}  // namespace

int baQueueAnim(_TBActorInstance* instance, unsigned char mode, _TBActorAnimSegment* segment, int rate, int startTime,
                float blendRate, unsigned int flags, TBQueueCallback callback, void* context, int playCount) {
  if ((mode != BANIMMODE_NORMAL && mode != BANIMMODE_BLEND) || !instance || !instance->queue || !segment) return 0;
  for (int i = 0; i < instance->queueSize; ++i) {
    // Searches in play order from the current slot. In a ring of 4 with current slot 3, and slots
    // 3 and 0 taken, the clip goes to slot 1.
    _TBQueuedAnim* e = &instance->queue[(instance->currentSlot + i) % instance->queueSize];
    if (e->inUse) continue;
    e->inUse = 1;
    e->mode = mode;
    e->segment = segment;
    e->time = startTime == -1 ? segment->startTime : startTime;
    e->rate = rate;
    // FIRST is added whatever the caller passed. The entry's first update uses it to take a fresh
    // motion reference and to let the start frame's events count, then clears it.
    e->flags = static_cast<uint16_t>((flags & 0xFFFFu) | BANIMQUEUE_FIRST);
    e->callback = callback;
    e->context = context;
    e->playCount = playCount;
    if (mode == BANIMMODE_BLEND) {
      e->blendWeight = 0.0f;
      e->blendRate = blendRate;
    }
    return 1;
  }
  return 0;
}

int baQueueAnimNormal(_TBActorInstance* instance, _TBActorAnimSegment* segment, int rate, int startTime,
                      unsigned int flags, TBQueueCallback callback, void* context, int playCount) {
  return baQueueAnim(instance, BANIMMODE_NORMAL, segment, rate, startTime, 0.0f, flags, callback, context, playCount);
}

void baFlushAnimQueue(_TBActorInstance* instance, int keep) {
  if (!instance) return;
  // Done before the queue test, so the poses are saved for an instance without a queue too, and
  // also when keep leaves every entry in place.
  for (int i = 0; i < instance->nodeCount; ++i) savePose(&instance->nodes[i]);
  if (!instance->queue) return;
  if (keep < 0) keep = 0;
  for (int i = keep; i < instance->queueSize; ++i) {
    _TBQueuedAnim* e = &instance->queue[(instance->currentSlot + i) % instance->queueSize];
    if (e->inUse && e->callback && (e->mode == BANIMMODE_NORMAL || e->mode == BANIMMODE_BLEND))
      e->callback(BQUEUECALLBACK_FLUSHED, instance, e->segment, e->context);
    // Freed only after the callback, so a clip queued from inside the callback cannot land in this
    // very slot.
    e->inUse = 0;
  }
  if (keep == 0) {
    // The ring has at most 255 slots, so 0xFF equals no slot number, and the next entry to play is
    // sure to be reported as started.
    instance->previousSlot = 0xFF;
    instance->currentSlot = 0;
  }
}

void baSetAnimSpeed(_TBActorInstance* instance, int rate, float blendRate, float blendWeight, unsigned int which) {
  if (!instance || !instance->queue || instance->currentSlot >= instance->queueSize) return;
  _TBQueuedAnim* e = &instance->queue[instance->currentSlot];
  if (!e->inUse) return;
  // The blend bits apply only while the entry is blending. With which at 0x5, a blending entry
  // changes rate and weight, a normal one only its rate.
  if (e->mode == BANIMMODE_BLEND) {
    if (which & 0x2) e->blendRate = blendRate;
    if (which & 0x4) e->blendWeight = blendWeight;
  }
  if ((e->mode == BANIMMODE_NORMAL || e->mode == BANIMMODE_BLEND) && (which & 0x1)) e->rate = rate;
}

int bUpdateNormalNodeAnimState(_TBActorInstance* instance, float* remaining, float step, int first,
                               _TBQueuedAnim* entry) {
  if (first) {
    // The node may still hold another clip's pose. Sampling the start time first keeps the jump
    // between the two clips out of the root motion.
    if (const Motion m(instance, entry->segment); m) m.sample(entry->time);
  }
  return advance(instance, remaining, step, first != 0, entry, false);
}

int bUpdateBlendStateNodeAnimState(_TBActorInstance* instance, float* remaining, float step, int first,
                                   _TBQueuedAnim* entry) {
  if (first) {
    if (const Motion m(instance, entry->segment); m) m.sample(entry->time);
  }
  const float old = entry->blendWeight;
  const float share = *remaining > 0.0f ? *remaining : 0.0f;
  const float weight = old + entry->blendRate * share;
  if (weight > 1.0f || weight < 0.0f) {
    // The blend is over within this step: the entry plays on normally with what the blend left.
    *remaining -= weight > 1.0f ? step * (1.0f - old) / (weight - old) : step * old / (old - weight);
    // The slot does not change, so the caller's next pass picks up the same entry and plays it as
    // a normal one. A weight that falls below 0 ends the blend in the same way; exactly 0 or 1
    // still counts as blending.
    entry->mode = BANIMMODE_NORMAL;
    return 0;
  }
  entry->blendWeight = weight;
  return advance(instance, remaining, step, first != 0, entry, true);
}

void bUpdateNodesLite(_TBActorInstance* instance, float step, int* count) {
  if ((instance->flags & BACTORINST_ROOTMOTION) && instance->motionNode) {
    // Root motion covers one update, so it restarts from no translation and the identity rotation.
    // The same four numbers serve for both.
    const float none[4] = {0, 0, 0, 1};
    std::memcpy(instance->rootTranslation, none, sizeof none);
    std::memcpy(instance->rootRotation, none, sizeof none);
  }
  if (!instance->queue || instance->queueSize == 0) return;
  float remaining = step;
  _TBQueuedAnim* entry = nullptr;
  // Each pass ends an entry or turns a blend into normal play, so a few passes per slot suffice.
  for (int pass = 0; pass < 3 * instance->queueSize + 2; ++pass) {
    _TBQueuedAnim* e = &instance->queue[instance->currentSlot % instance->queueSize];
    if (!e->inUse) break;
    ++*count;
    const bool first = (e->flags & BANIMQUEUE_FIRST) != 0;
    e->flags &= static_cast<uint16_t>(~BANIMQUEUE_FIRST);
    // Collected before the entry advances, so that its start is delivered ahead of any wrap or
    // finish from the same update.
    if (instance->currentSlot != instance->previousSlot) {
      collect(BQUEUECALLBACK_STARTED, instance, e);
      instance->previousSlot = instance->currentSlot;
    }
    entry = e;
    int done;
    if (e->mode == BANIMMODE_NORMAL) done = bUpdateNormalNodeAnimState(instance, &remaining, step, first, e);
    else if (e->mode == BANIMMODE_BLEND) done = bUpdateBlendStateNodeAnimState(instance, &remaining, step, first, e);
    else break;
    if (done) break;
  }
  // An empty queue leaves entry null and the last pose untouched. The time has already advanced
  // when an unseen instance skips posing, so clips, events and root motion keep running.
  if (entry && (instance->visibility || !(instance->flags & BACTORINST_NOPOSEOUTSIDE))) {
    if (entry->mode == BANIMMODE_BLEND)
      baSetAnimBlendTargetValue(instance, entry->segment->actor, static_cast<unsigned int>(entry->time),
                                entry->blendWeight);
    else
      baSetActorInstanceFrame(instance, entry->segment->actor, static_cast<unsigned int>(entry->time));
    for (int i = 0; i < instance->nodeCount; ++i) {
      _TBActorNodeInstance* n = &instance->nodes[i];
      if (n->callback) n->callback(instance, n, n->callbackData);
    }
  }
  if ((instance->flags & BACTORINST_ROOTMOTION) && instance->motionNode) {
    float moved[4];
    // Turns the motion from the instance's own axes into its parent's, then scales it: with no
    // rotation and a scale of 2, a move of 3 becomes 6. This relies on the rotation matrix that
    // baUpdateNodes refreshes first.
    bmVanillaMatMultiply33Vector2(moved, instance->rotationMatrix, instance->rootTranslation);
    for (int c = 0; c < 3; ++c) instance->rootTranslation[c] = moved[c] * instance->scale[c];
  }
}

int baUpdateNodes(_TBActorInstance* instance, float step, float* rootTranslation, float* rootRotation) {
  if (!instance) return 0;
  bmVanillaQuatToMatrix(instance->rotationMatrix, instance->orientation);
  // This update's records start here: a callback may update another instance while the records of the
  // update that called it are still being delivered.
  const int first = actorCallbackQueueSize;
  // Has to be set before the update, because both Motion and bUpdateNodesLite read the flag.
  if (rootTranslation) instance->flags |= BACTORINST_ROOTMOTION;
  else instance->flags &= static_cast<uint16_t>(~BACTORINST_ROOTMOTION);
  // Stays 0 for an instance driven by an animation tree.
  int count = 0;
  if (instance->flags & BACTORINST_ANIMTREE) bUpdateAnimTree(instance, step);
  else bUpdateNodesLite(instance, step, &count);
  if (rootRotation) {
    std::memcpy(rootRotation, instance->rootRotation, sizeof(float[4]));
    if (instance->motionNode) {
      float inv[4];
      // Changes the translation in place by the inverse of the motion node's orientation, so it
      // must come before the copy to the caller below.
      conjugate(inv, instance->motionNode->orientation);
      bmVanillaQuatRotateVector(inv, instance->rootTranslation);
    }
  }
  if (rootTranslation) std::memcpy(rootTranslation, instance->rootTranslation, sizeof(float[4]));
  instance->lastTimeStep = step;
  // Callbacks may queue or flush; they run once all posing is done.
  const int collected = actorCallbackQueueSize;
  // A nested update appends from collected onwards and restores that size. With records 0 to 2
  // here, it uses 3 and up, and the loop then goes on undisturbed.
  for (int i = first; i < collected; ++i) {
    const _TBActorCallbackRecord r = actorCallbackQueue[i];
    // A non-zero result drops the rest of this update's records, those of other entries included.
    if (r.callback(r.reason, r.instance, r.segment, r.context)) break;
  }
  actorCallbackQueueSize = first;
  return count;
}
