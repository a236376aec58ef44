// The 3D scene: a lit, textured quad and a curved, textured triangle strip in
// perspective with the depth test on, seen through two cameras of the demo
// mode's camera context. The view starts from camera A, on the left; from
// kSwitchFrame it blends linearly to camera B, on the right, over
// kBlendSeconds. A directional light and the ambient colour of the mode's
// lighting context light it, through the actor layer's lights; the light is
// on only while the scene is drawn, so that the other sections keep theirs.
#include <cmath>

#include "actor/lights.h"
#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFLightingContext.h"
#include "framework/CFMode.h"
#include "framework/CFModeStack.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

namespace {

constexpr int kSwitchFrame = 106;  // a little after the background's fade-in
constexpr float kBlendSeconds = 2.0f;
const float kEyeA[4] = {-300.0f, 150.0f, -600.0f, 1.0f};
const float kEyeB[4] = {300.0f, 150.0f, -600.0f, 1.0f};
const float kTarget[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The strip: an arc of a vertical cylinder bulging towards the cameras, so
// that the light falls on it at every angle from full to none.
constexpr int kStripColumns = 9;
constexpr float kStripCentreX = 170.0f, kStripCentreZ = 120.0f, kStripRadius = 170.0f;
constexpr float kStripHalfAngle = 70.0f * 3.14159265f / 180.0f;

CFCamera* cameraA = nullptr;
CFCamera* cameraB = nullptr;
_TBVertexBuffer* strip = nullptr;
CFLightsource* sun = nullptr;

CFMode* sceneMode() {
  return feModeStack ? feModeStack->FindFirstVisibleMode(FMODESTACKFOCUS_RENDER, FMODEBEHAVIOUR_DEFAULT,
                                                         FFOCUSSENSE_FROMBOTTOM)
                     : nullptr;
}

_TBPrimVertex vertex(float x, float y, float z, float nx, float nz, uint8_t r, uint8_t g, uint8_t b, float u,
                     float v) {
  _TBPrimVertex p{};
  p.x = x;
  p.y = y;
  p.z = z;
  p.nx = nx;
  p.nz = nz;
  p.r = r;
  p.g = g;
  p.b = b;
  p.a = 128;
  p.u = u;
  p.v = v;
  return p;
}

// Facing the cameras, on the left of the origin; strip order (x0, y0), (x0, y1), (x1, y0), (x1, y1).
_TBPrimVertex quad[4] = {
    vertex(-290.0f, -110.0f, 0.0f, 0.0f, -1.0f, 128, 128, 128, 0.0f, 1.0f),
    vertex(-290.0f, 130.0f, 0.0f, 0.0f, -1.0f, 128, 128, 128, 0.0f, 0.0f),
    vertex(-50.0f, -110.0f, 0.0f, 0.0f, -1.0f, 128, 128, 128, 1.0f, 1.0f),
    vertex(-50.0f, 130.0f, 0.0f, 0.0f, -1.0f, 128, 128, 128, 1.0f, 0.0f),
};

bool fillStrip() {
  if (!bdVertexBufferCreate(&strip, 2 * kStripColumns, BVERTTYPE_SINGLE, 0, 0)) return false;
  _TBPrimVertex* v = static_cast<_TBPrimVertex*>(bdVertexBufferLock(strip, 0));
  if (!v) {
    bdVertexBufferDestroy(strip);
    strip = nullptr;
    return false;
  }
  for (int c = 0; c < kStripColumns; ++c) {
    const float f = float(c) / float(kStripColumns - 1);
    const float angle = (2.0f * f - 1.0f) * kStripHalfAngle;
    const float nx = std::sin(angle), nz = -std::cos(angle);
    const float x = kStripCentreX + kStripRadius * nx, z = kStripCentreZ + kStripRadius * nz;
    // Tinted from warm on the left to cool on the right; the checker three times across, twice up.
    const uint8_t r = uint8_t(128 - 48 * f), b = uint8_t(80 + 48 * f);
    v[2 * c] = vertex(x, -100.0f, z, nx, nz, r, 112, b, 3.0f * f, 2.0f);
    v[2 * c + 1] = vertex(x, 120.0f, z, nx, nz, r, 112, b, 3.0f * f, 0.0f);
  }
  bdVertexBufferUnlock(strip);
  return true;
}

CFCamera* newCamera(const float* eye) {
  CFCamera* camera = static_cast<CFCamera*>(feCreateClass("CFCamera"));
  if (camera && camera->transform) camera->transform->SetLookAt(eye, kTarget, 0.0f);
  return camera;
}

// Once the demo mode is on the stack: its cameras, its light and the strip's buffer.
void setUp() {
  CFMode* mode = sceneMode();
  if (!mode) return;
  if (!mode->cameraContext) mode->SetCameraContext(mode->GetCameraContext());
  if (!mode->lightingContext) mode->SetLightingContext(mode->GetLightingContext());
  CFCameraContext* cameras = mode->cameraContext;
  CFLightingContext* lights = mode->lightingContext;
  if (!cameras || !lights) return;
  cameraA = newCamera(kEyeA);
  cameraB = newCamera(kEyeB);
  if (!cameraA || !cameraB || !fillStrip()) {
    bkPrintf("CDemoMode: no 3D scene\n");
    return;
  }
  cameras->AddCamera(cameraA);
  cameras->AddCamera(cameraB);
  cameras->SetActiveCamera(cameraA, FCHANGE_NONE, 0.0f);

  // Light and ambient colours run 0 to 127 and reach the hardware doubled.
  lights->SetAmbientColour(20, 20, 28, FCHANGE_IMMEDIATE, 0.0f);
  if ((sun = lights->AddLight(nullptr, 0, 1))) {
    // From the upper left, in front of the scene: the strip's right end gets none of it.
    float towardsLight[4] = {-0.75f, 0.45f, -0.5f, 0.0f};
    baSetDirectionalLight(sun, towardsLight);
    baSetLightColour(sun, 115, 110, 100);
  }
}

void sceneStart() {
  cameraA = cameraB = nullptr;
  strip = nullptr;
  sun = nullptr;
}

void sceneUpdate(float) {
  if (!cameraA && !cameraB && !strip) setUp();
  CFMode* mode = sceneMode();
  if (demoFrame == kSwitchFrame && mode && mode->cameraContext && cameraB)
    mode->cameraContext->SetActiveCamera(cameraB, FCHANGE_LINEAR, kBlendSeconds);
}

void sceneRender() {
  _TBTexture* checker = demoTexture("checker");
  if (!checker || !strip || !cameraA) return;  // the textures or the cameras are not there yet
  // The mode's render has set the view up from the active camera.
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 1);
  bdSetIdentityObjectMatrix();
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREBYVERTEX, 1, 0);
  CFLightingContext* lights = sceneMode() ? sceneMode()->lightingContext : nullptr;
  if (lights && sun) lights->Enable(sun, 1);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
  bdSetTexture(0, checker);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
  bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, strip, 0, strip->count);
  bdSetTexture(0, nullptr);
  // What is drawn after the scene is not lit.
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  if (lights && sun) lights->Enable(sun, 0);
}

void sceneStop() {
  // The mode's camera context keeps its own references until the mode goes.
  if (cameraA) cameraA->Release();
  if (cameraB) cameraB->Release();
  cameraA = cameraB = nullptr;
  if (strip) bdVertexBufferDestroy(strip);
  strip = nullptr;
  sun = nullptr;  // the mode's lighting context holds it
}

}  // namespace

extern const DemoSection demoSceneSection = {"scene", sceneStart, sceneUpdate, sceneRender, sceneStop};
