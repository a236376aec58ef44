/*
 * Plays clips on an actor instance through a ring of queue entries reached by feActorHooks.
 * Requests by name, by type or for the default end in PlayAnimSegment, which works out start
 * frame, rate and blend and queues the clip with a callback. When that callback reports reason 0
 * and no clip other than the default is playing, the default is started again. Requests made
 * before the clips exist wait in pending if FACTOR_PENDING_PLAYS is set. Unloading the clips turns
 * the running queue into the same list, and AnimationResourceLoaded replays it before it falls
 * back to the default or the rest pose.
 */
#include "framework/CFAnimatingActorResource.h"

#include <climits>

#include "framework/CFAnimationResource.h"
#include "framework/CFModeStack.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

namespace {

constexpr unsigned short kNewTag = 0x100D;
constexpr unsigned short kMallocTag = 0x200D;
// Queue-entry flags.
constexpr uint16_t kQueueLoop = 0x1, kQueueRandomMember = 0x10, kQueueNoRepeat = 0x20;

// A null segment gives an all-zero info.
TFAnimSegmentInfo infoOf(const _TBActorAnimSegment* s) {
  TFAnimSegmentInfo i{};
  if (s) feActorHooks.segmentInfo(s, &i);
  return i;
}

// A clip's frame duration as a divisor: a stored one of 0 or less plays at the authored rate.
double frameDuration(const TFAnimSegmentInfo& i) { return i.frameDuration > 0 ? double(i.frameDuration) : 1024.0; }

// Turns a frame into a fraction of the clip: with start 10 and end 30, frame 15 gives 0.25. A clip
// whose start equals its end gives 0, which avoids a division by zero.
float frameToDelta(const TFAnimSegmentInfo& i, int frame) {
  return i.end != i.start ? float(double(frame - i.start) / double(i.end - i.start)) : 0.0f;
}

// The inverse of frameToDelta, cut to a whole frame: 0.25 of a clip from 10 to 30 is 10 + 5 = 15.
int deltaToFrame(const TFAnimSegmentInfo& i, float position) {
  return i.start + int(double(position) * double(i.end - i.start));
}

// Converting a NaN or an out-of-range double to int is undefined in C++, so NaN becomes 0 and
// large values stop at the int limits.
int clampToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}

}  // namespace

CFAnimatingActorResource::CFAnimatingActorResource(unsigned int packageCrc, unsigned int nameCrc, int queueLen, int f)
    : CFBaseAnimActorResource(packageCrc, nameCrc, queueLen, f) {
  fConstructAnimating();
}

CFAnimatingActorResource::CFAnimatingActorResource(unsigned int packageCrc, const char* name, int queueLen, int f)
    : CFBaseAnimActorResource(packageCrc, name ? bkStringLwrCRC(name, 0) : 0u, queueLen, f) {
  fConstructAnimating();
}

void CFAnimatingActorResource::fConstructAnimating() {
  restPosition = 0.0f;
  restSegment = 0;
  pending = nullptr;
  pendingCount = 0;
  animCallback = nullptr;
  animCallbackData = nullptr;
  defaultAnim = 0;
  // pending stays null without FACTOR_PENDING_PLAYS or with an empty queue, so code that uses the
  // list has to test the pointer.
  if ((actorFlags & FACTOR_PENDING_PLAYS) && queueLength > 0)
    pending = static_cast<TFPendingAnim*>(
        bkHeapCalloc(unsigned(sizeof(TFPendingAnim)) * unsigned(queueLength), 0, __FILE__, __LINE__, kMallocTag));
}

CFAnimatingActorResource::~CFAnimatingActorResource() {
  bkHeapFree(pending);
  pending = nullptr;
}

bool CFAnimatingActorResource::fHasAnimData() const { return instance && fAnimActor(); }

// Stores a request for AnimationResourceLoaded to replay. A request without FANIM_QUEUE replaces
// what was waiting, as a direct play flushes the queue. With a queueLength of 2, play A, queue B,
// queue C keeps A and B and refuses C; a plain play of D then leaves D alone.
int CFAnimatingActorResource::fRecordPending(unsigned int animCrc, int typeIndex, EFAnimLoopStyle loop,
                                             unsigned int flagsIn, float speed, float start) {
  if (!(flagsIn & FANIM_QUEUE)) pendingCount = 0;
  if (!pending || pendingCount >= queueLength) {
    bkPrintf("CFAnimatingActorResource: ERROR - more than %d pending animations: request refused\n",
             int(queueLength));
    return 0;
  }
  pending[pendingCount++] = {animCrc, static_cast<int16_t>(typeIndex), loop, flagsIn, speed, start};
  return 1;
}

