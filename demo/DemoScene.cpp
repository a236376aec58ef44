// The 3D scene: a lit, textured quad and a curved, textured triangle strip in
// perspective with the depth test on, seen through two cameras of the demo
// mode's camera context. The view starts from camera A, on the left; from
// kSwitchFrame it blends linearly to camera B, on the right, over
// kBlendSeconds. A directional light and the ambient colour of the mode's
// lighting context light it.
#include <cmath>

#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "demo/DemoSceneShapes.h"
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
#include "platform/gx/gx.h"

namespace {

constexpr int kSwitchFrame = 106;  // a little after the background's fade-in
constexpr float kBlendSeconds = 2.0f;
const float kEyeA[4] = {-300.0f, 150.0f, -600.0f, 1.0f};
const float kEyeB[4] = {300.0f, 150.0f, -600.0f, 1.0f};
const float kTarget[4] = {0.0f, 0.0f, 0.0f, 1.0f};


// A light the display can be given: a direction in world space and a colour.
// It stands in for the actor layer's lights until that layer exists.
struct SceneLight : CFLightsource {
  float direction[3];  // the way the light travels, unit length
  GXColor colour;
};

CFCamera* cameraA = nullptr;
CFCamera* cameraB = nullptr;
_TBVertexBuffer* strip = nullptr;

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
    vertex(kSceneQuadLeft, kSceneQuadBottom, 0.0f, 0.0f, -1.0f, 128, 128, 128, 0.0f, 1.0f),
    vertex(kSceneQuadLeft, kSceneQuadTop, 0.0f, 0.0f, -1.0f, 128, 128, 128, 0.0f, 0.0f),
    vertex(kSceneQuadRight, kSceneQuadBottom, 0.0f, 0.0f, -1.0f, 128, 128, 128, 1.0f, 1.0f),
    vertex(kSceneQuadRight, kSceneQuadTop, 0.0f, 0.0f, -1.0f, 128, 128, 128, 1.0f, 0.0f),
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
    float x, z, nx, nz;
    stripColumn(c, &x, &z, &nx, &nz);
    // Tinted from warm on the left to cool on the right; the checker three times across, twice up.
    const uint8_t r = uint8_t(128 - 48 * f), b = uint8_t(80 + 48 * f);
    v[2 * c] = vertex(x, kStripBottom, z, nx, nz, r, 112, b, 3.0f * f, 2.0f);
    v[2 * c + 1] = vertex(x, kStripTop, z, nx, nz, r, 112, b, 3.0f * f, 0.0f);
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

  lights->SetAmbientColour(40, 40, 56, FCHANGE_IMMEDIATE, 0.0f);
  if (SceneLight* sun = bkNew(BHEAPTAG_NEW_FECORE) SceneLight()) {
    // From the upper left, in front of the scene: the strip's right end gets none of it.
    const float d[3] = {0.75f, -0.45f, 0.5f};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; ++i) sun->direction[i] = d[i] / length;
    sun->colour = GXColor{230, 220, 200, 255};
    lights->AddLight(sun, FLIGHTFLAG_ENABLED, 0);
    sun->Release();  // the context holds it now
  }
}

void sceneStart() {
  cameraA = cameraB = nullptr;
  strip = nullptr;
}

void sceneUpdate(float) {
  if (!cameraA && !cameraB && !strip) setUp();
  CFMode* mode = sceneMode();
  if (demoFrame == kSwitchFrame && mode && mode->cameraContext && cameraB)
    mode->cameraContext->SetActiveCamera(cameraB, FCHANGE_LINEAR, kBlendSeconds);
}

uint8_t channel(float value) { return uint8_t(std::fmin(255.0f, std::fmax(0.0f, value))); }

// Gives the display the enabled lights of the active lighting context: each
// directional light becomes a hardware light far away against its direction,
// in the eye space of the view just set up, over the context's ambient colour.
void loadLights() {
  uint32_t mask = 0;
  GXColor ambient{0, 0, 0, 255};
  if (CFLightingContext* context = fCurrentLightingContext) {
    ambient.r = channel(context->ambient[0]);
    ambient.g = channel(context->ambient[1]);
    ambient.b = channel(context->ambient[2]);
    int slot = 0;
    for (CFLightsource* l = context->enabledLights.next; l != &context->enabledLights && slot < 8; l = l->next) {
      const SceneLight* light = dynamic_cast<const SceneLight*>(l);
      if (!light || !(light->flags & 1u)) continue;  // not switched on in the lighting
      const float(*view)[4] = bViewInfo.viewMatrix;
      float eye[3];
      for (int j = 0; j < 3; ++j)
        eye[j] = light->direction[0] * view[0][j] + light->direction[1] * view[1][j] + light->direction[2] * view[2][j];
      GXLightObj hardware;
      GXInitLightColor(&hardware, light->colour);
      GXInitLightPos(&hardware, -1.0e6f * eye[0], -1.0e6f * eye[1], -1.0e6f * eye[2]);
      GXInitLightAttn(&hardware, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
      const GXLightID id = static_cast<GXLightID>(1u << slot++);
      GXLoadLightObjImm(&hardware, id);
      mask |= id;
    }
  }
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP, GX_AF_NONE);
  GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetChanAmbColor(GX_COLOR0A0, ambient);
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
  loadLights();
  bdSetTexture(0, checker);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
  bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, strip, 0, strip->count);
  bdSetTexture(0, nullptr);
  // What is drawn after the scene is not lit.
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
}

void sceneStop() {
  // The mode's camera context keeps its own references until the mode goes.
  if (cameraA) cameraA->Release();
  if (cameraB) cameraB->Release();
  cameraA = cameraB = nullptr;
  if (strip) bdVertexBufferDestroy(strip);
  strip = nullptr;
}

}  // namespace

extern const DemoSection demoSceneSection = {"scene", sceneStart, sceneUpdate, sceneRender, sceneStop};
