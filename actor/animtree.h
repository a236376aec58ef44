// Animation trees: an instance created in tree mode is animated by a blend
// tree of nodes taken from its own pool. Animation nodes (the leaves) play one
// segment each with their own position, speed, loops and weight ramp; state
// nodes blend their children by weight, per-actor-node weight, layer and
// additive pose. Every node holds a whole pose, so a node that has finished
// can keep its last pose while it fades out.
#pragma once
#include <cstdint>

struct _TBActorInstance;
struct _TBActorNodeInstance;
struct _TBActorAnimSegment;

/// One pose per actor node; no-scale instances store position and orientation only.
struct _TBAnimTreeAnimState {
  float position[4];
  float scale[4];
  float orientation[4];
};

enum { BANIMTREENODE_FREE = 0, BANIMTREENODE_ALLOCATED = 1, BANIMTREENODE_ANIMATION = 2, BANIMTREENODE_STATE = 3 };

// Node flags.
enum : uint16_t {
  BANIMTREEFLAG_DURATIONSECONDS = 0x0001,  // the duration argument is in seconds, not a multiple of the length
  BANIMTREEFLAG_POSITIONSECONDS = 0x0002,  // the position argument is in seconds, not a fraction
  BANIMTREEFLAG_TRANSIENT = 0x0004,
  BANIMTREEFLAG_PERSISTENT = 0x0008,
  BANIMTREEFLAG_RANDOM = 0x0010,
  BANIMTREEFLAG_NOREPEAT = 0x0020,
  BANIMTREEFLAG_RECORDWEIGHTS = 0x0040,
  BANIMTREEFLAG_LAYERED = 0x0080,
  BANIMTREEFLAG_RESTARTED = 0x0100,
  BANIMTREEFLAG_UNIFORM = 0x0200,
  BANIMTREEFLAG_ADDITIVE = 0x0400,
  BANIMTREEFLAG_SUBTRACT = 0x0800,
};
// Modes of the blend setters.
enum : unsigned { BANIMTREEBLEND_NODE = 0x1000, BANIMTREEBLEND_DESCENDANTS = 0x2000 };

enum EBAnimTreeCallbackReason {
  BANIMTREECB_FINISHED = 0,   // the loop count reached 0
  BANIMTREECB_FLUSHED = 1,    // removed by a flush
  BANIMTREECB_REPLACING = 2,  // a replacement starts fading in over the node it replaces
  BANIMTREECB_LOOPED = 3,
  BANIMTREECB_PREUPDATE = 4,
  BANIMTREECB_POSTUPDATE = 5,
  BANIMTREECB_BLENDDONE = 6,  // the current weight reached the target
  BANIMTREECB_FADEOUT = 7,    // a finished node starts fading out
};

struct _TBAnimTreeNode;
/// Its result is ORed into the instance's tree rerun word: non-zero runs the tree again at once.
typedef int (*TBAnimTreeCallback)(EBAnimTreeCallbackReason reason, _TBActorInstance* instance, _TBAnimTreeNode* node,
                                  void* userData);

struct _TBAnimTreeNode {
  int8_t type;
  int8_t index;        // in the instance's pool
  int8_t replacement;  // pool index of the node that takes this one's place; -1 none
  int8_t priority;     // among siblings, highest first
  float* poses;        // one entry per actor node: 12 floats, 8 without node scales
  uint8_t* weights;    // one byte per actor node (255 unset); key caches from the next 32-byte boundary
  _TBAnimTreeNode* prev;  // sibling ring
  _TBAnimTreeNode* next;
  _TBAnimTreeNode* parent;
  _TBAnimTreeNode* firstChild;
  float targetWeight;
  float currentWeight;
  float weightStep;  // per tick; 0 = not ramping
  float position;    // 0..1 of the segment
  float speed;       // position per tick
  _TBActorAnimSegment* segment;  // animation nodes
  uint32_t stateId;              // state nodes
  int8_t loopCount;              // plays left; negative loops for ever
  uint8_t callbackMask;          // bit (1 << reason)
  uint16_t flags;
  TBAnimTreeCallback callback;
  void* userData;
  float rootTranslation[4];  // of the motion node over the node's last update
  float rootRotation[4];
  float blendOutTime;  // seconds a finished animation node fades over; 0 = removed at once
};

