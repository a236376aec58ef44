/*
 * Loads an actor whose clips serve other actors, and answers searches for those clips by name or
 * by type group. Load fills animActor, and until Unload clears it the searches look there first
 * and then along the requirement ring. When a linked animation resource goes, the loss is
 * forwarded to the animating actors that depend on this one. The free functions at the end offer
 * the same searches to callers whose source may instead be a kernel actor client, which has no
 * linked levels to fall back on.
 */
#include "framework/CFAnimationResource.h"

#include "framework/CFActorResource.h"
#include "framework/CFBaseAnimActorResource.h"
#include "framework/CFResourceHandler.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"

namespace {

constexpr unsigned short kNewTag = 0x100D;

// The clip found by `find` in the resource's own actor, else in its animation requirements from the most
// recently linked one round the ring, depth first.
template <typename Find>
_TBActorAnimSegment* searchLevels(CFAnimationResource* r, Find find, int depth) {
  // An unloaded resource ends its branch: the animation resources it requires are not searched
  // either, even if they are loaded.
  if (!r->animActor) return nullptr;
  // The own actor is tried before the depth test, so depths 0 to 32 are searched, 33 levels in
  // all, and the last one does not follow its links.
  if (_TBActorAnimSegment* s = find(r->animActor)) return s;
  // Links among animation resources could form a cycle; no real chain is this deep.
  if (depth >= 32 || !r->requirements) return nullptr;
  TFResourceLink* l = r->requirements;
  do {
    if (l->client && l->client->type == FRESCLIENT_ANIMDATA)
      if (_TBActorAnimSegment* s = searchLevels(static_cast<CFAnimationResource*>(l->client), find, depth + 1))
        return s;
    l = l->next;
  } while (l != r->requirements);
  return nullptr;
}

}  // namespace

CFAnimationResource::CFAnimationResource(unsigned int packageCrc, unsigned int nameCrc) : animActor(nullptr), unloadingActor(nullptr) {
  type = FRESCLIENT_ANIMDATA;
  packageCRC = packageCrc;
  nameCRC = nameCrc;
}

int CFAnimationResource::Load(_TBPackageIndex* index) {
  validation.Renew();
  animActor = index ? reinterpret_cast<_TBActor*>(bkFindResourceByCRC(EBRESTYPE_ACTOR, nameCRC, index->id, 0, 1))
                    : nullptr;
  return animActor ? 1 : 0;
}

void CFAnimationResource::Unload() {
  // Dependents told of the unload must find no clips here, but still know which clips are going.
  unloadingActor = animActor;
  animActor = nullptr;
  CFResourceClient::Unload();
  unloadingActor = nullptr;
}

// Only the identity is copied: a new replica has a null animActor until its own Load, and without
// a mode it stays unregistered.
CFResourceClient* CFAnimationResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  if (!target) target = bkNew(kNewTag) CFAnimationResource(0, 0);
  if (!target) return nullptr;
  target->nameCRC = nameCRC;
  target->packageCRC = packageCRC;
  if (mode && feResourceHandler) feResourceHandler->RegisterClient(target, mode, 0);
  return target;
}

void CFAnimationResource::RequirementNotification(CFResourceClient* other, EFResourceClientReason reason) {
  CFResourceClient::RequirementNotification(other, reason);
  if (!other || other->type != FRESCLIENT_ANIMDATA || reason != FRESCLIENTREASON_UNLOADING || !dependents) return;
  TFResourceLink* l = dependents;
  do {
    CFResourceClient* d = l->client;
    // The CFBaseAnimActorResource constructor sets FACTOR_ANIM_DATA, which is what makes the
    // downcast valid. The link is read again for l->next after the call, so
    // AdditionalAnimsUnloaded must leave it in place.
    if (d && d->type == FRESCLIENT_ACTOR && (static_cast<CFActorResource*>(d)->actorFlags & FACTOR_ANIM_DATA))
      static_cast<CFBaseAnimActorResource*>(d)->AdditionalAnimsUnloaded(static_cast<CFAnimationResource*>(other));
    l = l->next;
  } while (l != dependents);
}

_TBActorAnimSegment* CFAnimationResource::FindSegment(unsigned int nameCrc) {
  return searchLevels(this, [nameCrc](_TBActor* a) { return feActorHooks.findSegmentByCRC(a, nameCrc); }, 0);
}

_TBActorAnimSegment* CFAnimationResource::FindSegment(const char* name) {
  return FindSegment(name ? bkStringCRC(name, 0) : 0u);
}

_TBActorAnimSegment* CFAnimationResource::FindSegmentOfType(unsigned int typeCrc, int typeIndex) {
  return searchLevels(
      this,
      [typeCrc, typeIndex](_TBActor* a) {
        // The fallback to a name happens within each level, so a clip here named typeCrc wins over
        // a whole group typeCrc in a required resource.
        _TBActorAnimSegment* s = feActorHooks.findSegmentOfTypeByCRC(a, typeCrc, typeIndex);
        return s ? s : feActorHooks.findSegmentByCRC(a, typeCrc);
      },
      0);
}

_TBActor* fAnimationActorOf(CFResourceClient* source) {
  if (!source || !source->IsLoaded()) return nullptr;
  if (source->type == FRESCLIENT_ANIMDATA) return static_cast<CFAnimationResource*>(source)->animActor;
  if (source->type == FRESCLIENT_ACTOR && (source->flags & FRESCLIENT_KERNELRESOURCE))
    return reinterpret_cast<_TBActor*>(static_cast<CFResource*>(source)->resource);
  return nullptr;
}

_TBActorAnimSegment* fFindAnimSegment(CFResourceClient* source, unsigned int nameCrc) {
  // This path needs no IsLoaded test, because searchLevels returns null while animActor is null.
  if (source && source->type == FRESCLIENT_ANIMDATA)
    return static_cast<CFAnimationResource*>(source)->FindSegment(nameCrc);
  _TBActor* a = fAnimationActorOf(source);
  return a ? feActorHooks.findSegmentByCRC(a, nameCrc) : nullptr;
}

_TBActorAnimSegment* fFindAnimSegmentOfType(CFResourceClient* source, unsigned int typeCrc, int typeIndex) {
  if (source && source->type == FRESCLIENT_ANIMDATA)
    return static_cast<CFAnimationResource*>(source)->FindSegmentOfType(typeCrc, typeIndex);
  _TBActor* a = fAnimationActorOf(source);
  if (!a) return nullptr;
  _TBActorAnimSegment* s = feActorHooks.findSegmentOfTypeByCRC(a, typeCrc, typeIndex);
  return s ? s : feActorHooks.findSegmentByCRC(a, typeCrc);
}
