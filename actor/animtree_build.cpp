// Building a tree: taking pool nodes, linking children in priority order,
// re-sorting, replacing and flushing.
#include <cstring>

#include "actor/animsegment.h"
#include "actor/animtree_internal.h"

using namespace animtree;

namespace {

// A pool holds at most 255 nodes, so no node has more children than this.
constexpr int kMaxChildren = 256;

}  // namespace

namespace animtree {

// Takes the node out of its sibling ring but leaves its own children attached. firstChild has to
// move on before the links are reset, because it is read from node->next. The node ends as a ring
// of one without a parent, so unlinking it again changes nothing.
void unlink(_TBAnimTreeNode* node) {
  _TBAnimTreeNode* parent = node->parent;
  if (parent && parent->firstChild == node) parent->firstChild = node->next == node ? nullptr : node->next;
  node->prev->next = node->next;
  node->next->prev = node->prev;
  node->prev = node->next = node;
  node->parent = nullptr;
}

// Expects a node that is in no ring. It ignores priority, and firstChild needs no change because
// the node always lands behind an existing sibling.
void linkAfter(_TBAnimTreeNode* node, _TBAnimTreeNode* at) {
  node->parent = at->parent;
  node->prev = at;
  node->next = at->next;
  at->next->prev = node;
  at->next = node;
}

// Only hands the slot back to the pool. Unlink the node first: the next allocation resets its
// links without telling its neighbours, which would go on pointing at it.
void freeNode(_TBAnimTreeNode* node) {
  node->type = BANIMTREENODE_FREE;
  node->callback = nullptr;
  node->flags = 0;
}

_TBAnimTreeNode* replacementOf(_TBActorInstance* instance, _TBAnimTreeNode* node) {
  const int r = node->replacement;
  if (r < 0 || r >= instance->queueSize) return nullptr;
  _TBAnimTreeNode* replacement = &instance->treePool[r];
  if (replacement == node || replacement->type == BANIMTREENODE_FREE) return nullptr;
  // An ancestor (the root among them) would end up below itself.
  for (const _TBAnimTreeNode* a = node->parent; a; a = a->parent)
    if (a == replacement) return nullptr;
  return replacement;
}

// Copies the ring into an array, so callers can unlink or reorder children while they go through
// them. max must be at least 1, since the first child is stored before the count is tested.
int childrenOf(_TBAnimTreeNode* node, _TBAnimTreeNode** out, int max) {
  int count = 0;
  if (_TBAnimTreeNode* first = node->firstChild) {
    _TBAnimTreeNode* c = first;
    do {
      out[count++] = c;
      c = c->next;
    } while (c != first && count < max);
  }
  return count;
}

}  // namespace animtree

_TBAnimTreeNode* bGetNextFreeTreeNode(_TBActorInstance* instance, char) {
  if (!instance->treeRoot || !instance->treePool) return nullptr;
  for (int t = 0; t < instance->queueSize; ++t) {
    _TBAnimTreeNode* node = &instance->treePool[t];
    if (node->type != BANIMTREENODE_FREE) continue;
    // Marks the slot as taken; otherwise the next call would return the same node. The poses keep
    // their old contents here, and baAnimTreeAttachNode fills them.
    node->type = BANIMTREENODE_ALLOCATED;
    node->replacement = -1;
    node->priority = 0;
    node->index = static_cast<int8_t>(t);
    node->prev = node->next = node;
    node->parent = node->firstChild = nullptr;
    node->targetWeight = node->currentWeight = 1.0f;
    node->weightStep = 0.0f;
    node->flags = BANIMTREEFLAG_UNIFORM;
    node->blendOutTime = 0.0f;
    std::memset(node->weights, 0xFF, size_t(instance->nodeCount));
    return node;
  }
  return nullptr;
}

// Equal priorities give -1, meaning "already in order", so the insertion sort in bResortAnimTree
// keeps equal siblings in their present order.
int animTreeCompare(const void* a, const void* b) {
  const _TBAnimTreeNode* x = *static_cast<_TBAnimTreeNode* const*>(a);
  const _TBAnimTreeNode* y = *static_cast<_TBAnimTreeNode* const*>(b);
  return x->priority < y->priority ? 1 : -1;
}

void bResortAnimTree(_TBAnimTreeNode* parent) {
  _TBAnimTreeNode* first = parent->firstChild;
  if (!first || first->next == first) return;
  _TBAnimTreeNode* children[kMaxChildren];
  const int count = childrenOf(parent, children, kMaxChildren);
  // An insertion sort through the comparison: it never reports equality, which qsort may not be given.
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && animTreeCompare(&children[j - 1], &children[j]) > 0; --j) {
      _TBAnimTreeNode* t = children[j - 1];
      children[j - 1] = children[j];
      children[j] = t;
    }
  // Rebuilds the ring from the sorted array; the modulo joins the last child to the first, so of
  // three children index 2 links on to index 0.
  for (int i = 0; i < count; ++i) {
    children[i]->next = children[(i + 1) % count];
    children[(i + 1) % count]->prev = children[i];
  }
  parent->firstChild = children[0];
}

