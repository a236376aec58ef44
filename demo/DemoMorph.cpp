// The figure's morph target: from a fixed frame (after the animation tree's
// pictures) an instance of the media package's "figure" stands right of the
// quad and plays its "grow" clip once, whose weight track raises the one
// morph target from 0 to full weight: the head's top stretches up and out.
// Pose preparation applies the weights each frame. The figures share the
// actor's vertex store, so the others show the morph where they are drawn
// without an outline pass of their own in between.
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "actor/lights.h"
#include "demo/DemoCommon.h"
#include "demo/DemoLitActor.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/package.h"
#include "kernel/resource.h"

namespace {

constexpr int kMorphStart = 431;
const float kSpot[4] = {170.0f, -110.0f, -140.0f, 1.0f};

_TBActorInstance* instance = nullptr;
_TBLightsource* lamp = nullptr;
bool logged = false;

void begin() {
  _TBPackageIndex* media = demoMediaPackage();
  auto* figure = media ? reinterpret_cast<_TBActor*>(bkFindResourceByCRC(
                             EBRESTYPE_ACTOR, bkStringLwrCRC("figure", 0), media->id, 0, 0))
                       : nullptr;
  _TBActorAnimSegment* grow = figure ? baFindAnimSegmentByCRC(figure, bkStringCRC("grow", 0)) : nullptr;
  if (!grow || !figure->skin.morph) {
    bkPrintf("CDemoMode: no morphed figure\n");
    return;
  }
  instance = bInitActorInstance(nullptr, figure, 2, BACTORINST_NOSCALE, __FILE__, __LINE__);
  if (!instance) return;
  std::memcpy(instance->position, kSpot, sizeof kSpot);
  baQueueAnimNormal(instance, grow, 1024, -1, 0, nullptr, nullptr, 0);
  if ((lamp = baCreateLight(nullptr, 0))) {
    float d[4] = {0.5f, 0.6f, -0.6f, 0.0f};
    baSetDirectionalLight(lamp, d);
    baSetLightColour(lamp, 112, 120, 100);
  }
  bkPrintf("CDemoMode: the figure grows (%u morph target%s, %u morphed vertices)\n", figure->skin.morph->targetCount,
           figure->skin.morph->targetCount == 1 ? "" : "s", figure->skin.morph->vertexCount);
}

void morphStart() {
  instance = nullptr;
  lamp = nullptr;
  logged = false;
}

void morphUpdate(float step) {
  if (demoFrame == kMorphStart) begin();
  if (!instance) return;
  baUpdateNodes(instance, step, nullptr, nullptr);
  if (!logged && instance->nodes[0].morphWeights[0] >= 1.0f) {
    bkPrintf("CDemoMode: the figure's morph reached full weight on frame %d\n", demoFrame);
    logged = true;
  }
}

void morphRender() {
  if (instance) demoDrawLitActor(instance, lamp);
}

void morphStop() { demoReleaseLitActor(&instance, &lamp); }

}  // namespace

extern const DemoSection demoMorphSection = {"morph", morphStart, morphUpdate, morphRender, morphStop};
