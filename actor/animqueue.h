// The animation queue of a queue-mode instance: a ring of queued clips.
#pragma once
#include <cstdint>

#include "actor/actor.h"

struct _TBActorInstance;

enum EBQueueCallbackReason {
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
