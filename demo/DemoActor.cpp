// The animated figure: the "figure" actor of the media package, loaded by the
// registry's "ACTR" loader when the package handler brings the package in.
// Once it is there the section logs its nodes, clips and events, and makes
// an instance of it, logging the instance's node count and motion node.
#include "actor/actorinstance.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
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

void actorUpdate(float) {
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
}

void actorStop() {
  baFreeActorInstance(instance);
  instance = nullptr;
  figure = nullptr;
  looked = false;
}

}  // namespace

extern const DemoSection demoActorSection = {"actor", nullptr, actorUpdate, nullptr, actorStop};