int CFAnimatingActorResource::PlayAnim(unsigned int animCrc, EFAnimLoopStyle loop, unsigned int flagsIn, float blend,
                                       float speed, float start, _TFAnimCallbackOverideData* override) {
  if (fHasAnimData()) {
    _TBActorAnimSegment* s = fFindAnimSegment(animationResource, animCrc);
    return s ? PlayAnimSegment(s, loop, flagsIn, blend, speed, start, override) : 0;
  }
  if (!(actorFlags & FACTOR_PENDING_PLAYS)) return 0;
  // A type index of -1 marks a request that names no particular member. The blend and the override
  // are not recorded, and the replay passes a blend of 0.
  return fRecordPending(animCrc, -1, loop, flagsIn, speed, start);
}

int CFAnimatingActorResource::PlayAnimOfType(unsigned int animCrc, EFAnimLoopStyle loop, EFAnimIgnore ignore,
                                             unsigned int flagsIn, int typeIndex, float blend, float speed,
                                             float start, _TFAnimCallbackOverideData* override) {
  if (!fHasAnimData()) {
    if (!(actorFlags & FACTOR_PENDING_PLAYS)) return 0;
    return fRecordPending(animCrc, typeIndex, loop, flagsIn, speed, 0.0f);
  }
  // With an ignore mode set, a request that the current entry already satisfies returns 1 and
  // leaves the queue untouched. FANIMIGNORE_SAME_TYPE accepts whichever member of the group is
  // playing; the other modes also need the same type index.
  if (ignore != FANIMIGNORE_NONE && feActorHooks.queueLength(instance) > 0) {
    TFAnimQueueEntry e{};
    feActorHooks.queueEntry(instance, feActorHooks.queueCurrent(instance), &e);
    if (e.active && e.segment) {
      const TFAnimSegmentInfo i = infoOf(e.segment);
      if (i.typeCrc == animCrc && (ignore == FANIMIGNORE_SAME_TYPE || int(i.typeIndex) == typeIndex)) return 1;
    }
  }
  _TBActorAnimSegment* s = fFindAnimSegmentOfType(animationResource, animCrc, typeIndex);
  if (!s) return 0;
  return PlayAnimSegment(s, loop, flagsIn, blend, speed, start, override) ? 1 : 0;
}

