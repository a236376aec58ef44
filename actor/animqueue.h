// The animation queue of a queue-mode instance: a ring of queued clips played
// one after another, each with a rate, loops or a play count, a random member
// of its group at each wrap, an optional blend in from the current pose, root
// motion from the "motion" node and callbacks delivered after the posing.
#pragma once
#include <cstdint>

#include "actor/actor.h"

struct _TBActorInstance;

enum EBQueueCallbackReason : int {
  BQUEUECALLBACK_FINISHED = 0,
  BQUEUECALLBACK_FLUSHED = 1,
  BQUEUECALLBACK_STARTED = 2,
  BQUEUECALLBACK_WRAPPED = 3,
};
typedef int (*TBQueueCallback)(EBQueueCallbackReason reason, _TBActorInstance* instance,
                               _TBActorAnimSegment* segment, void* context);

// Entry flags.
enum : uint16_t {
  BANIMQUEUE_LOOP = 0x1,
  BANIMQUEUE_NOCALLBACKS = 0x4,
  BANIMQUEUE_FIRST = 0x8,
  BANIMQUEUE_RANDOMMEMBER = 0x10,
  BANIMQUEUE_NOREPEAT = 0x20,
};
enum { BANIMMODE_NORMAL = 1, BANIMMODE_BLEND = 2 };

struct _TBQueuedAnim {
  uint8_t inUse;
  uint16_t flags;
  int32_t mode;
  _TBActorAnimSegment* segment;
  float blendWeight;
  float blendRate;
  int32_t time;
  int32_t rate;
  TBQueueCallback callback;
  void* context;
  int32_t playCount;
};

/// A callback collected during an update, delivered after the posing.
struct _TBActorCallbackRecord {
  EBQueueCallbackReason reason;
  _TBActorInstance* instance;
  _TBActorAnimSegment* segment;
  void* context;
  TBQueueCallback callback;
};
// Room for every callback one update can collect: each of at most 255 slots
// starts, wraps and finishes at most once in it. An update made by a callback
// collects after the records still being delivered and takes its own away.
constexpr int kActorCallbackQueueCapacity = 3 * 256;
extern _TBActorCallbackRecord actorCallbackQueue[kActorCallbackQueueCapacity];
extern int actorCallbackQueueSize;

/// Queues a clip in the first free slot from the current one on; 1 when queued, 0 when full or mode is not 1 or 2.
/// startTime −1: the clip's start. rate: time units (1/1024 frame) per unit of step.
int baQueueAnim(_TBActorInstance* instance, unsigned char mode, _TBActorAnimSegment* segment, int rate, int startTime,
                float blendRate, unsigned int flags, TBQueueCallback callback, void* context, int playCount);
/// baQueueAnim in mode 1 without a blend.
int baQueueAnimNormal(_TBActorInstance* instance, _TBActorAnimSegment* segment, int rate, int startTime,
                      unsigned int flags, TBQueueCallback callback, void* context, int playCount);
/// Saves every node's pose as its blend start, then frees all but the first keep slots from the current one (reason 1).
void baFlushAnimQueue(_TBActorInstance* instance, int keep);
/// Changes the playing entry: which 0x1 the rate; a blending entry 0x2 its blend rate, 0x4 its blend weight.
void baSetAnimSpeed(_TBActorInstance* instance, int rate, float blendRate, float blendWeight, unsigned int which);
/// Advances and poses the instance by step (the framework passes 60ths of a second); root motion into the outputs
/// when given; then delivers the collected callbacks. The number of queue entries advanced.
int baUpdateNodes(_TBActorInstance* instance, float step, float* rootTranslation, float* rootRotation);
/// The queue part of baUpdateNodes; adds the entries advanced to *count.
void bUpdateNodesLite(_TBActorInstance* instance, float step, int* count);
/// One normal entry's share of the step; 1 when the update is complete, 0 when the caller goes on with *remaining.
int bUpdateNormalNodeAnimState(_TBActorInstance* instance, float* remaining, float step, int first,
                               _TBQueuedAnim* entry);
/// One blending entry's share; it becomes a normal entry (0) when its weight leaves 0 to 1.
int bUpdateBlendStateNodeAnimState(_TBActorInstance* instance, float* remaining, float step, int first,
                                   _TBQueuedAnim* entry);
