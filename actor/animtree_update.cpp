// The tree's per-frame update: every node ramps its weight and runs its
// kind's step, transient nodes go once they are spent, callbacks may ask for
// a rerun without time passing, and the root's pose and root motion reach
// the instance.
#include <cstring>

#include "actor/animtree_internal.h"
#include "display/gcDisplay.h"
#include "kernel/debug.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"

using namespace animtree;

namespace {

// Callbacks that keep asking for a rerun would hold the frame for ever.
constexpr int kMaxRuns = 64;

// Scratch when the display has no locked cache.
alignas(32) unsigned char ownScratch[16384];

}  // namespace

unsigned char* animtree::blendScratch() {
  return static_cast<unsigned char*>(bLockedCache ? bLockedCache : ownScratch);
}

namespace {

// The node gives its place in the tree (parent, first-child link and ring) to its only child and goes.
void collapse(_TBActorInstance* instance, _TBAnimTreeNode* node, _TBAnimTreeNode* child) {
  _TBAnimTreeNode* parent = node->parent;
  child->parent = parent;
  if (parent && parent->firstChild == node) parent->firstChild = child;
  if (instance->treeRoot == node) instance->treeRoot = child;
  if (node->next == node) {
    child->prev = child->next = child;
  } else {
    child->prev = node->prev;
    child->next = node->next;
    node->prev->next = child;
    node->next->prev = child;
  }
  node->prev = node->next = node;
  node->parent = node->firstChild = nullptr;
  freeNode(node);
}

}  // namespace

void bUpdateAnimTreeHierarchy(_TBActorInstance* instance, float ticks, _TBAnimTreeNode* node) {
  if (node->weightStep != 0.0f && node->targetWeight != node->currentWeight) {
    node->currentWeight += node->weightStep * ticks;
    if ((node->weightStep > 0.0f && node->currentWeight >= node->targetWeight) ||
        (node->weightStep < 0.0f && node->currentWeight <= node->targetWeight)) {
      node->currentWeight = node->targetWeight;
      raise(instance, node, BANIMTREECB_BLENDDONE);
    }
  }
  if (node->currentWeight == 0.0f && node->targetWeight == 0.0f && (node->flags & BANIMTREEFLAG_TRANSIENT)) {
    if (_TBAnimTreeNode* replacement = replacementOf(instance, node)) {
      bAnimTreeReplaceNode(instance, node, replacement);
      bUpdateAnimTreeHierarchy(instance, 0.0f, replacement);
    } else {
      baAnimTreeFlush(instance, node);
    }
    return;
  }
  raise(instance, node, BANIMTREECB_PREUPDATE);
  if (node->type == BANIMTREENODE_ANIMATION) {
    if (bUpdateAnimTree_NodeType_PlayAnim(instance, ticks, node)) return;
  } else if (node->type == BANIMTREENODE_STATE) {
    bUpdateAnimTree_NodeType_State(instance, ticks, node);
  }
  if (node->flags & BANIMTREEFLAG_TRANSIENT) {
    _TBAnimTreeNode* first = node->firstChild;
    if (!first) {
      if (node->currentWeight <= 0.0f) {
        baAnimTreeFlush(instance, node);
        return;
      }
    } else if (first->next == first) {
      collapse(instance, node, first);
      return;
    }
  }
  raise(instance, node, BANIMTREECB_POSTUPDATE);
}

