/*
 * Fetches a node's attachments into a fixed array of UTIL_MOST_ATTACHED entries, then walks that
 * array to switch effects or to rebuild the same attachments on a clone.
 */
#include "game/props/UtilAttachedNodes.h"

#include "game/core/CGameMode_World.h"
#include "game/effects/UtilEffects.h"
#include "world/CFWorldNode.h"

int UtilAttachedNodes(CFWorldNode* node, CFWorldNode** out) {
  if (!node) return 0;
  // The count goes in as the capacity of out, which therefore needs room for UTIL_MOST_ATTACHED
  // pointers.
  int count = UTIL_MOST_ATTACHED;
  node->GetNodeAttachments(&count, out);
  return count;
}

void UtilSwitchAttachedEffects(CFWorldNode* node, bool on, bool hideAndClear) {
  CFWorldNode* attached[UTIL_MOST_ATTACHED];
  const int count = UtilAttachedNodes(node, attached);
  for (int i = 0; i < count; ++i) {
    if (on) UtilSwitchOnEffectRecursive(attached[i], nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
    else UtilSwitchOffEffectRecursive(attached[i], hideAndClear, 0, hideAndClear);
  }
}

void UtilCloneAttachedNodes(CGameMode_World* world, CFWorldNode* source, CFWorldNode* clone) {
  if (!world || !clone) return;
  CFWorldNode* attached[UTIL_MOST_ATTACHED];
  const int count = UtilAttachedNodes(source, attached);
  for (int i = 0; i < count; ++i) {
    const TFAttachment* a = attached[i]->attachment;
    CFWorldNode* c = world->CloneNode(attached[i], 0, nullptr, 0, nullptr, 0);
    if (!c || !a) continue;
    // The parameters come from the source's attachment, so the copy hangs from the same sub-node
    // with the same offset.
    c->MakeAttachment(clone, a->subNodeCrc, a->flags, a->offset);
    c->Reset();
    c->EnableNode(0);
    c->ShowNode(0);
  }
}
