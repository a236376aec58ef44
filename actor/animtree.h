// Animation-tree storage of an instance created in tree mode: a pool of tree
// nodes, each with one pose per actor node and a weight area. The tree's
// behaviour (node types, blending, update) is built on this storage.
#pragma once
#include <cstdint>

struct _TBActorInstance;

/// One pose per actor node; no-scale instances store position and orientation only.
struct _TBAnimTreeAnimState {
  float position[4];
  float scale[4];
  float orientation[4];
};

enum { BANIMTREENODE_FREE = 0, BANIMTREENODE_STATE = 3 };

struct _TBAnimTreeNode {
  uint8_t type;
  uint8_t priority;
  _TBAnimTreeNode* parent;
  _TBAnimTreeNode* prev;        // sibling ring
  _TBAnimTreeNode* next;
  _TBAnimTreeNode* firstChild;  // the node itself while it has no children
  void* callback;
  void* callbackContext;
  float blendWeight;
  uint32_t flags;
  float* poses;      // N poses of 12 floats (8 without scale)
  uint8_t* weights;  // N weight bytes (0xFF unset), padded to 32, then N records of two 16-bit values
};

/// Prepares the pool of queueSize tree nodes behind the instance's node instances.
void InitActorAnimTree(_TBActorInstance* instance, _TBAnimTreeNode* pool, _TBAnimTreeAnimState* poses,
                       unsigned char* weights, int nodeCount);

/// Advances and poses a tree-mode instance by step (60ths of a second); the tree's update is built with the tree.
void bUpdateAnimTree(_TBActorInstance* instance, float step);
