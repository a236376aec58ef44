// Tree-mode instances of animated actors for the animation-tree tests, and
// a callback that records every reason it is called for.
#pragma once
#include <string>
#include <vector>

#include "actor/animtree.h"
#include "tests/actor/anim_fixture.h"

struct TreeTest : AnimTest {
  std::vector<std::string> reasons;  // "REASON NODEINDEX" of each callback

  _TBActorInstance* treeOf(_TBActor* a, int poolSize = 8, unsigned flags = 0) {
    _TBActorInstance* i = bInitActorInstance(nullptr, a, poolSize, BACTORINST_ANIMTREE | flags, __FILE__, __LINE__);
    if (i) instances.push_back(i);
    return i;
  }
  /// Records the reason and answers 0.
  static int note(EBAnimTreeCallbackReason reason, _TBActorInstance*, _TBAnimTreeNode* node, void* self) {
    static_cast<TreeTest*>(self)->reasons.push_back(std::to_string(int(reason)) + " " + std::to_string(node->index));
    return 0;
  }
  void watch(_TBAnimTreeNode* node, unsigned char mask = 0xFF) { baAnimTreeSetNodeCallback(node, note, this, mask); }
  /// The children of node by pool index, in ring order.
  static std::vector<int> children(const _TBAnimTreeNode* node) {
    std::vector<int> out;
    if (const _TBAnimTreeNode* first = node->firstChild) {
      const _TBAnimTreeNode* c = first;
      do {
        out.push_back(c->index);
        if (c->parent != node) out.push_back(-100);  // a child that does not name its parent
        if (c->next->prev != c) out.push_back(-200);  // a broken ring
        c = c->next;
      } while (c != first && out.size() < 300);
    }
    return out;
  }
};
