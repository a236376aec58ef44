/*
 * Takes an animating actor through a fixed series of clips and logs each step. Registration makes
 * the actor and hooks onClip to it. Each Update advances the actor, then checks whether the
 * current stage has what it waits for: the instance, an entry in the queue, a wrap counted by
 * onClip, or the default clip playing. Unregistering unhooks the callback and gives up the node's
 * reference.
 */
#include "demo/DemoDancer.h"

#include "actor/actorinstance.h"
#include "actor/animqueue.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"

namespace {

unsigned int clip(const char* name) { return bkStringCRC(name, 0); }

const char* clipName(const _TBActorAnimSegment* s) {
  if (!s) return "none";
  if (s->crc == clip("walk")) return "walk";
  if (s->crc == clip("wave")) return "wave";
  return "?";
}

// Null until the instance and its queue exist and the current slot is in use, so a result that
// isn't null means a clip holds that slot.
const _TBQueuedAnim* currentEntry(const CFAnimatingActorResource* a) {
  const _TBActorInstance* i = a->instance;
  return i && i->queue && i->queue[i->currentSlot].inUse ? &i->queue[i->currentSlot] : nullptr;
}

void onClip(EBQueueCallbackReason reason, CFAnimatingActorResource* actor, _TBActorAnimSegment* segment, void* data) {
  auto* self = static_cast<CDemoDancer*>(data);
  if (reason == BQUEUECALLBACK_WRAPPED) {
    // Counts a wrap of whichever clip reports it; stage 2 of Update waits for this to reach 1.
    ++self->wraps;
    bkPrintf("Demo dancer: \"%s\" wraps (%d)\n", clipName(segment), self->wraps);
  } else if (reason == BQUEUECALLBACK_FINISHED) {
    bkPrintf("Demo dancer: \"%s\" finished%s\n", clipName(segment), actor->IsAnimPlaying() ? "" : ", nothing queued");
  }
}

}  // namespace

CDemoDancer::CDemoDancer() : CFWorldNode(FNODETYPE_NODE, 0) {}

// A virtual call in a destructor runs this class's own version. If the node was unregistered
// before, actor is already null and just the base class's part runs again.
CDemoDancer::~CDemoDancer() { UnregisterResourceClients(); }

void CDemoDancer::RegisterResourceClients(CFMode_World* world, unsigned int globalLocation,
                                          unsigned int sectorLocation) {
  CFWorldNode::RegisterResourceClients(world, globalLocation, sectorLocation);
  // A repeated call keeps the actor in hand, so no second one is made and no further reference is
  // taken.
  if (actor) return;
  // The mesh is the media package's figure; its clips come from the "dancer" package.
  auto* a = bkNew(0x100D) CFAnimatingActorResource(0, "figure", 4, FACTOR_PENDING_PLAYS | FACTOR_MOVING_TRANSFORM);
  if (!a) return;
  a->ownerNode = this;
  // The call's result replaces the pointer, so the reference, clips and callback below go to the
  // actor it returned.
  a = static_cast<CFAnimatingActorResource*>(
      fRegisterResourceClientEx(a, world, bkStringLwrCRC("media", 0), 0, FDEPLOY_FIRST, 0));
  a->AddRef();  // the node's own reference, beside the mode's
  a->SetAnimationResource(bkStringLwrCRC("dancer", 0), bkStringLwrCRC("figure", 0), 1);
  a->SetDefaultAnim(clip("walk"), 0, 0);
  a->animCallback = onClip;
  a->animCallbackData = this;
  actor = a;
}

void CDemoDancer::UnregisterResourceClients() {
  if (actor) {
    // The mode's reference may outlive this node: the actor must not name it or call back into it.
    actor->ownerNode = nullptr;
    actor->animCallback = nullptr;
    actor->animCallbackData = nullptr;
    actor->Release();
  }
  // Cleared so that a second call skips the block above and can't release the same reference
  // twice.
  actor = nullptr;
  CFWorldNode::UnregisterResourceClients();
}

void CDemoDancer::Update() {
  CFWorldNode::Update();
  if (!actor) return;
  actor->Update(CFSystem::deltaT60ths);
  actor->PreparePosition();
  // Read after the actor's update, so the stages see the queue as this frame left it.
  const _TBQueuedAnim* e = currentEntry(actor);
  switch (stage) {
    case 0:
      if (!actor->instance) return;
      actor->PlayAnim(clip("wave"), FANIMLOOP_LOOP, 0, 0.2f, 1.0f, 0.0f, nullptr);
      bkPrintf("Demo dancer: the figure is here; \"wave\" is asked for before its clips (%d pending)\n",
               actor->pendingCount);
      if (fePackageHandler) fePackageHandler->SetPackagePriority("dancer", EFPackagePriority(3), World(), 0);
      stage = 1;
      return;
    case 1:
      // An entry in the current slot is the sign that the pending play has started.
      if (!e) return;
      bkPrintf("Demo dancer: the clips arrived; the pending \"%s\" starts with them, %s\n", clipName(e->segment),
               e->mode == BANIMMODE_BLEND ? "blended" : "unblended");
      stage = 2;
      return;
    case 2:
      if (wraps < 1) return;
      // Once more after the loop, then the queue runs out into the default.
      actor->PlayAnim(clip("wave"), FANIMLOOP_ONCE, FANIM_QUEUE, 0.0f, 1.0f, 0.0f, nullptr);
      bkPrintf("Demo dancer: \"wave\" once more, queued behind the loop\n");
      stage = 3;
      return;
    case 3:
      // The test of e also guards the log line below, which reads its mode and blend rate.
      if (!e || !actor->IsAnimPlaying(clip("walk"))) return;
      bkPrintf("Demo dancer: the queue ran out: the default \"walk\" restarts, %s at %.2f a frame\n",
               e->mode == BANIMMODE_BLEND ? "blending in" : "without a blend", double(e->blendRate));
      stage = 4;
      return;
    default:
      return;
  }
}

CFWorldNode* NodeFactory_CDemoDancer() { return bkNew(0x100D) CDemoDancer(); }
