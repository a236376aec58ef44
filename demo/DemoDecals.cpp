// Decals: when the world loaded beside the showcase has a decal system named
// "Decals" (the sky level's), the showcase lays decals in it, since no world
// script lays any: a square on the floor every second that lives 2.5 s and is
// then aged out, a permanent triangle beside them and a permanent decal
// standing over the crate that turns to face the camera as the camera moves.
// Each lay is logged with the decals the system then holds.
#include <cfloat>

#include "demo/DemoMode.h"
#include "framework/CFModeStack.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "world/CFMode_World.h"

namespace {
constexpr int kEvery = 60;  // frames between squares
constexpr float kSquareLife = 2.5f;

int framesSeen = 0;
int squaresLaid = 0;
bool permanentLaid = false;

CFWorldNodeDecalSystem* findDecals() {
  auto* world = feModeStack ? static_cast<CFMode_World*>(feModeStack->FindEntry("CFMode_World", 0)) : nullptr;
  CFWorldSector* sector = nullptr;
  CFWorldNode* node = world ? world->FindNode("Decals", &sector, 1) : nullptr;
  return node && node->type == FNODETYPE_DECALSYSTEM ? static_cast<CFWorldNodeDecalSystem*>(node) : nullptr;
}

void decalsStart() {
  framesSeen = squaresLaid = 0;
  permanentLaid = false;
}

void decalsUpdate(float) {
  CFWorldNodeDecalSystem* decals = findDecals();
  if (!decals) return;
  static constexpr float kUp[3] = {0.0f, 1.0f, 0.0f}, kAhead[3] = {0.0f, 0.0f, 1.0f},
                         kTowardCamera[3] = {0.0f, 0.0f, -1.0f};
  if (!permanentLaid) {
    permanentLaid = true;
    const float corner[3] = {240.0f, 1.0f, -220.0f}, stand[3] = {0.0f, 130.0f, -60.0f};
    decals->AddSimpleTriDecal(corner, kUp, 90.0f, 127, 90, 60, 127, FLT_MAX, 1.0f, 1.0f, 0.0f, 0.0f, kAhead);
    if (_TFDecalInfo* facing =
            decals->AddSimpleDecal(stand, kTowardCamera, 40.0f, 90, 127, 90, 127, FLT_MAX, 1.0f, 1.0f, 0.0f, 0.0f, kUp))
      decals->MakeDecalCameraFacing(facing, -1.0f, -1.0f);
    bkPrintf("Demo decals: a triangle and a facing decal laid (frame %d), %d decals\n", framesSeen,
             int(decals->decalCount));
  }
  if (framesSeen++ % kEvery) return;
  const float at[3] = {-300.0f + 75.0f * float(squaresLaid % 8), 1.0f, -200.0f};
  decals->AddSimpleDecal(at, kUp, 60.0f, 127, 127, 127, 127, kSquareLife, 1.0f, 1.0f, 0.0f, 0.0f, kAhead);
  ++squaresLaid;
  bkPrintf("Demo decals: square %d laid (frame %d), %d decals\n", squaresLaid, framesSeen - 1,
           int(decals->decalCount));
}
}  // namespace

extern const DemoSection demoDecalsSection = {"decals", decalsStart, decalsUpdate, nullptr, nullptr};
