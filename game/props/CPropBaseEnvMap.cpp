// The prop's environment map: the matrix its class's kind builds before each
// draw, and the texture callback that lights the environment pass with the
// prop's own colour alone, undone once the prop has drawn.
#include <cmath>

#include "actor/lights.h"
#include "actor/rendermodes.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropBase.h"
#include "kernel/maths/gcmatrix.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeLight.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
// The world's lighting mode whose lights a specular map may follow.
constexpr int32_t kManagedLights = 2;
constexpr int32_t kDirectionalLight = 1, kSpotLight = 3;
// Kind 3's light, before it turns with the camera's travel.
constexpr float kTravelLight[3] = {0.0f, -0.70710678f, 0.70710678f};

// The engine's ambient light while an environment pass holds the prop's colour in its place.
struct TSavedAmbient {
  bool changed = false;
  int colour[3] = {};
} sSavedAmbient;

CFWorldNodeLightBase* firstDirectedLight(const TFLightingRig* rig) {
  if (!rig) return nullptr;
  const int used = rig->used < FLIGHTINGRIG_MAXSLOTS ? rig->used : FLIGHTINGRIG_MAXSLOTS;
  for (int i = 0; i < used; ++i) {
    CFWorldNodeLightBase* light = rig->slots[i].light;
    if (light && (light->lightType == kDirectionalLight || light->lightType == kSpotLight)) return light;
  }
  return nullptr;
}

void rotateAbout(float* v, int axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const int a = axis == 0 ? 1 : 2, b = axis == 0 ? 2 : 0;  // about X turns y into z; about Y turns z into x
  const float p = v[a], q = v[b];
  v[a] = p * c - q * s;
  v[b] = p * s + q * c;
}

// The shimmer's eased share of a turn at progress p.
float shimmerEase(float p) {
  const float e = 0.5f + 0.5f * std::sin(kPi * (p - 0.5f));
  return p < 0.5f ? p * e / 0.5f : 1.0f - (1.0f - e) * (1.0f - p) / 0.5f;
}
}  // namespace

int CPropBase::CalculateEnvMapMatrix() {
  const TECPropBaseParameters* s = PropSettings();
  if (!s) return 0;
  switch (s->envMapKind) {
    case 1: {
      if (!world || world->manageLights != kManagedLights) return 0;
      const TFLightingRig* rig = world->lightingRig;
      if ((propFlags & FPROP_OWNLIGHTINGRIG) && lightingRig) {
        world->GetMostInfluentialLights(this, lightingRig, lightingMask, nullptr);
        rig = lightingRig;
      }
      CFWorldNodeLightBase* light = firstDirectedLight(rig);
      if (!light || !currentTransform) return 0;
      baSetEnvTextureMatrixForSpecular(light->direction, currentTransform->position, SPECULAR_MAP_CAMERA_DIR_BIAS);
      return 1;
    }
    case 2:
      bmGCMatMultiply44(bEnvTextureMatrix, bEnvTextureMatrix, bViewInfo.viewMatrix);
      return 1;
    case 3: {
      const float travel = g_globalData.m_pxCameraMotion ? g_globalData.m_pxCameraMotion->m_fTravel : 0.0f;
      const float angle = std::fmod(travel * SPECULAR_MAP_DIST_TO_ANGLE * s->envMapRotationScale, kTwoPi);
      float light[4] = {kTravelLight[0], kTravelLight[1], kTravelLight[2], 0.0f};
      rotateAbout(light, 1, angle);
      float basis[4][4];
      baEnvTextureBasis(basis, light);
      bmGCMatMultiply44(bEnvTextureMatrix, bDefaultEnvTextureMatrix, basis);
      return 1;
    }
    case 4: {
      if (!cameraDirectionValid) computeCameraDirection();
      float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      bmGCMatMultiply33Vector2(v, bViewInfo.viewMatrix, cameraDirection);
      if (shimmerRate != 0.0f) rotateAbout(v, shimmerAxis == 0 ? 0 : 1, kTwoPi * shimmerEase(shimmerProgress));
      float basis[4][4], transposed[4][4];
      baEnvTextureBasis(basis, v);
      bmGCMatTranspose(transposed, basis);
      bmGCMatMultiply44(bEnvTextureMatrix, bDefaultEnvTextureMatrix, transposed);
      return 1;
    }
    default:
      return 0;
  }
}

int CPropBase::EnvMapTextureSetCallback(_TBTexture*, int, void* node) {
  const CPropBase* prop = static_cast<const CPropBase*>(node);
  CFMode_World* w = prop ? prop->world : nullptr;
  if (!w || w->manageLights != kManagedLights) return 1;
  if (!sSavedAmbient.changed) {
    for (int c = 0; c < 3; ++c) sSavedAmbient.colour[c] = bAmbientLight[c];
    sSavedAmbient.changed = true;
  }
  w->SetLightingRig(nullptr);
  baSetAmbientLight(prop->colour[0], prop->colour[1], prop->colour[2]);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
  return 1;
}

void CPropBase::restoreEnvMapAmbient() {
  if (!sSavedAmbient.changed) return;
  baSetAmbientLight(sSavedAmbient.colour[0], sSavedAmbient.colour[1], sSavedAmbient.colour[2]);
  sSavedAmbient.changed = false;
}