int CFAnimatingActorResource::PlayAnimSegment(_TBActorAnimSegment* segment, EFAnimLoopStyle loop,
                                              unsigned int flagsIn, float blend, float speed, float start,
                                              _TFAnimCallbackOverideData* override) {
  if (!instance || !segment) return 0;
  const TFAnimSegmentInfo info = infoOf(segment);
  // Remembers the end of this clip as the rest pose, which fPoseAtRest can apply after a reload
  // when nothing else is started.
  restSegment = info.nameCrc;
  restPosition = 1.0f;
  unsigned int queueFlags = 0;
  if (loop == FANIMLOOP_LOOP) queueFlags = kQueueLoop;
  else if (loop == FANIMLOOP_LOOP_RANDOM) queueFlags = kQueueLoop | kQueueRandomMember;
  if (flagsIn & FANIM_NO_REPEAT) queueFlags |= kQueueNoRepeat;
  // The blend grows with the current level, and a result above 1 turns into no blend. A blend of
  // 0.5 stays 0.5 at level 0, becomes 1.0 at level 1, and at level 2 reaches 1.5 and so drops to
  // 0. Mode 2 needs a blend above 0 and FACTOR_FIRST_PREP clear.
  float b = blend * float(currentLevel + 1);
  if (b > 1.0f) b = 0.0f;
  const unsigned char mode = (!(actorFlags & FACTOR_FIRST_PREP) && b > 0.0f) ? 2 : 1;
  const int length = feActorHooks.queueLength(instance);
  int startFrame = -1;
  // FANIM_SYNC goes before an explicit start, and that goes before the end frame used for negative
  // speeds; if none applies, -1 is passed on. The current entry must be read here, ahead of the
  // FlushAnims call below.
  if (flagsIn & FANIM_SYNC) {
    float p = 0.0f;
    if (length > 0) {
      TFAnimQueueEntry e{};
      feActorHooks.queueEntry(instance, feActorHooks.queueCurrent(instance), &e);
      if (e.active && e.segment) p = frameToDelta(infoOf(e.segment), e.frame);
    }
    // Starts at the same fraction as the current clip, moved on by one update. For a clip from 0
    // to 30720 with frame duration 1024, a fraction of 0.5 and a deltaT60ths of 1 give 15360 +
    // 1024 = 16384.
    startFrame = info.start + clampToInt(double(p) * double(info.end - info.start)) +
                 clampToInt(1024.0 * 1024.0 * double(CFSystem::deltaT60ths) / frameDuration(info));
  } else if (start > 0.0f) {
    startFrame = info.start + clampToInt(double(start) * double(info.end - info.start));
  } else if (speed < 0.0f) {
    startFrame = info.end;
  }
  if (!(flagsIn & FANIM_QUEUE)) {
    FlushAnims();
  } else {
    // A queued clip has to get its turn, so the loop flag is taken off the active entries ahead of
    // it. The walk starts at the current slot, wraps round the ring and ends at the first inactive
    // entry.
    const int current = feActorHooks.queueCurrent(instance);
    for (int k = 0; k < length; ++k) {
      const int slot = (current + k) % length;
      TFAnimQueueEntry e{};
      feActorHooks.queueEntry(instance, slot, &e);
      if (!e.active) break;
      e.flags &= static_cast<uint16_t>(~kQueueLoop);
      feActorHooks.setQueueEntry(instance, slot, &e);
    }
  }
  frameCounter = 99;
  actorFlags |= FACTOR_ANIMATED;
  // The rate is inverse to the frame duration: speed 1 gives 1024 at a duration of 1024 and 2048
  // at a duration of 512. AnimationResourceUnloaded reverses this formula, so the two must change
  // together.
  const int rate = clampToInt(1048576.0 * double(speed) / frameDuration(info));
  // The override pointer comes back as the callback's data, so the struct must outlive the queued
  // clip.
  if (override)
    return feActorHooks.queueAnim(instance, mode, segment, rate, startFrame, b, queueFlags, OverriddenAnimCallback,
                                  override, 1);
  return feActorHooks.queueAnim(instance, mode, segment, rate, startFrame, b, queueFlags, AnimCallback, this, 1);
}

int CFAnimatingActorResource::PlayDefaultAnim(float blend, unsigned int flagsIn) {
  if (!instance || !animationResource || !defaultAnim) return 0;
  if (actorFlags & FACTOR_DEFAULT_OF_TYPE)
    return PlayAnimOfType(defaultAnim, FANIMLOOP_LOOP_RANDOM, FANIMIGNORE_NONE, flagsIn, -1, blend, 1.0f, 0.0f,
                          nullptr);
  return PlayAnim(defaultAnim, FANIMLOOP_LOOP, flagsIn, blend, 1.0f, 0.0f, nullptr);
}

int CFAnimatingActorResource::SetDefaultAnim(unsigned int animCrc, int playNow, int ofType) {
  // Must be worked out before defaultAnim is overwritten, since it asks about the old default.
  const bool oldPlaying = defaultAnim && IsAnimPlaying(defaultAnim);
  if (ofType & 1) actorFlags |= FACTOR_DEFAULT_OF_TYPE;
  else actorFlags &= ~FACTOR_DEFAULT_OF_TYPE;
  defaultAnim = animCrc;
  if (animCrc && playNow && fAnimActor()) return PlayDefaultAnim(0.12f, 0);
  // Clearing the default stops playback if the old default was the clip playing; another clip is
  // left to run on.
  if (!animCrc && playNow && oldPlaying) FlushAnims();
  return 0;
}

// Does nothing until both instance and clips exist. The rest clip and position are kept, so a
// frame set early is applied by AnimationResourceLoaded if no clip starts there.
void CFAnimatingActorResource::fPoseAtRest() {
  if (!restSegment || !fHasAnimData()) return;
  if (_TBActorAnimSegment* s = fFindAnimSegmentOfType(animationResource, restSegment, -1))
    feActorHooks.setAnimSegmentFrame(instance, s, restPosition);
}

void CFAnimatingActorResource::SetAnimFrame(unsigned int animCrc, float position) {
  restSegment = animCrc;
  restPosition = position;
  fPoseAtRest();
}

