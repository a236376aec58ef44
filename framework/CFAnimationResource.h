// Animation resources: the "AnimData" client that holds a character's clips
// apart from its mesh, as an actor whose clips carry the tracks. Animating
// actor resources require one and take their clips from it while it is
// loaded; a clip is looked for here first, then in the animation resources
// this one requires in turn.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"

struct _TBActor;
struct _TBActorAnimSegment;

class CFAnimationResource : public CFResourceClient {
 public:
  CFAnimationResource(unsigned int packageCrc, unsigned int nameCrc);
  ~CFAnimationResource() override = default;
  /// Finds the animation actor in this package only; 1 when found.
  int Load(_TBPackageIndex* index) override;
  void Unload() override;
  /// A copy of name and package (a new animation resource when target is null), registered for mode.
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;
  /// Counts loaded requirements; a required animation resource going is passed on to the animating dependents.
  void RequirementNotification(CFResourceClient* other, EFResourceClientReason reason) override;

  /// The clip of that name here, else in the required animation resources (depth first); null when absent.
  _TBActorAnimSegment* FindSegment(unsigned int nameCrc);
  /// FindSegment of the name hashed as written (case kept).
  _TBActorAnimSegment* FindSegment(const char* name);
  /// Member typeIndex (negative: a random one) of the group typeCrc, else the clip named typeCrc, level by level.
  _TBActorAnimSegment* FindSegmentOfType(unsigned int typeCrc, int typeIndex);

  _TBActor* animActor;       // null while unloaded
  _TBActor* unloadingActor;  // while Unload tells the dependents: the actor that goes
};

/// The clip actor of an animation source: an animation resource's animation actor, or a kernel actor
/// resource client's actor; null when it is neither or not loaded.
_TBActor* fAnimationActorOf(CFResourceClient* source);
/// FindSegment from an animation source (a kernel actor client searches its own actor only).
_TBActorAnimSegment* fFindAnimSegment(CFResourceClient* source, unsigned int nameCrc);
/// FindSegmentOfType from an animation source.
_TBActorAnimSegment* fFindAnimSegmentOfType(CFResourceClient* source, unsigned int typeCrc, int typeIndex);
