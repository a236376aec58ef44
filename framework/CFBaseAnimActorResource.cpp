/*
 * Ties an actor's mesh to a separate source of clips and keeps its instance pointed at whichever
 * clips are available. Attaching sets animationResource and adds a requirement link; notifications
 * over that link then retarget the instance to the clips when they load and back to its own mesh
 * when they go. Detaching runs the same unload path by hand for a live pair before it removes the
 * link and drops the reference. Code that changes the source should go through
 * SetAnimationResource, which detaches first.
 */
#include "framework/CFBaseAnimActorResource.h"

#include "framework/CFAnimationResource.h"
#include "framework/CFModeStack.h"
#include "framework/CFResourceHandler.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

namespace {
constexpr unsigned short kNewTag = 0x100D;
}

CFBaseAnimActorResource::CFBaseAnimActorResource(unsigned int packageCrc, unsigned int nameCrc, int queueLen, int f)
    : CFActorResource(packageCrc, nameCrc, queueLen, f), animationResource(nullptr), defaultAnim(0) {
  // CFAnimationResource::RequirementNotification relies on this flag before it casts a dependent
  // to this class.
  actorFlags |= FACTOR_ANIM_DATA;
  if (actorFlags & FACTOR_OWN_ANIMS) SetAnimationResource(packageCrc, nameCrc, 0);
}

CFBaseAnimActorResource::~CFBaseAnimActorResource() {
  // Virtual calls made during destruction reach this class's versions, so an override of
  // AnimationResourceUnloaded in a derived class does not run from here.
  fDetachAnimationResource();
  animationResource = nullptr;
}

_TBActor* CFBaseAnimActorResource::fAnimActor() const { return fAnimationActorOf(animationResource); }

void CFBaseAnimActorResource::fMarkOwnerBounds() {
  if (ownerNode && feActorOwnerHooks.markPropBounds) feActorOwnerHooks.markPropBounds(ownerNode);
}

void CFBaseAnimActorResource::fRemoveRequirement(CFResourceClient* other) {
  CFResourceClient::fRemoveRequirement(other);
  // Clearing the pointer with the link keeps animationResource from outliving it, whoever removes
  // the requirement.
  if (other == animationResource) animationResource = nullptr;
}

int CFBaseAnimActorResource::Load(_TBPackageIndex* index) { return CFActorResource::Load(index) ? 1 : 0; }

void CFBaseAnimActorResource::Unload() { CFActorResource::Unload(); }

CFResourceClient* CFBaseAnimActorResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  if (!target)
    target = bkNew(kNewTag) CFBaseAnimActorResource(0, 0, queueLength, static_cast<int>(actorFlags));
  if (!target) return nullptr;
  // A target newly made above with FACTOR_OWN_ANIMS has already attached a resource named 0, 0 in
  // its constructor; this call replaces it with the source's package and name. An existing
  // resource is shared only if the target already has an owner mode.
  if ((actorFlags & FACTOR_OWN_ANIMS) && animationResource)
    static_cast<CFBaseAnimActorResource*>(target)->SetAnimationResource(animationResource->packageCRC,
                                                                        animationResource->nameCRC, 1);
  return CFActorResource::ReplicateResourceClient(target, mode);
}

void CFBaseAnimActorResource::RequirementNotification(CFResourceClient* other, EFResourceClientReason reason) {
  CFResourceClient::RequirementNotification(other, reason);
  // Other requirements are counted by the base class but do not retarget the instance.
  if (!other || other != animationResource) return;
  if (reason == FRESCLIENTREASON_LOADED) AnimationResourceLoaded();
  else if (reason == FRESCLIENTREASON_UNLOADING) AnimationResourceUnloaded();
}

int CFBaseAnimActorResource::IsAnimPlaying() { return 0; }
int CFBaseAnimActorResource::IsAnimPlaying(unsigned int) { return 0; }

int CFBaseAnimActorResource::AnimationResourceLoaded() {
  if (!instance) return 0;
  fMarkOwnerBounds();
  // The result is 1 whenever there is an instance, even if no clip actor was found and nothing was
  // retargeted.
  if (_TBActor* a = fAnimActor()) feActorHooks.retargetAnimation(a, instance);
  return 1;
}

void CFBaseAnimActorResource::AnimationResourceUnloaded() {
  // The mesh's own actor comes from the instance, not from animationResource, whose animActor is
  // already null when its unload is announced.
  if (instance) feActorHooks.retargetAnimation(feActorHooks.instanceActor(instance), instance);
  fMarkOwnerBounds();
}

int CFBaseAnimActorResource::SetDefaultAnim(unsigned int animCrc, int, int) {
  defaultAnim = animCrc;
  return 1;
}

void CFBaseAnimActorResource::AdditionalAnimsUnloaded(CFAnimationResource*) {}

void CFBaseAnimActorResource::fDetachAnimationResource() {
  CFResourceClient* a = animationResource;
  if (!a) return;
  // The notices must precede the unlinking: RequirementNotification ignores a client that is no
  // longer animationResource. The local copy a is needed because fRemoveRequirement clears the
  // member, and the reference is released last so that a stays valid until then.
  if (IsRegistered() && IsLoaded() && a->IsRegistered() && a->IsLoaded()) {
    fCallCallbacks(FRESCLIENTREASON_LINKGOING, a);
    RequirementNotification(a, FRESCLIENTREASON_UNLOADING);
  }
  a->fRemoveDependent(this);
  fRemoveRequirement(a);
  animationResource = nullptr;
  a->Release();
}

bool CFBaseAnimActorResource::fAttachAnimationResource(CFResourceClient* anim) {
  // The requirement link tells a live pair at once; the pointer must be in place for that.
  animationResource = anim;
  if (!fAddRequirement(anim)) {
    animationResource = nullptr;
    bkPrintf("CFBaseAnimActorResource: ERROR - no free resource link: animation resource not attached\n");
    return false;
  }
  return true;
}

void CFBaseAnimActorResource::SetAnimationResource(CFAnimationResource* anim) {
  fDetachAnimationResource();
  if (anim) fAttachAnimationResource(anim);
}

void CFBaseAnimActorResource::SetAnimationResource(unsigned int packageCrc, unsigned int nameCrc, int findExisting) {
  fDetachAnimationResource();
  if (findExisting && ownerMode && feResourceHandler) {
    // The ring's head is a member of the handler and marks the end of the walk. A packageCrc of 0
    // matches a resource of that name from any package.
    for (CFResourceClient* c = feResourceHandler->ring.next; c != &feResourceHandler->ring; c = c->next)
      if (c->type == FRESCLIENT_ANIMDATA && c->ownerMode == ownerMode && c->nameCRC == nameCrc &&
          (packageCrc == 0 || c->packageCRC == packageCrc) && (c->flags & FRESCLIENT_SHAREABLE)) {
        fAttachAnimationResource(c);
        return;
      }
  }
  auto* made = bkNew(kNewTag) CFAnimationResource(packageCrc, nameCrc);
  if (!made) return;
  CFMode* mode = ownerMode ? ownerMode : (feModeStack ? feModeStack->CurrentMode() : nullptr);
  CFResourceClient* r = feResourceHandler ? feResourceHandler->RegisterClient(made, mode, 1) : made;
  // The client returned by registration is attached, not made, as the two may differ. The link
  // keeps its own reference, so the local one is given up afterwards.
  fAttachAnimationResource(r);
  r->Release();
}
