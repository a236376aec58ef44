// Animation-tree actor resources: the instance is animated by a tree of
// animation nodes (each playing one clip of the attached animation data)
// and state nodes (blend containers named by an id). Clips are found by name
// or type group as the animating actors find them; across an unload of the
// clips the tree keeps their names and is not evaluated until they are
// bound again; a default animation starts at the root; whole trees copy
// between actor resources.
#pragma once
#include <cstdint>

#include "framework/CFBaseAnimActorResource.h"

class CFAnimTreeActorResource : public CFBaseAnimActorResource {
 public:
  CFAnimTreeActorResource(unsigned int packageCrc, unsigned int nameCrc, int queueLength, int flags);
  CFAnimTreeActorResource(unsigned int packageCrc, const char* name, int queueLength, int flags);
  ~CFAnimTreeActorResource() override;
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;
  void Unload() override;
  /// As the base, but the tree is not advanced while it holds clip names.
  int Update(float dt) override;
  /// 1 when the root has a child.
  int IsAnimPlaying() override;
  void CopyStateFrom(CFActorResource* source, int byName) override;
  /// 1 when an animation node plays a clip of that name or a state node has that id.
  int IsAnimPlaying(unsigned int animCrc) override;
  int AnimationResourceLoaded() override;
  void AnimationResourceUnloaded() override;
  int SetDefaultAnim(unsigned int animCrc, int playNow, int ofType) override;
  void AdditionalAnimsUnloaded(CFAnimationResource* resource) override;
  /// Removes every node but the root.
  virtual void FlushAnims();

  /// An animation node under parent (null: the root) playing the clip of that name; null when none.
  _TBAnimTreeNode* AttachAnimationNode(_TBAnimTreeNode* parent, unsigned int animCrc, float speed, float start,
                                       unsigned short flags, int playCount);
  /// The same with a random member of the type group typeCrc, else the clip named typeCrc.
  _TBAnimTreeNode* AttachAnimationNodeOfType(_TBAnimTreeNode* parent, unsigned int typeCrc, float speed, float start,
                                             unsigned short flags, int playCount);
  /// A state node under parent with the id.
  _TBAnimTreeNode* AttachStateNode(_TBAnimTreeNode* parent, int stateId, unsigned short flags);

  /// While the clips are absent: the clip name of each animation node, by pool index (0 none).
  uint32_t* heldNames;
  bool namesHeld;

 private:
  void fConstructTree();
  _TBAnimTreeNode* fAttachAnimation(_TBAnimTreeNode* parent, _TBActorAnimSegment* segment, float speed, float start,
                                    unsigned short flags, int playCount);
  void fStartDefault();
  void fForgetNames();
  friend void fAnimTreeCopyNodeState(CFAnimTreeActorResource* self, _TBAnimTreeNode* destParent,
                                     _TBActorInstance* sourceInstance, _TBAnimTreeNode* source,
                                     const unsigned char* nodeMap);
};

/// Copies the source subtree (its root's children for the tree's root) under destParent (null: the root).
void fAnimTreeCopyNodeState(CFAnimTreeActorResource* self, _TBAnimTreeNode* destParent,
                            _TBActorInstance* sourceInstance, _TBAnimTreeNode* source, const unsigned char* nodeMap);
