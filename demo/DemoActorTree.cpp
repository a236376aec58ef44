// The skinned figure once more, animated by an animation tree: from a fixed
// frame (after the walking figure's pictures) it stands in the scene, plays
// its walk once and then cross-fades into its wave over half a second through
// a transient node that holds both. Every callback reason the tree raises
// goes to the log with the tree's shape at that moment.
#include <cstdio>
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "actor/animtree.h"
#include "actor/lights.h"
#include "actor/meshdraw.h"
#include "demo/DemoCommon.h"
#include "demo/DemoLitActor.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/package.h"
#include "kernel/resource.h"

namespace {

constexpr int kTreeStart = 331;
const float kSpot[4] = {-200.0f, -110.0f, -140.0f, 1.0f};  // left of the quad, where the walker has passed

_TBActorInstance* instance = nullptr;
_TBLightsource* lamp = nullptr;
const char* const kReasonNames[] = {"finished",      "flushed",      "fading in",  "looped",
                                    "before update", "after update", "blend done", "fading out"};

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
  bkPrintf("CDemoMode: figure tree: %s %s (node %d) on frame %d, tree %s\n", static_cast<const char*>(name),
           kReasonNames[reason], node->index, demoFrame, tree);
  return 0;
}

void begin() {
  _TBPackageIndex* media = demoMediaPackage();
  auto* figure = media ? reinterpret_cast<_TBActor*>(bkFindResourceByCRC(
                             EBRESTYPE_ACTOR, bkStringLwrCRC("figure", 0), media->id, 0, 0))
                       : nullptr;
  if (!figure) return;
  instance = bInitActorInstance(nullptr, figure, 6, BACTORINST_ANIMTREE | BACTORINST_NOSCALE, __FILE__, __LINE__);
  if (!instance) return;
  std::memcpy(instance->position, kSpot, sizeof kSpot);
  bmVanillaQuatYRotation(instance->orientation, 3.1415927f);  // turned toward the camera
  _TBAnimTreeNode* walk = baAnimTreeAttachNode(instance, nullptr, 0);
  _TBAnimTreeNode* wave = bGetNextFreeTreeNode(instance, 0);
  _TBActorAnimSegment* walkClip = baFindAnimSegmentByCRC(figure, bkStringCRC("walk", 0));
  _TBActorAnimSegment* waveClip = baFindAnimSegmentByCRC(figure, bkStringCRC("wave", 0));
  if (!walk || !wave || !walkClip || !waveClip) {
    bkPrintf("CDemoMode: figure tree could not be built\n");
    return;
  }
  // Half the clips' natural length: the pace the walking figure's queue plays at.
  baAnimTreeSetNodeType_Animation(instance, walk, walkClip, 0.5f, 0.0f, 0, 1);
  baAnimTreeSetNodeCallback(walk, onReason, const_cast<char*>("walk"), 0x83);
  baAnimTreeSetNodeType_Animation(instance, wave, waveClip, 0.5f, 0.0f, 0, -1);
  baAnimTreeSetNodeBlend(wave, 1.0f, 0.5f, 0.0f, BANIMTREEBLEND_NODE);
  baAnimTreeSetNodeCallback(wave, onReason, const_cast<char*>("wave"), 0x44);
  walk->replacement = wave->index;
  if ((lamp = baCreateLight(nullptr, 0))) {
    float d[4] = {-0.6f, 0.7f, -0.4f, 0.0f};
    baSetDirectionalLight(lamp, d);
    baSetLightColour(lamp, 120, 112, 96);
  }
  bkPrintf("CDemoMode: figure tree walks once, then waves\n");
}

void treeUpdate(float step) {
  if (demoFrame == kTreeStart) begin();
  if (instance) baUpdateNodes(instance, step, nullptr, nullptr);
}

void treeRender() {
  if (instance) demoDrawLitActor(instance, lamp);
}

void treeStop() { demoReleaseLitActor(&instance, &lamp); }

}  // namespace

extern const DemoSection demoActorTreeSection = {"actor tree", nullptr, treeUpdate, treeRender, treeStop};
