// The skinned figure in the scene: once the scene's camera has settled, an
// instance of the media package's "figure" (a one-weight display-list skin)
// walks across the scene in front of the quad, its walk loop's root motion
// carrying it along, posed and prepared every frame and drawn in the normal
// mode with a black outline as its second pass, lit by a light of the actor
// layer from the upper left.
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "actor/lights.h"
#include "actor/meshdraw.h"
#include "actor/rendermodes.h"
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

constexpr int kSkinStart = 250;  // after the scene's camera blend
constexpr float kLeft = -260.0f, kRight = 220.0f;
const float kStart[4] = {kLeft, -110.0f, -140.0f, 1.0f};

_TBActorInstance* walker = nullptr;
_TBLightsource* sun = nullptr;
_TBActRenderMode_Outline outline = {1.6f, 0, 0, 0, 255, 0};

void skinStart() {
  walker = nullptr;
  sun = nullptr;
}

void begin() {
  _TBPackageIndex* media = demoMediaPackage();
  if (!media) return;
  auto* figure = reinterpret_cast<_TBActor*>(
      bkFindResourceByCRC(EBRESTYPE_ACTOR, bkStringLwrCRC("figure", 0), media->id, 0, 0));
  if (!figure || !(figure->flags & BACTORFLAG_SOFTSKIN)) {
    bkPrintf("CDemoMode: no skinned figure\n");
    return;
  }
  walker = bInitActorInstance(nullptr, figure, 2, BACTORINST_NOSCALE, __FILE__, __LINE__);
  if (!walker) return;
  std::memcpy(walker->position, kStart, sizeof kStart);
  // The clip walks toward -z: a quarter turn about y sends it along +x.
  bmVanillaQuatYRotation(walker->orientation, -1.5707963f);
  baSetActorRenderMode(walker, 1, BACTRENDERMODE_OUTLINE, &outline);
  _TBActorAnimSegment* loop = baFindAnimSegmentByCRC(figure, bkStringCRC("walk", 0));
  if (loop) baQueueAnimNormal(walker, loop, 1024, -1, BANIMQUEUE_LOOP, nullptr, nullptr, 0);
  if ((sun = baCreateLight(nullptr, 0))) {
    float d[4] = {-0.6f, 0.7f, -0.4f, 0.0f};
    baSetDirectionalLight(sun, d);
    baSetLightColour(sun, 120, 112, 96);
  }
  bkPrintf("CDemoMode: the skinned figure walks (%d bones, %d weight%s, %s)\n", figure->skinMatrixCount,
           figure->skin.maxWeights, figure->skin.maxWeights == 1 ? "" : "s",
           (figure->skin.flags & BSOFTSKINFLAG_DISPLAYLIST) ? "display list" : "blended vertices");
}

void skinUpdate(float step) {
  if (demoFrame == kSkinStart) begin();
  if (!walker) return;
  float root[4] = {0, 0, 0, 1}, turn[4];
  baUpdateNodes(walker, step, root, turn);
  float along[4];
  bmVanillaQuatRotateVector2(along, walker->orientation, root);
  for (int c = 0; c < 3; ++c) walker->position[c] += along[c];
  if (walker->position[0] > kRight) walker->position[0] = kLeft;
}

void skinRender() {
  if (walker) demoDrawLitActor(walker, sun);
}

void skinStop() { demoReleaseLitActor(&walker, &sun); }

}  // namespace

extern const DemoSection demoSkinSection = {"skin", skinStart, skinUpdate, skinRender, skinStop};