// The node must not be linked anywhere yet. It goes ahead of siblings of equal priority: a new 3
// among 5, 3, 3 gives 5, new, 3, 3. A new 1 goes round the whole ring and is inserted before the
// 5, which makes it the last child while firstChild stays on the 5.
void bAnimTreeAttachNode(_TBAnimTreeNode* node, _TBAnimTreeNode* parent) {
  node->parent = parent;
  _TBAnimTreeNode* first = parent->firstChild;
  if (!first) {
    node->prev = node->next = node;
    parent->firstChild = node;
    return;
  }
  _TBAnimTreeNode* before = first;
  do {
    if (before->priority <= node->priority) break;
    before = before->next;
  } while (before != first);
  // Every sibling higher: before is the first child again, and the node closes the ring.
  const bool higherThanAll = before == first && first->priority > node->priority;
  node->next = before;
  node->prev = before->prev;
  before->prev->next = node;
  before->prev = node;
  if (before == first && !higherThanAll) parent->firstChild = node;
}

_TBAnimTreeNode* baAnimTreeAttachNode(_TBActorInstance* instance, _TBAnimTreeNode* parent, char) {
  _TBActorAnimSegment* segment = baGetFirstFrame(instance->actor, nullptr);
  _TBAnimTreeNode* node = bGetNextFreeTreeNode(instance, 0);
  if (!node) return nullptr;
  bAnimTreeAttachNode(node, parent ? parent : instance->treeRoot);
  std::memset(node->weights, 0xFF, size_t(instance->nodeCount));
  // Two 16-bit key indices per actor node, left from the slot's previous use, start again at the
  // first key.
  std::memset(keyCaches(instance, node, 0), 0, 4 * size_t(instance->nodeCount));
  for (int i = 0; i < instance->nodeCount; ++i) {
    float* e = entry(instance, node, i);
    e[0] = e[1] = e[2] = 0.0f;
    e[3] = 1.0f;
    if (!noScale(instance)) e[4] = e[5] = e[6] = e[7] = 1.0f;
    float* q = entryOrientation(instance, e);
    q[0] = q[1] = q[2] = 0.0f;
    q[3] = 1.0f;
    // Runs after the defaults are written, because a part whose track is empty is not written and
    // keeps its zero position, unit scale or identity rotation.
    if (segment) evalEntry(instance, node, i, segment, segment->startTime, EVAL_POSITION | EVAL_SCALE | EVAL_ORIENTATION);
  }
  return node;
}

void bAnimTreeReplaceNode(_TBActorInstance* instance, _TBAnimTreeNode* old, _TBAnimTreeNode* replacement) {
  if (!old || !replacement || old == replacement) return;
  for (const _TBAnimTreeNode* a = old->parent; a; a = a->parent)
    if (a == replacement) return;  // it would end up below itself
  // A replacement still linked elsewhere would leave two rings sharing it.
  unlink(replacement);
  _TBAnimTreeNode* parent = old->parent;
  if (parent && parent->firstChild == old) parent->firstChild = replacement;
  replacement->parent = parent;
  if (instance->treeRoot == old) instance->treeRoot = replacement;
  if (_TBAnimTreeNode* first = old->firstChild) {
    replacement->firstChild = first;
    _TBAnimTreeNode* c = first;
    do {
      c->parent = replacement;
      c = c->next;
    } while (c != first);
  }
  if (old->next == old) {
    replacement->prev = replacement->next = replacement;
  } else {
    replacement->prev = old->prev;
    replacement->next = old->next;
    old->prev->next = replacement;
    old->next->prev = replacement;
  }
  old->prev = old->next = old;
  old->parent = old->firstChild = nullptr;
  freeNode(old);
  // Only the place in the tree is handed over. The replacement keeps its own priority, which may
  // not fit old's position among the siblings.
  if (parent) bResortAnimTree(parent);
}

// The node may not be null here, although baAnimTreeFlush accepts that. A null result does not
// prove the node is gone, since the flush leaves persistent nodes in place.
_TBAnimTreeNode* baAnimTreeRemoveNode(_TBActorInstance* instance, _TBAnimTreeNode* node) {
  _TBAnimTreeNode* replacement = replacementOf(instance, node);
  if (!replacement) {
    baAnimTreeFlush(instance, node);
    return nullptr;
  }
  bAnimTreeReplaceNode(instance, node, replacement);
  return replacement;
}

int baAnimTreeFlush(_TBActorInstance* instance, _TBAnimTreeNode* node) {
  if (!node) node = instance->treeRoot;
  if (!node) return 0;
  _TBAnimTreeNode* children[kMaxChildren];
  // The recursion unlinks children from this ring, so it works from a copy. Children go before
  // their parent, and one that stays does not stop its siblings from being flushed.
  const int count = childrenOf(node, children, kMaxChildren);
  int kept = 0;
  for (int k = count - 1; k >= 0; --k)
    if (!baAnimTreeFlush(instance, children[k])) kept = 1;
  // A kept descendant keeps every ancestor up to the node the flush began at, so it never loses
  // its parent.
  if (kept || (node->flags & BANIMTREEFLAG_PERSISTENT)) return 0;
  // Raised while the node is still linked and its callback still set; freeNode clears the
  // callback.
  raise(instance, node, BANIMTREECB_FLUSHED);
  unlink(node);
  node->firstChild = nullptr;
  freeNode(node);
  return 1;
}
