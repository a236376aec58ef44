// Animating actor resources: clips played through the instance's animation
// queue, found by name or by type group in the attached animation resource
// and those linked to it. A default animation restarts when a queued one
// ends; play requests made while the clips are absent are kept and replayed
// when they arrive, and what plays when they go is kept the same way.
#pragma once
#include <cstdint>

#include "framework/CFBaseAnimActorResource.h"

enum EFAnimLoopStyle : int32_t {
  FANIMLOOP_ONCE = 0,
  FANIMLOOP_LOOP = 1,
  FANIMLOOP_LOOP_RANDOM = 2,  // a random member of the playing clip's type group at every loop
};

enum EFAnimIgnore : int32_t {
  FANIMIGNORE_NONE = 0,
  FANIMIGNORE_SAME_MEMBER = 1,  // nothing when the requested member of the group plays
  FANIMIGNORE_SAME_TYPE = 2,    // nothing when any member of the group plays
};

// Play flags.
enum : uint32_t {
  FANIM_QUEUE = 0x80000000,
  FANIM_SYNC = 0x40000000,
  FANIM_NO_REPEAT = 0x20000000,
};

class CFAnimatingActorResource;

typedef void (*TFAnimCallbackFn)(EBQueueCallbackReason reason, CFAnimatingActorResource* self,
                                 _TBActorAnimSegment* segment, void* data);

/// Diverts the queue callback of one animation.
struct _TFAnimCallbackOverideData {
  CFAnimatingActorResource* owner;
  TFAnimCallbackFn callback;
  void* data;
};

/// A play request kept while the clips are absent.
struct TFPendingAnim {
  uint32_t animCrc;
  int16_t typeIndex;  // -1: by name
  EFAnimLoopStyle loop;
  uint32_t flags;
  float speed;
  float start;
};

class CFAnimatingActorResource : public CFBaseAnimActorResource {
 public:
  CFAnimatingActorResource(unsigned int packageCrc, unsigned int nameCrc, int queueLength, int flags);
  CFAnimatingActorResource(unsigned int packageCrc, const char* name, int queueLength, int flags);
  /// Frees the pending requests.
  ~CFAnimatingActorResource() override;
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;
  /// 1 when the current entry plays something other than the default animation.
  int IsAnimPlaying() override;
  void CopyStateFrom(CFActorResource* source, int byName) override;
  /// 1 when the current entry plays a clip of that name or type group.
  int IsAnimPlaying(unsigned int animCrc) override;
  int AnimationResourceLoaded() override;
  void AnimationResourceUnloaded() override;
  int SetDefaultAnim(unsigned int animCrc, int playNow, int ofType) override;
  void AdditionalAnimsUnloaded(CFAnimationResource* resource) override;
  CFAnimatingActorResource* fAsAnimating() override { return this; }
  virtual int PlayDefaultAnim(float blend, unsigned int flags);
  virtual void FlushAnims();

  /// Plays the clip of that name; kept as a pending request while the clips are absent.
  int PlayAnim(unsigned int animCrc, EFAnimLoopStyle loop, unsigned int flags, float blend, float speed, float start,
               _TFAnimCallbackOverideData* override);
  /// Plays member typeIndex of a type group (negative: a random one), else the clip named animCrc.
  int PlayAnimOfType(unsigned int animCrc, EFAnimLoopStyle loop, EFAnimIgnore ignore, unsigned int flags,
                     int typeIndex, float blend, float speed, float start, _TFAnimCallbackOverideData* override);
  /// Queues the clip; blend is per 60th of a second, start 0 to 1; 0 when it could not be queued.
  int PlayAnimSegment(_TBActorAnimSegment* segment, EFAnimLoopStyle loop, unsigned int flags, float blend,
                      float speed, float start, _TFAnimCallbackOverideData* override);
  /// Poses the actor at a position (0 to 1) of a clip, now or when the clips arrive.
  void SetAnimFrame(unsigned int animCrc, float position);
  /// The current entry's position in its clip (0 to 1).
  float GetAnimProgress();
  /// Changes mesh and clips together: a shareable kernel actor client of this package named animCrc.
  void SetMeshWithAnimation(unsigned int meshCrc, unsigned int animCrc, unsigned int defaultAnimCrc, int level,
                            int reload);

  static int AnimCallback(EBQueueCallbackReason reason, _TBActorInstance* instance, _TBActorAnimSegment* segment,
                          void* data);
  static int OverriddenAnimCallback(EBQueueCallbackReason reason, _TBActorInstance* instance,
                                    _TBActorAnimSegment* segment, void* data);

  float restPosition;
  uint32_t restSegment;
  TFPendingAnim* pending;
  int32_t pendingCount;
  TFAnimCallbackFn animCallback;
  void* animCallbackData;

 private:
  void fConstructAnimating();
  /// Animation data present: an instance and a loaded clip actor in the attached animation resource.
  bool fHasAnimData() const;
  /// Keeps a request; 0 (with a log line) when the pending list is full.
  int fRecordPending(unsigned int animCrc, int typeIndex, EFAnimLoopStyle loop, unsigned int flags, float speed,
                     float start);
  /// Poses the instance at the rest position of the rest segment.
  void fPoseAtRest();
  int fCallbackFinished(EBQueueCallbackReason reason, _TBActorAnimSegment* segment);
};