float CFAnimatingActorResource::GetAnimProgress() {
  if (!instance || feActorHooks.queueLength(instance) <= 0) return 0.0f;
  TFAnimQueueEntry e{};
  feActorHooks.queueEntry(instance, feActorHooks.queueCurrent(instance), &e);
  if (!e.active || !e.segment) return 0.0f;
  return frameToDelta(infoOf(e.segment), e.frame);
}

void CFAnimatingActorResource::FlushAnims() {
  // Without an instance there is no queue to flush, and the waiting requests are dropped instead.
  if (instance) feActorHooks.flushAnimQueue(instance, 0);
  else pendingCount = 0;
  actorFlags &= ~FACTOR_ANIMATED;
}

// Reports a clip other than the default: an entry that matches defaultAnim by name or by type
// counts as not playing. fCallbackFinished relies on this to decide when the default may take
// over.
int CFAnimatingActorResource::IsAnimPlaying() {
  if (!instance || feActorHooks.queueLength(instance) <= 0) return 0;
  TFAnimQueueEntry e{};
  feActorHooks.queueEntry(instance, feActorHooks.queueCurrent(instance), &e);
  if (!e.active || !e.segment) return 0;
  const TFAnimSegmentInfo i = infoOf(e.segment);
  return (i.typeCrc != defaultAnim && i.nameCrc != defaultAnim) ? 1 : 0;
}

int CFAnimatingActorResource::IsAnimPlaying(unsigned int animCrc) {
  if (!instance || feActorHooks.queueLength(instance) <= 0) return 0;
  TFAnimQueueEntry e{};
  feActorHooks.queueEntry(instance, feActorHooks.queueCurrent(instance), &e);
  if (!e.active || !e.segment) return 0;
  const TFAnimSegmentInfo i = infoOf(e.segment);
  return (i.typeCrc == animCrc || i.nameCrc == animCrc) ? 1 : 0;
}

// Acts on reason 0 alone and returns 0 for other reasons. FACTOR_ANIMATED is cleared first, so it
// stays clear if there is no default to start.
int CFAnimatingActorResource::fCallbackFinished(EBQueueCallbackReason reason, _TBActorAnimSegment*) {
  if (reason != EBQueueCallbackReason(0)) return 0;
  if (!IsAnimPlaying()) {
    actorFlags &= ~FACTOR_ANIMATED;
    PlayDefaultAnim(0.12f, 0);
  }
  return 1;
}

// The user callback sees every reason and runs first, so the check in fCallbackFinished is made
// after whatever the callback did.
int CFAnimatingActorResource::AnimCallback(EBQueueCallbackReason reason, _TBActorInstance*,
                                           _TBActorAnimSegment* segment, void* data) {
  auto* self = static_cast<CFAnimatingActorResource*>(data);
  if (self->animCallback) self->animCallback(reason, self, segment, self->animCallbackData);
  return self->fCallbackFinished(reason, segment);
}

int CFAnimatingActorResource::OverriddenAnimCallback(EBQueueCallbackReason reason, _TBActorInstance* instance,
                                                     _TBActorAnimSegment* segment, void* data) {
  auto* o = static_cast<_TFAnimCallbackOverideData*>(data);
  if (o->callback) o->callback(reason, o->owner, segment, o->data);
  // The override adds to the normal handling: the owner's own callback and the return to the
  // default still follow. owner is cast to CFAnimatingActorResource there, so it must be set to
  // one.
  return AnimCallback(reason, instance, segment, o->owner);
}

int CFAnimatingActorResource::AnimationResourceLoaded() {
  if (!CFBaseAnimActorResource::AnimationResourceLoaded()) return 0;
  if ((actorFlags & FACTOR_PENDING_PLAYS) && pending && pendingCount > 0) {
    // The first replayed request must flush the queue, while the later ones line up behind it.
    // Entries saved on unload all carry FANIM_QUEUE, so it is removed from the first here.
    pending[0].flags &= ~FANIM_QUEUE;
    // Replaying may record nothing more: the clips are here.
    const int count = pendingCount;
    for (int k = 0; k < count; ++k) {
      const TFPendingAnim p = pending[k];
      PlayAnimOfType(p.animCrc, p.loop, FANIMIGNORE_NONE, p.flags, p.typeIndex, 0.0f, p.speed, p.start, nullptr);
    }
    pendingCount = 0;
  }
  // PlayAnimSegment sets FACTOR_ANIMATED, so a clear flag means the replay started nothing. The
  // same test after the default decides whether the rest pose is needed.
  if (!(actorFlags & FACTOR_ANIMATED)) {
    PlayDefaultAnim(0.0f, 0);
    if (!(actorFlags & FACTOR_ANIMATED)) fPoseAtRest();
  }
  actorFlags &= ~(FACTOR_NODES_PREPARED | FACTOR_PLACED);
  actorFlags |= FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE;
  return 1;
}