void bUpdateAnimTree_NodeType_State(_TBActorInstance* instance, float ticks, _TBAnimTreeNode* node) {
  if (!node->firstChild) {
    setIdentityMotion(node);
    return;
  }
  _TBAnimTreeNode* all[256];
  const int count = childrenOf(node, all, 256);
  _TBAnimTreeNode* listed[kMaxUpdated];
  int n = 0;
  bool uniform = noScale(instance);
  for (int k = 0; k < count && n < kMaxUpdated; ++k) {
    _TBAnimTreeNode* c = all[k];
    if (c->type == BANIMTREENODE_ANIMATION && c->currentWeight <= 0.0f && c->targetWeight <= 0.0f) {
      // A spent animation child is updated only to let a transient one go.
      if (!(c->flags & BANIMTREEFLAG_TRANSIENT) || (c->firstChild && count != 1)) continue;
      if (!(c->flags & BANIMTREEFLAG_UNIFORM)) uniform = false;
    } else if ((c->flags & BANIMTREEFLAG_RECORDWEIGHTS) || !(c->flags & BANIMTREEFLAG_UNIFORM)) {
      uniform = false;
    }
    listed[n++] = c;
  }
  for (int k = 0; k < n; ++k)
    // A callback may have taken a later child away meanwhile.
    if (listed[k]->type != BANIMTREENODE_FREE && listed[k]->parent == node)
      bUpdateAnimTreeHierarchy(instance, ticks, listed[k]);

  if (!node->firstChild || !((node->flags & BANIMTREEFLAG_RECORDWEIGHTS) || node->currentWeight > 0.0f) ||
      instance->nodeCount == 0) {
    setIdentityMotion(node);
    return;
  }
  if (instance->visibility == 0 && (instance->flags & BACTORINST_NOPOSEOUTSIDE)) {
    bBlendAnimNodeChildrenOffscreen(instance, node);
    return;
  }
  if (n == 1) {
    _TBAnimTreeNode* only = listed[0]->parent == node && listed[0]->type != BANIMTREENODE_FREE ? listed[0]
                                                                                               : node->firstChild;
    std::memcpy(node->poses, only->poses, sizeof(float) * poseFloats(instance) * size_t(instance->nodeCount));
    if (node->flags & BANIMTREEFLAG_RECORDWEIGHTS) std::memcpy(node->weights, only->weights, size_t(instance->nodeCount));
    std::memcpy(node->rootTranslation, only->rootTranslation, sizeof node->rootTranslation);
    std::memcpy(node->rootRotation, only->rootRotation, sizeof node->rootRotation);
    return;
  }
  unsigned char* scratch = blendScratch();
  auto* frame = reinterpret_cast<TBBlendDataWeights*>(scratch + 512);
  // An actor of several top-level nodes (a figure's mesh beside its skeleton) has each tree blended in turn,
  // else only the first would be posed; the uniform pass poses every node at once.
  _TBActorNodeInstance* const first = &instance->nodes[0];
  _TBActorNodeInstance* top = first;
  do {
    std::memset(frame->raw, 254, sizeof frame->raw);
    scratch[384] = 0;
    bBlendAnimNodeChildrenHierarchy(instance, node, top, frame, scratch + 384, uniform);
    top = top->next;
  } while (!uniform && top && top != first);
}

void bUpdateAnimTree(_TBActorInstance* instance, float ticks) {
  if (!instance || !instance->treeRoot || !instance->nodes) return;
  instance->flags &= static_cast<uint16_t>(~0x8000u);
  int runs = 0;
  do {
    instance->treeRerun = 0;
    bUpdateAnimTreeHierarchy(instance, ticks, instance->treeRoot);
    ticks = 0.0f;
  } while (instance->treeRerun && ++runs < kMaxRuns);
  if (instance->treeRerun)
    bkPrintf("bUpdateAnimTree: ERROR - callbacks asked for more than %d runs of the tree in one update\n", kMaxRuns);

  _TBAnimTreeNode* root = instance->treeRoot;
  const bool scales = !noScale(instance);
  for (int i = 0; i < instance->nodeCount;) {
    _TBActorNodeInstance* n = &instance->nodes[i];
    if (n->flags & BNODEINST_NOUPDATE) {
      i += n->subtreeSize > 0 ? n->subtreeSize : 1;
      continue;
    }
    float* e = entry(instance, root, i);
    std::memcpy(n->position, e, sizeof n->position);
    if (scales) {
      // Hidden in any pass: collapsed in every pass.
      if (n->flags & BNODEINST_HIDDEN) {
        e[4] = e[5] = e[6] = 0.0f;
        e[7] = 1.0f;
      }
      std::memcpy(n->scale, e + 4, sizeof n->scale);
    }
    std::memcpy(n->orientation, entryOrientation(instance, e), sizeof n->orientation);
    ++i;
  }
  std::memcpy(instance->rootTranslation, root->rootTranslation, sizeof instance->rootTranslation);
  bmGCMatMultiplyVector(instance->rotationMatrix, instance->rootTranslation);
  for (int c = 0; c < 3; ++c) instance->rootTranslation[c] *= instance->scale[c];
  bmVanillaQuatNormApprox(instance->rootRotation, root->rootRotation);
}
