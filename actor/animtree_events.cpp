// The animation events a tree node passed: every node's events whose frames
// lie between the two times' nearest frames.
#include "actor/animevent.h"
#include "actor/animtree_internal.h"

void PlayAnimTreeEvents(_TBActorInstance* instance, _TBActor* actor, _TBActorAnimSegment* segment, int fromTime,
                        int toTime) {
  if (!actor || !actor->nodes) return;
  const long long early = fromTime < toTime ? fromTime : toTime, late = fromTime < toTime ? toTime : fromTime;
  // Times count 1024 to a frame; adding 512 before the shift picks the nearest frame, and the wide
  // type keeps that sum from overflowing. Times 1000 and 3000 give lo 1 and hi 3, so frames 1 and
  // 2 fire and frame 3 waits for a step that starts at 3000.
  const long long lo = (early + 512) >> 10, hi = (late + 512) >> 10;
  if (lo == hi) return;
  for (int i = 0; i < instance->nodeCount; ++i) {
    _TBActorNodeInstance* n = &instance->nodes[i];
    // A node instance whose index falls outside this actor's node table has no events here.
    if (n->nodeIndex < 0 || n->nodeIndex >= actor->nodeCount) continue;
    _TBActorNode* node = actor->nodes[n->nodeIndex];
    if (!node) continue;
    for (int32_t e = 0; e < node->eventCount; ++e) {
      _TBActorAnimEvent& event = node->events[e];
      if (event.frame < lo || event.frame >= hi) continue;
      if (event.kind == BANIMEVENT_ENGINE) bRaiseAnimEngineEvent(instance, n, event);
      else if (event.kind == BANIMEVENT_ANIMATION && playAnimationEventCallback)
        playAnimationEventCallback(instance, n, &event, segment, fromTime, toTime);
    }
  }
}
