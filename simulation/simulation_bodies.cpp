// Bodies entering and leaving a simulation: the rings, the collision space,
// the body cache, the deferred-mode record and the removal callbacks.
#include <cstring>

#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/simulation.h"
#include "simulation/simulation_heap.h"
#include "simulation/simulation_rings.h"

namespace {

// What deferred mode keeps of each body.
struct DeferredBodyRecord {
  float position[4];
  float vectors[2][4];
  int32_t words[2];
};

}  // namespace

// A parent body, when given, overrides parentNode with its own node. The body is filed in the
// rings before bcBodyDisable can run on it.
void bcSimulationAddBody(_TBSimulation* s, _TBBody* body, _TBBody* parentBody, _TBCollisionNode* parentNode) {
  if (parentBody) parentNode = parentBody->collisionNode;
  ++s->bodyCount;
  body->simulation = s;
  bSimulationEnsureBodyPositionInList(s, body);
  body->constraintGroupId = 0;
  // These bodies stay out of the collision space, but their node still gets its parent.
  if ((body->flags & BBODYFLAG_NOCOLLISIONSPACE) || (body->geometry && body->geometry->type == BBODYTYPE_NEVER))
    body->collisionNode->parent = parentNode;
  else
    bcCollisionNodeAdd(s->space, body->collisionNode, parentNode);
  bSimulationAllocateBodyCache(s, body);
  if (!(body->flags & BBODYFLAG_DYNAMIC)) bcBodyDisable(body, 0, 0, 0);
  // The record starts at the body's present position with the rest zeroed; bcSimulationRemoveBody
  // frees it.
  if (s->deferred) {
    auto* record = static_cast<DeferredBodyRecord*>(bSimAlloc(sizeof(DeferredBodyRecord), __LINE__));
    bmVanillaVectorCopy(record->position, body->position);
    bmVanillaVectorZero(record->vectors[0]);
    bmVanillaVectorZero(record->vectors[1]);
    record->words[0] = record->words[1] = 0;
    body->deferredRecord = record;
  }
}

void bcSimulationRemoveBody(_TBSimulation* s, _TBBody* body) {
  // Callbacks run first, while the body is still linked and its simulation pointer is set. The
  // next link is read before each call because a callback may unlink its own record, which nulls
  // that link.
  for (_TBBodyRemovalCallbackInfo* r = s->removalCallbacks.next; r && r != &s->removalCallbacks;) {
    _TBBodyRemovalCallbackInfo* next = r->next;
    r->callback(s, body, r);
    r = next;
  }
  bcBodyEnable(body, 1);
  --s->bodyCount;
  _TBCollisionNode* node = body->collisionNode;
  if (node->space && s->space) bcCollisionNodeRemove(s->space, node, 0);
  bcSimulationRemoveBodyContacts(s, body);
  if (body->next) {
    body->previous->next = body->next;
    body->next->previous = body->previous;
    body->next = body->previous = nullptr;
  }
  body->simulation = nullptr;
  if (!(body->runtimeState & BBODYSTATE_ASLEEP)) bSimulationActiveRemove(s, body);
  // Both directions are cleared: a null body marks the entry free for
  // bSimulationAllocateBodyCache.
  if (body->cacheEntry) {
    body->cacheEntry->body = nullptr;
    body->cacheEntry = nullptr;
  }
  bkHeapFree(body->deferredRecord);
  body->deferredRecord = nullptr;
}

// Takes the lowest free entry and copies the body's flags, state and coupling flags into it. When
// all entries are taken, the body is simply left without one.
void bSimulationAllocateBodyCache(_TBSimulation* s, _TBBody* body) {
  for (int i = 0; i < s->bodyCacheSize; ++i) {
    _TBBodyCacheEntry& e = s->bodyCache[i];
    if (e.body) continue;
    e.body = body;
    e.flags = body->flags;
    e.state = body->runtimeState;
    e.couplingFlags = body->actorCoupling ? body->actorCoupling->flags : 0;
    body->cacheEntry = &e;
    return;
  }
}

// Inserts right behind the head, so the newest record is called first. The head must already be
// linked, to itself when the ring is empty.
void bcSimulationAddBodyRemovalCallback(_TBSimulation* s, _TBBodyRemovalCallbackInfo* r) {
  _TBBodyRemovalCallbackInfo* head = &s->removalCallbacks;
  r->previous = head;
  r->next = head->next;
  head->next->previous = r;
  head->next = r;
}

// A null next means not linked, so removing a record twice does nothing.
void bcSimulationRemoveBodyRemovalCallback(_TBSimulation*, _TBBodyRemovalCallbackInfo* r) {
  if (!r->next) return;
  r->previous->next = r->next;
  r->next->previous = r->previous;
  r->next = r->previous = nullptr;
}
