// Base animating actor resources: an actor resource that plays clips kept
// apart from its mesh. It requires one animation resource (or, through a
// mesh change, a kernel actor client of its package) and retargets its
// instance to that resource's clips while both are loaded, back to its own
// mesh's clips when the resource goes. Queue and tree actors build on it.
#pragma once
#include <cstdint>

#include "framework/CFActorResource.h"

class CFAnimationResource;

class CFBaseAnimActorResource : public CFActorResource {
 public:
  /// With FACTOR_OWN_ANIMS the clips come from the actor's own package under its own name.
  CFBaseAnimActorResource(unsigned int packageCrc, unsigned int nameCrc, int queueLength, int flags);
  /// Detaches the animation resource.
  ~CFBaseAnimActorResource() override;
  void fRemoveRequirement(CFResourceClient* other) override;
  int Load(_TBPackageIndex* index) override;
  void Unload() override;
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;
  /// Counts loaded requirements; the animation resource loading or going retargets the instance.
  void RequirementNotification(CFResourceClient* other, EFResourceClientReason reason) override;
  int IsAnimPlaying() override;

  virtual int IsAnimPlaying(unsigned int animCrc);
  /// Retargets the instance to the animation resource's clips; 0 without an instance.
  virtual int AnimationResourceLoaded();
  /// Gives the instance back its own mesh's clips.
  virtual void AnimationResourceUnloaded();
  /// Stores the default animation; 1.
  virtual int SetDefaultAnim(unsigned int animCrc, int playNow, int ofType);
  /// A linked animation resource goes: its clips must no longer be used.
  virtual void AdditionalAnimsUnloaded(CFAnimationResource* resource);

  /// Detaches the current animation resource and attaches anim (null: none).
  void SetAnimationResource(CFAnimationResource* anim);
  /// Detaches, then shares an equal animation resource of the owner mode (findExisting) or makes one.
  void SetAnimationResource(unsigned int packageCrc, unsigned int nameCrc, int findExisting);
  unsigned int GetPackageCRC() const { return packageCRC; }
  /// This client as a queue-driven animating actor resource, or null.
  virtual class CFAnimatingActorResource* fAsAnimating() { return nullptr; }

  CFResourceClient* animationResource;  // a CFAnimationResource, or a kernel actor client of this package
  uint32_t defaultAnim;

 protected:
  /// The clips' actor of the attached animation resource, null while it is not loaded.
  _TBActor* fAnimActor() const;
  /// Detaches the animation resource (telling a live link it goes) and drops the link's reference.
  void fDetachAnimationResource();
  /// Links to anim (with the notifications of a live link); false, with a log line, when no link is free.
  bool fAttachAnimationResource(CFResourceClient* anim);
  void fMarkOwnerBounds();
};