/// A blend frame: each child's raw weight byte, then its blend factor.
struct TBBlendDataWeights {
  uint8_t raw[8];
  float factor[8];
};

/// Prepares the pool of queueSize tree nodes behind the instance's node instances.
void InitActorAnimTree(_TBActorInstance* instance, _TBAnimTreeNode* pool, _TBAnimTreeAnimState* poses,
                       unsigned char* weights, int nodeCount);

// Building and steering.
/// The first free pool node, made fresh; null without a tree or a free node.
_TBAnimTreeNode* bGetNextFreeTreeNode(_TBActorInstance* instance, char unused);
/// qsort order of two node references: the higher priority first.
int animTreeCompare(const void* a, const void* b);
/// Re-sorts the node's children by priority.
void bResortAnimTree(_TBAnimTreeNode* parent);
/// Links node as a child of parent, before the first child of lower or equal priority.
void bAnimTreeAttachNode(_TBAnimTreeNode* node, _TBAnimTreeNode* parent);
/// A new node under parent (null: the root) holding the first segment's start pose; null without room.
_TBAnimTreeNode* baAnimTreeAttachNode(_TBActorInstance* instance, _TBAnimTreeNode* parent, char unused);
/// The replacement takes old's place and children; old is freed without a callback.
void bAnimTreeReplaceNode(_TBActorInstance* instance, _TBAnimTreeNode* old, _TBAnimTreeNode* replacement);
/// Replaces the node by its replacement (returned) or, without one, flushes it (null).
_TBAnimTreeNode* baAnimTreeRemoveNode(_TBActorInstance* instance, _TBAnimTreeNode* node);
/// Removes the node (null: the root) and its subtree; 0 when it or something below it is persistent and stays.
int baAnimTreeFlush(_TBActorInstance* instance, _TBAnimTreeNode* node);
/// Ramps the weight of the node (mode 0x1000) or of all its descendants (0x2000) to weight over seconds;
/// startWeight >= 0 sets the current weight first.
void baAnimTreeSetNodeBlend(_TBAnimTreeNode* node, float weight, float seconds, float startWeight, unsigned mode);
void baAnimTreeSetNodeBlendOutTime(_TBAnimTreeNode* node, float seconds);
/// Makes the node play segment: duration a multiple of its length (flag 0x1: seconds), position a fraction
/// (flag 0x2: seconds), loops plays (negative: for ever).
void baAnimTreeSetNodeType_Animation(_TBActorInstance* instance, _TBAnimTreeNode* node,
                                     _TBActorAnimSegment* segment, float duration, float position,
                                     unsigned short flags, int loops);
/// Speed as a multiple of the segment's natural rate.
void baAnimTreeSetNodeAnimSpeed(_TBAnimTreeNode* node, float multiplier);
void baAnimTreeSetNodeAnimPosition(_TBAnimTreeNode* node, float position, unsigned char inSeconds);
void baAnimTreeSetNodeType_State(_TBActorInstance* instance, _TBAnimTreeNode* node, unsigned stateId,
                                 unsigned short flags);
void baAnimTreeSetNodeCallback(_TBAnimTreeNode* node, TBAnimTreeCallback callback, void* userData,
                               unsigned char mask);
/// The node's (0x1000) or its descendants' (0x2000) weight for one actor node; negative: unset (inherited).
void baAnimTreeSetActorNodeBlend(_TBAnimTreeNode* node, _TBActorNodeInstance* nodeInstance, float weight,
                                 unsigned mode);
/// Pre-order from start (null: the root): the first animation node whose segment's name CRC is key, or
/// state node whose id is key.
_TBAnimTreeNode* baAnimTreeFindNode(_TBActorInstance* instance, unsigned key, _TBAnimTreeNode* start);

/// Advances and poses a tree-mode instance by ticks (60ths of a second).
void bUpdateAnimTree(_TBActorInstance* instance, float ticks);
