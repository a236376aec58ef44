// The animated figure: the "figure" actor of the media package, loaded by the
// registry's "ACTR" loader when the package handler brings the package in.
// Once it is there the section logs its nodes, clips and events, and makes
// an instance of it, logging the instance's node count and motion node. The
// instance plays the walk loop through its queue: the loop's "footstep"
// events reach a kernel event the section listens to, and the root motion of
// each second is logged.
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/package.h"
#include "kernel/resource.h"

namespace {

// The figure's node names, for a readable log (the actor keeps only their CRCs).
const char* const kNodeNames[] = {"body", "motion", "hips", "spine", "head", "arm_l", "arm_r", "legs"};
// Its clips' names.
const char* const kClipNames[] = {"walk", "wave"};

_TBActor* figure = nullptr;
_TBActorInstance* instance = nullptr;
bool looked = false;  // the media package has been searched
_TBEventClient* footsteps = nullptr;
float walked[3] = {0, 0, 0};  // root motion since the last report
int walkedSteps = 0;          // updates since the last report
float walkedTime = 0.0f;      // 60ths of a second since the last report

void onFootstep(char*, char* text, void*, void*) { bkPrintf("CDemoMode: footstep event \"%s\"\n", text); }

void actorStart() {
  bkCreateEvent("footstep");
  footsteps = bkTrapEventCallback("footstep", onFootstep, nullptr);
}

// Plays the walk loop, a frame of it every 60th of a second.
void walk(float step) {
  float root[4], turn[4];
  baUpdateNodes(instance, step, root, turn);
  for (int c = 0; c < 3; ++c) walked[c] += root[c];
  walkedTime += step;
  if (++walkedSteps < 60) return;
  bkPrintf("CDemoMode: figure root motion (%.1f, %.1f, %.1f) per second\n", walked[0] * 60.0f / walkedTime,
           walked[1] * 60.0f / walkedTime, walked[2] * 60.0f / walkedTime);
  walked[0] = walked[1] = walked[2] = 0.0f;
  walkedSteps = 0;
  walkedTime = 0.0f;
}

template <size_t N>
const char* nameOf(unsigned int crc, const char* const (&names)[N]) {
  for (const char* n : names)
    if (bkStringCRC(n, 0) == crc) return n;
  return "?";
}

void logNodes(const _TBActorNode* first, int depth) {
  const _TBActorNode* n = first;
  if (!n) return;
  do {
    bkPrintf("CDemoMode: actor node %d \"%s\" depth %d kind %d\n", n->index, nameOf(n->crc, kNodeNames), depth,
             n->kind);
    for (int32_t e = 0; e < n->eventCount; ++e)
      bkPrintf("CDemoMode: actor event \"%s\" (%s) kind %d at frame %d on node \"%s\"\n", n->events[e].name,
               n->events[e].parameters, n->events[e].kind, n->events[e].frame, nameOf(n->crc, kNodeNames));
    logNodes(n->children, depth + 1);
    n = n->next;
  } while (n != first);
}

void actorUpdate(float step) {
  if (instance) walk(step);
  if (looked) return;
  _TBPackageIndex* media = demoMediaPackage();
  if (!media) return;
  looked = true;
  figure = reinterpret_cast<_TBActor*>(
      bkFindResourceByCRC(EBRESTYPE_ACTOR, bkStringLwrCRC("figure", 0), media->id, 0, 0));
  if (!figure) {
    bkPrintf("CDemoMode: actor \"figure\" not found\n");
    return;
  }
  bkPrintf("CDemoMode: actor \"figure\" loaded: %d nodes, %u clips, flags 0x%08X\n", figure->nodeCount,
           figure->segmentCount, figure->flags);
  logNodes(figure->root, 0);
  for (uint32_t s = 0; s < figure->segmentCount; ++s) {
    const _TBActorAnimSegment* seg = figure->segments[s];
    bkPrintf("CDemoMode: actor clip \"%s\" frames %d to %d%s\n", nameOf(seg->crc, kClipNames),
             seg->startTime / 1024, seg->endTime / 1024, (seg->flags & BSEGMENTFLAG_EVENTS) ? ", with events" : "");
  }
  instance = bInitActorInstance(nullptr, figure, 4, 0, __FILE__, __LINE__);
  if (!instance) {
    bkPrintf("CDemoMode: actor instance could not be made\n");
    return;
  }
  bkPrintf("CDemoMode: actor instance: %d node instances, motion node %d \"%s\"\n", instance->nodeCount,
           instance->motionNode ? instance->motionNode->index : -1,
           instance->motionNode ? nameOf(instance->motionNode->nameCRC, kNodeNames) : "none");
  _TBActorAnimSegment* loop = baFindAnimSegmentByCRC(figure, bkStringCRC("walk", 0));
  if (loop && baQueueAnimNormal(instance, loop, 1024, -1, BANIMQUEUE_LOOP, nullptr, nullptr, 0))
    bkPrintf("CDemoMode: figure walks\n");
}

void actorStop() {
  if (footsteps) bkDeleteEventClient(footsteps);
  footsteps = nullptr;
  bkDeleteEvent("footstep");
  walked[0] = walked[1] = walked[2] = 0.0f;
  walkedSteps = 0;
  walkedTime = 0.0f;
  baFreeActorInstance(instance);
  instance = nullptr;
  figure = nullptr;
  looked = false;
}

}  // namespace

extern const DemoSection demoActorSection = {"actor", actorStart, actorUpdate, nullptr, actorStop};