// First saves the queue as pending requests, then switches off entries that use the departing
// clips. The base comes last because both steps read clip info through the segments.
void CFAnimatingActorResource::AnimationResourceUnloaded() {
  const int length = instance ? feActorHooks.queueLength(instance) : 0;
  // IsAnimPlaying is false when just the default is running, so that is not saved; loading starts
  // it again by itself.
  if (length > 0 && IsAnimPlaying() && (actorFlags & FACTOR_PENDING_PLAYS) && pending) {
    pendingCount = 0;
    const int current = feActorHooks.queueCurrent(instance);
    // Goes round the ring from the current slot, so the requests are stored in playing order even
    // when the queue wraps. With length 4 and current slot 2 the order is 2, 3, 0, 1.
    for (int k = 0; k < length && pendingCount < queueLength; ++k) {
      TFAnimQueueEntry e{};
      feActorHooks.queueEntry(instance, (current + k) % length, &e);
      if (!e.active || !e.segment) continue;
      const TFAnimSegmentInfo i = infoOf(e.segment);
      const EFAnimLoopStyle loop = (e.flags & kQueueRandomMember) ? FANIMLOOP_LOOP_RANDOM
                                   : (e.flags & kQueueLoop)       ? FANIMLOOP_LOOP
                                                                  : FANIMLOOP_ONCE;
      // Turns the stored rate back into a speed: a rate of 2048 at frame duration 1024 gives 2.0.
      // The position is saved as a fraction, so it still fits if the reloaded clip has other frame
      // numbers.
      pending[pendingCount++] = {i.typeCrc, static_cast<int16_t>(i.typeIndex), loop, FANIM_QUEUE,
                                 float(double(e.speed) * frameDuration(i) / 1048576.0), frameToDelta(i, e.frame)};
    }
  }
  actorFlags &= ~FACTOR_ANIMATED;
  if (instance) {
    // The entries still name clips of the going data, which is freed with its package: they must not run on.
    _TBActor* own = feActorHooks.instanceActor(instance);
    for (int k = 0; k < length; ++k) {
      TFAnimQueueEntry e{};
      feActorHooks.queueEntry(instance, k, &e);
      // Clips that belong to the instance's own actor do not go with the animation data, so their
      // entries are left active.
      if (e.active && e.segment && infoOf(e.segment).actor != own) {
        e.active = 0;
        feActorHooks.setQueueEntry(instance, k, &e);
      }
    }
  }
  CFBaseAnimActorResource::AnimationResourceUnloaded();
}

void CFAnimatingActorResource::AdditionalAnimsUnloaded(CFAnimationResource* resource) {
  if (!instance || !resource) return;
  _TBActor* going = resource->animActor ? resource->animActor : resource->unloadingActor;
  if (!going) return;
  const int length = feActorHooks.queueLength(instance);
  for (int k = 0; k < length; ++k) {
    TFAnimQueueEntry e{};
    feActorHooks.queueEntry(instance, k, &e);
    if (!e.active || !e.segment || infoOf(e.segment).actor != going) continue;
    e.active = 0;
    feActorHooks.setQueueEntry(instance, k, &e);
    // Moves the current slot off a removed entry. If the next one is going as well, the loop
    // reaches it and moves on again: with length 4, current slot 1 and entries 1 and 2 going, the
    // current slot ends at 3.
    if (k == feActorHooks.queueCurrent(instance)) feActorHooks.setQueueCurrent(instance, (k + 1) % length);
  }
}

