// What the animation tree's building, update and blending share: where a
// node's pose entries and key caches lie, its callbacks, segment timing and
// the evaluation of a segment's tracks through a node's own key caches.
#pragma once
#include <cstddef>
#include <cstdint>

#include "actor/actorinstance.h"
#include "actor/animtree.h"

namespace animtree {

inline bool noScale(const _TBActorInstance* instance) { return (instance->flags & BACTORINST_NOSCALE) != 0; }
inline size_t poseFloats(const _TBActorInstance* instance) { return noScale(instance) ? 8 : 12; }
/// Entry i of the node's pose: position, then (with scales) scale, then orientation.
inline float* entry(const _TBActorInstance* instance, _TBAnimTreeNode* node, int i) {
  return node->poses + size_t(i) * poseFloats(instance);
}
inline float* entryOrientation(const _TBActorInstance* instance, float* e) { return e + (noScale(instance) ? 4 : 8); }
/// The two key caches (position, orientation) of entry i follow the weight bytes from a 32-byte boundary.
inline uint16_t* keyCaches(const _TBActorInstance* instance, _TBAnimTreeNode* node, int i) {
  const size_t bytes = (size_t(instance->nodeCount) + 31) & ~size_t(31);
  return reinterpret_cast<uint16_t*>(node->weights + bytes) + 2 * size_t(i);
}

inline void setIdentityMotion(_TBAnimTreeNode* node) {
  node->rootTranslation[0] = node->rootTranslation[1] = node->rootTranslation[2] = 0.0f;
  node->rootTranslation[3] = 1.0f;
  node->rootRotation[0] = node->rootRotation[1] = node->rootRotation[2] = 0.0f;
  node->rootRotation[3] = 1.0f;
}

/// Calls the node's callback when its mask asks for reason; the result goes into the tree rerun word.
void raise(_TBActorInstance* instance, _TBAnimTreeNode* node, EBAnimTreeCallbackReason reason);

/// The segment's natural length in seconds; 0 for a segment of no length or no usable frame-time step.
float naturalDuration(const _TBActorAnimSegment* segment);
/// start + (int)(position × length), the product truncated toward zero (and held inside an int).
int segmentTime(const _TBActorAnimSegment* segment, float position);
/// v truncated toward zero; NaN gives 0 and values past an int's range its ends.
int truncate(float v);

// Parts of evalEntry.
enum : unsigned { EVAL_POSITION = 0x1, EVAL_SCALE = 0x2, EVAL_ORIENTATION = 0x4 };
/// The actor node that plays entry i's tracks in the segment (its actor's node at the node instance's
/// index), or null.
_TBActorNode* segmentNode(const _TBActorInstance* instance, const _TBActorAnimSegment* segment, int i);
/// Evaluates the segment's tracks for node instance i at time into the outputs given (null: not asked)
/// through the node's key caches; the parts that had keys.
unsigned evalTracks(_TBActorInstance* instance, _TBAnimTreeNode* node, int i, _TBActorAnimSegment* segment, int time,
                    float* position, float* scale, float* orientation);
/// Evaluates the asked parts of the segment's tracks for node instance i at time into the node's entry,
/// through the node's key caches; tracks without keys leave the entry as it was.
void evalEntry(_TBActorInstance* instance, _TBAnimTreeNode* node, int i, _TBActorAnimSegment* segment, int time,
               unsigned parts);

}  // namespace animtree

namespace animtree {

/// The live pool node named by the node's replacement index, or null (none, outside the pool, itself, free,
/// or one of its ancestors).
_TBAnimTreeNode* replacementOf(_TBActorInstance* instance, _TBAnimTreeNode* node);
/// Takes the node out of its sibling ring and out of its parent's first-child link.
void unlink(_TBAnimTreeNode* node);
/// Links node into the ring right after at, under at's parent.
void linkAfter(_TBAnimTreeNode* node, _TBAnimTreeNode* at);
/// The node goes back to the pool without a callback.
void freeNode(_TBAnimTreeNode* node);

/// The blend's scratch: the display's locked cache, or a buffer of the same size when there is none.
unsigned char* blendScratch();

// The most children a state node updates, and blends.
constexpr int kMaxUpdated = 11;
constexpr int kMaxBlended = 8;
/// The node's children in ring order, at most max of them; their count.
int childrenOf(_TBAnimTreeNode* node, _TBAnimTreeNode** out, int max);

}  // namespace animtree

// Steps of the update.
void bUpdateAnimTreeHierarchy(_TBActorInstance* instance, float ticks, _TBAnimTreeNode* node);
/// 1 when the node has left its place (flushed, replaced or handed over inside a cross-fade).
int bUpdateAnimTree_NodeType_PlayAnim(_TBActorInstance* instance, float ticks, _TBAnimTreeNode* node);
void bUpdateAnimTree_NodeType_State(_TBActorInstance* instance, float ticks, _TBAnimTreeNode* node);
void bEvaluateAnimTreeAnimNode(_TBActorInstance* instance, _TBAnimTreeNode* node, int time);
void bEvaluateAnimTreeAnimNodeNoScale(_TBActorInstance* instance, _TBAnimTreeNode* node, int time);
void bBlendAnimNodeChildrenHierarchy(_TBActorInstance* instance, _TBAnimTreeNode* node,
                                     _TBActorNodeInstance* nodeInstance, TBBlendDataWeights* frame,
                                     unsigned char* layerFlags, bool uniform);
void bBlendAnimNodeChildrenOffscreen(_TBActorInstance* instance, _TBAnimTreeNode* node);
/// Raises the events of every node whose frames lie from the nearer frame of the earlier time up to, not
/// including, that of the later.
void PlayAnimTreeEvents(_TBActorInstance* instance, _TBActor* actor, _TBActorAnimSegment* segment, int fromTime,
                        int toTime);
