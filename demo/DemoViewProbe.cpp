// The view probe: the 3D scene's quad and strip stand again as static bodies
// of a small simulation (a thin box each: the quad, and every panel of the
// strip). Once a second a segment is cast from the active camera along its
// view, nearest hit only; what it meets and how far ahead is logged when it
// changes and shown on the screen.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "demo/DemoCommon.h"
#include "demo/DemoMode.h"
#include "demo/DemoSceneShapes.h"
#include "display/font.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFMode.h"
#include "framework/CFModeStack.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "simulation/simulation_query.h"

namespace {

// A hit's time is multiplied by this same length to get the distance, so the ray and the readout
// stay in step when it changes.
constexpr float kReach = 2000.0f;   // scene units along the view
constexpr float kEvery = 60.0f;     // sixtieths of a second between casts
constexpr float kThickness = 1.0f;  // half the depth of the stand-in boxes
// Each panel spans two neighbouring columns, so there is one panel fewer than columns and build
// can ask for column c + 1 without passing the last one.
constexpr int kPanels = kStripColumns - 1;

// Doubles as the "built" flag: probeUpdate builds while it is null, and probeStop has nothing to
// release then.
_TBSimulation* probeWorld = nullptr;
_TBBody* quadBody = nullptr;
_TBBody* panels[kPanels] = {};
float sinceCast = 0.0f;
char shown[48] = "";
char lastLogged[64] = "";

// Puts one box, centred on x, y, z and turned about the y axis, into probeWorld, which must exist
// already. The result is null when the geometry or the body can't be made, so probeStop tests each
// pointer before deleting.
_TBBody* addBox(float x, float y, float z, float halfX, float halfY, float turn) {
  _TBCollisionBox box{{0, 0, 0, 1}, {0, 0, 0, 1}, {halfX, halfY, kThickness, 1}};
  bmVanillaQuatYRotation(box.orientation, turn);
  _TBCollisionGeometry* g =
      bcCollisionGeometryCreate(nullptr, BBODYTYPE_BOX, &box, 0, nullptr, BGEOMFLAG_OWNSHAPE | BGEOMFLAG_COPYSHAPE);
  const float at[4] = {x, y, z, 1};
  _TBBody* b = g ? bcBodyCreate(nullptr, g, nullptr, at, nullptr, BBODYFLAG_OWNSGEOMETRY, 0, nullptr) : nullptr;
  if (b) bcSimulationAddBody(probeWorld, b, nullptr, nullptr);
  return b;
}

bool build() {
  probeWorld = bcSimulationCreate(nullptr, 4, BSIMCREATE_NOCONTACTSTORE, nullptr, 0, 0, 0, nullptr, 0, 0);
  if (!probeWorld) return false;
  bcSimulationSetMethod(probeWorld, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
  quadBody = addBox(0.5f * (kSceneQuadLeft + kSceneQuadRight), 0.5f * (kSceneQuadBottom + kSceneQuadTop), 0.0f,
                    0.5f * (kSceneQuadRight - kSceneQuadLeft), 0.5f * (kSceneQuadTop - kSceneQuadBottom), 0.0f);
  // Each panel sits at the midpoint of its two columns, half their distance wide to either side.
  // Columns at (0, 0) and (3, 4) in x and z give the centre (1.5, 2), the half width 2.5 and a
  // turn of atan2(4, 3), about 0.93 radians.
  for (int c = 0; c < kPanels; ++c) {
    float x0, z0, x1, z1, nx, nz;
    stripColumn(c, &x0, &z0, &nx, &nz);
    stripColumn(c + 1, &x1, &z1, &nx, &nz);
    const float dx = x1 - x0, dz = z1 - z0;
    panels[c] = addBox(0.5f * (x0 + x1), 0.5f * (kStripBottom + kStripTop), 0.5f * (z0 + z1),
                       0.5f * std::sqrt(dx * dx + dz * dz), 0.5f * (kStripTop - kStripBottom), std::atan2(dz, dx));
  }
  return true;
}

// Only the panels are compared, and what matches none of them is called the quad. A third kind of
// body in the simulation would need a case of its own here.
const char* nameOf(const _TBBody* b) {
  for (const _TBBody* p : panels)
    if (b == p) return "strip";
  return "quad";
}

// Gives null as soon as one link from mode stack to camera is missing; probeUpdate then skips the
// frame, and the time of that frame is not counted.
CFCamera* activeCamera() {
  CFMode* mode = feModeStack ? feModeStack->FindFirstVisibleMode(FMODESTACKFOCUS_RENDER, FMODEBEHAVIOUR_DEFAULT,
                                                                 FFOCUSSENSE_FROMBOTTOM)
                             : nullptr;
  CFCameraContext* cameras = mode ? mode->cameraContext : nullptr;
  return cameras ? cameras->activeCamera : nullptr;
}

// Relies on probeUpdate having checked the camera's transform and built the simulation.
void cast(const CFCamera* camera) {
  float m[4][4];
  camera->transform->GetMatrix(m);
  float start[4], delta[4];
  for (int k = 0; k < 3; ++k) {
    start[k] = camera->transform->position[k];
    delta[k] = kReach * m[2][k];  // the camera looks along its z axis
  }
  start[3] = delta[3] = 1.0f;
  // The reset comes before the fields are filled in, or it would undo them.
  TBSimRayTestParams params;
  bcSimRayTestParamsReset(&params);
  _TBCollision hit[1];
  params.flags = BSIMRAY_NEAREST | BCOLLFLAG_TIME;
  params.maxResults = 1;
  params.results = hit;
  char line[64];
  if (bcSimulationCheckRayCollisions(probeWorld, start, delta, &params, nullptr, nullptr) > 0) {
    // The time is a fraction of the segment: 0.25 of 2000 is 500 ahead.
    const float distance = hit[0].time * kReach;
    std::snprintf(shown, sizeof shown, "view: %s, %.0f ahead", nameOf(params.hitBody), double(distance));
    std::snprintf(line, sizeof line, "the view meets the %s %.0f ahead", nameOf(params.hitBody), double(distance));
  } else {
    std::snprintf(shown, sizeof shown, "view: nothing within %.0f", double(kReach));
    std::snprintf(line, sizeof line, "the view meets nothing within %.0f", double(kReach));
  }
  // The text holds the distance in whole units, so a change too small to alter the rounded number
  // is not logged again.
  if (std::strcmp(line, lastLogged) != 0) {
    std::snprintf(lastLogged, sizeof lastLogged, "%s", line);
    bkPrintf("CDemoMode: %s\n", line);
  }
}

void probeStart() {
  probeWorld = nullptr;
  sinceCast = 0.0f;
  shown[0] = lastLogged[0] = '\0';
}

void probeUpdate(float dt) {
  const CFCamera* camera = activeCamera();
  if (!camera || !camera->transform) return;
  // A failed build leaves probeWorld null, so it is tried again on the next update.
  if (!probeWorld && !build()) return;
  sinceCast += dt;
  if (sinceCast < kEvery) return;
  // Subtracting instead of zeroing keeps the overshoot: 59.5 + 1.2 leaves 0.7 towards the next
  // cast, so the average rate holds.
  sinceCast -= kEvery;
  cast(camera);
}

void probeRender() {
  if (!shown[0]) return;
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_SPRITE, 1);
  // As large as shown, whose text is at most 47 characters. No terminator is written, since the
  // count goes along to bdPrintROMFont.
  unsigned short wide[48];
  int n = 0;
  for (; shown[n]; ++n) wide[n] = static_cast<unsigned char>(shown[n]);
  bdPrintROMFont(wide, n, 24, 372, 128, 120, 90, 128, 0, nullptr);
}

void probeStop() {
  if (!probeWorld) return;
  // The bodies are deleted while the simulation they were added to still exists, and all pointers
  // are cleared so that a later start builds afresh.
  if (quadBody) bcBodyDelete(quadBody, 0);
  for (_TBBody* p : panels)
    if (p) bcBodyDelete(p, 0);
  bcSimulationDelete(probeWorld);
  probeWorld = nullptr;
  quadBody = nullptr;
  for (_TBBody*& p : panels) p = nullptr;
}

}  // namespace

extern const DemoSection demoViewProbeSection = {"view probe", probeStart, probeUpdate, probeRender, probeStop};