void CFAnimatingActorResource::CopyStateFrom(CFActorResource* source, int byName) {
  CFActorResource::CopyStateFrom(source, byName);
  // Queue state can be copied from a source that is no tree, carries FACTOR_ANIM_DATA and has an
  // equal queueLength. The flag check has to come before the cast to CFBaseAnimActorResource, and
  // the equal length keeps the pending copy within both arrays.
  if (!source || (source->actorFlags & FACTOR_ANIM_TREE) || !(source->actorFlags & FACTOR_ANIM_DATA) ||
      source->queueLength != queueLength)
    return;
  CFAnimatingActorResource* from = static_cast<CFBaseAnimActorResource*>(source)->fAsAnimating();
  if (from && pending && from->pending) {
    for (int k = 0; k < queueLength; ++k) pending[k] = from->pending[k];
    pendingCount = from->pendingCount;
  }
  if (instance && source->instance) {
    const int length = feActorHooks.queueLength(instance);
    const int sourceLength = feActorHooks.queueLength(source->instance);
    for (int k = 0; k < length; ++k) {
      TFAnimQueueEntry s{}, d{};
      if (k < sourceLength) feActorHooks.queueEntry(source->instance, k, &s);
      // Starts from this instance's own entry, so the fields that are not copied keep their
      // values.
      feActorHooks.queueEntry(instance, k, &d);
      // The source's segment points into the source's clip data, so the clip is looked up by name
      // in this resource's own data. If there is none, the entry is made inactive.
      _TBActorAnimSegment* found = s.segment ? fFindAnimSegment(animationResource, infoOf(s.segment).nameCrc) : nullptr;
      if (found) {
        d.active = s.active;
        d.flags = s.flags;
        d.mode = s.mode;
        d.blend[0] = s.blend[0];
        d.blend[1] = s.blend[1];
        d.speed = s.speed;
        d.segment = found;
        // The frame is carried over as a fraction, since clips of the same name may have different
        // ranges. Frame 25 of 0 to 100 becomes frame 210 in a clip from 200 to 240.
        d.frame = deltaToFrame(infoOf(found), frameToDelta(infoOf(s.segment), s.frame));
      } else {
        d.active = 0;
      }
      feActorHooks.setQueueEntry(instance, k, &d);
    }
    actorFlags = (actorFlags & ~FACTOR_ANIMATED) | (source->actorFlags & FACTOR_ANIMATED);
  } else {
    actorFlags &= ~FACTOR_ANIMATED;
  }
  actorFlags = (actorFlags & ~FACTOR_PREP_NODES_ALWAYS) | (source->actorFlags & FACTOR_PREP_NODES_ALWAYS);
}

// The replica gets an equal queueLength, without which CopyStateFrom would skip the queue. The
// default is set with playNow 0, so setting it starts nothing ahead of the state copy.
CFResourceClient* CFAnimatingActorResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  if (!target) target = bkNew(kNewTag) CFAnimatingActorResource(0, 0u, queueLength, static_cast<int>(actorFlags));
  if (!target) return nullptr;
  CFBaseAnimActorResource::ReplicateResourceClient(target, mode);
  auto* t = static_cast<CFAnimatingActorResource*>(target);
  t->SetDefaultAnim(defaultAnim, 0, 1);
  t->CopyStateFrom(this, 1);
  return t;
}

void CFAnimatingActorResource::SetMeshWithAnimation(unsigned int meshCrc, unsigned int animCrc,
                                                    unsigned int defaultAnimCrc, int level, int reload) {
  CFMode* current = feModeStack ? feModeStack->CurrentMode() : nullptr;
  CFResourceClient* found = nullptr;
  if (feResourceHandler)
    for (CFResourceClient* c = feResourceHandler->ring.next; c != &feResourceHandler->ring; c = c->next)
      // Only an actor's client can hand out clips.
      if ((c->flags & FRESCLIENT_KERNELRESOURCE) && c->type == FRESCLIENT_ACTOR && c->ownerMode == current &&
          c->packageCRC == packageCRC && c->nameCRC == animCrc && (c->flags & FRESCLIENT_SHAREABLE)) {
        found = c;
        break;
      }
  if (found) {
    // The order matters: the running clips are saved while the old data is still attached, and the
    // new default is set before AnimationResourceLoaded, which may start it. If no client was
    // found, the animation stays as it is and just the mesh changes.
    AnimationResourceUnloaded();
    fDetachAnimationResource();
    fAttachAnimationResource(found);
    SetDefaultAnim(defaultAnimCrc, 0, 1);
    AnimationResourceLoaded();
  }
  SetMesh(meshCrc, level, reload);
}
