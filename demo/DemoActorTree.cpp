// The figure once more, animated by an animation tree: its walk plays once,
// then cross-fades into its wave over a quarter of a second through a
// transient node that holds both. Every callback reason the tree raises goes
// to the log with the tree's shape at that moment.
#include <cstdio>
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "actor/animtree.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/package.h"
#include "kernel/resource.h"

namespace {

_TBActor* figure = nullptr;
_TBActorInstance* instance = nullptr;
bool looked = false;  // the media package has been searched
const char* const kReasonNames[] = {"finished",      "flushed",        "fading in",  "looped",
                                    "before update", "after update",   "blend done", "fading out"};

// "index[children …]" of the tree below node, cut short at the buffer's end.
void shape(const _TBAnimTreeNode* node, char* out, size_t size) {
  const size_t used = std::strlen(out);
  if (used + 1 >= size) return;
  std::snprintf(out + used, size - used, "%d", node->index);
  if (!node->firstChild) return;
  std::strncat(out, "[", size - std::strlen(out) - 1);
  const _TBAnimTreeNode* c = node->firstChild;
  do {
    if (c != node->firstChild) std::strncat(out, " ", size - std::strlen(out) - 1);
    shape(c, out, size);
    c = c->next;
  } while (c != node->firstChild);
  std::strncat(out, "]", size - std::strlen(out) - 1);
}

int onReason(EBAnimTreeCallbackReason reason, _TBActorInstance* inst, _TBAnimTreeNode* node, void* name) {
  char tree[128] = "";
  shape(inst->treeRoot, tree, sizeof tree);
  bkPrintf("CDemoMode: figure tree: %s %s (node %d), tree %s\n", static_cast<const char*>(name),
           kReasonNames[reason], node->index, tree);
  return 0;
}

void start() {
  _TBAnimTreeNode* walk = baAnimTreeAttachNode(instance, nullptr, 0);
  _TBAnimTreeNode* wave = bGetNextFreeTreeNode(instance, 0);
  _TBActorAnimSegment* walkClip = baFindAnimSegmentByCRC(figure, bkStringCRC("walk", 0));
  _TBActorAnimSegment* waveClip = baFindAnimSegmentByCRC(figure, bkStringCRC("wave", 0));
  if (!walk || !wave || !walkClip || !waveClip) {
    bkPrintf("CDemoMode: figure tree could not be built\n");
    return;
  }
  baAnimTreeSetNodeType_Animation(instance, walk, walkClip, 1.0f, 0.0f, 0, 1);
  baAnimTreeSetNodeCallback(walk, onReason, const_cast<char*>("walk"), 0x83);
  baAnimTreeSetNodeType_Animation(instance, wave, waveClip, 1.0f, 0.0f, 0, -1);
  baAnimTreeSetNodeBlend(wave, 1.0f, 0.25f, 0.0f, BANIMTREEBLEND_NODE);
  baAnimTreeSetNodeCallback(wave, onReason, const_cast<char*>("wave"), 0x44);
  walk->replacement = wave->index;
  bkPrintf("CDemoMode: figure tree walks once, then waves\n");
}

void treeUpdate(float step) {
  if (instance) baUpdateNodes(instance, step, nullptr, nullptr);
  if (looked) return;
  _TBPackageIndex* media = demoMediaPackage();
  if (!media) return;
  looked = true;
  figure = reinterpret_cast<_TBActor*>(
      bkFindResourceByCRC(EBRESTYPE_ACTOR, bkStringLwrCRC("figure", 0), media->id, 0, 0));
  if (!figure) return;
  instance = bInitActorInstance(nullptr, figure, 6, BACTORINST_ANIMTREE, __FILE__, __LINE__);
  if (instance) start();
}

void treeStop() {
  baFreeActorInstance(instance);
  instance = nullptr;
  figure = nullptr;
  looked = false;
}

}  // namespace

extern const DemoSection demoActorTreeSection = {"actor tree", nullptr, treeUpdate, nullptr, treeStop};
