/*
 * Moves dynamic lights between an enabled and a disabled ring, gives enabled ones hardware slots,
 * and derives the GX colour channel set-up from them. Setters change the record and call
 * bSetSpecLightInfo, which rebuilds colour and attenuation and goes on to bUpdateLight; that
 * places the light in view space and loads it if it has a slot. baEnableLight moves the record and
 * lets bEnableSpecLight take or return the slot, after which bUpdateColourChannelStatus rebuilds
 * the light masks. bResetLightRings has to come before the first baCreateLight, since linking
 * follows the pointers of the ring heads.
 */
#include "actor/lights.h"

#include <cmath>
#include <cstring>

#include "actor/actor_view.h"
#include "actor/rendermodes.h"
#include "display/light_handle.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/vector.h"

_TBLightsource bActiveLights, bInactiveLights;
int bNoofActiveLights = 0;
int bMaxActiveLights = 6;
int bActiveLight[8] = {};
int bLights = 0;
uint32_t bLightChannelLUT[8] = {GX_LIGHT0, GX_LIGHT1, GX_LIGHT2, GX_LIGHT3, GX_LIGHT4, GX_LIGHT5, GX_LIGHT6, GX_LIGHT7};
int bAmbientLight[3] = {30, 30, 30};
GXLightObj defaultLight;
int bSpecularEnabled = 1;
int bLightAlpha = 1;

namespace {

constexpr unsigned short kLightTag = 0x2002;

void unlink(_TBLightsource* l) {
  l->prev->next = l->next;
  l->next->prev = l->prev;
  l->next = l->prev = l;
}

void appendTo(_TBLightsource* head, _TBLightsource* l) {
  l->prev = head->prev;
  l->next = head;
  head->prev->next = l;
  head->prev = l;
}

// Doubles 0 to 127 into a byte: 127 gives 254, while 128 would wrap to 0, so the caller has to
// keep the range.
uint8_t lightByte(int v) { return static_cast<uint8_t>(2 * v); }

GXColor ambientColour() {
  GXColor c;
  c.r = bAmbientLight[0] > 127 ? 255 : lightByte(bAmbientLight[0]);
  c.g = bAmbientLight[1] > 127 ? 255 : lightByte(bAmbientLight[1]);
  c.b = bAmbientLight[2] > 127 ? 255 : lightByte(bAmbientLight[2]);
  c.a = 255;
  return c;
}

bool lightingOn() { return bRenderState.current[BDRENDERSTATE_LIGHTING].value != 0; }

void setFour(float* v, const float* in, float w) {
  v[0] = in[0];
  v[1] = in[1];
  v[2] = in[2];
  v[3] = w;
}

}  // namespace

// Forgets the records without visiting them, so their own links and flags stay as they were. The
// slot table and bLights are cleared by bInitLightsPlatformSpecific.
void bResetLightRings() {
  std::memset(&bActiveLights, 0, sizeof bActiveLights);
  std::memset(&bInactiveLights, 0, sizeof bInactiveLights);
  bActiveLights.next = bActiveLights.prev = &bActiveLights;
  bInactiveLights.next = bInactiveLights.prev = &bInactiveLights;
  bActiveLights.hardwareSlot = bInactiveLights.hardwareSlot = -1;
  bNoofActiveLights = 0;
}

int bInitLightsPlatformSpecific() {
  GXInitLightPos(&defaultLight, 0, 0, 0);
  GXInitLightColor(&defaultLight, GXColor{255, 255, 255, 255});
  GXInitLightDir(&defaultLight, 0, 0, -1);
  // While bMaxActiveLights is 6, bEnableSpecLight hands out slots 0 to 5, so this default light
  // stays in GX_LIGHT7.
  GXLoadLightObjImm(&defaultLight, GX_LIGHT7);
  for (GXChannelID c : {GX_COLOR0A0, GX_COLOR1A1}) {
    GXSetChanAmbColor(c, GXColor{255, 255, 255, 255});
    GXSetChanMatColor(c, GXColor{0, 0, 0, 255});
  }
  for (GXChannelID c : {GX_COLOR0A0, GX_COLOR1A1})
    GXSetChanCtrl(c, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetNumChans(1);
  bLights = 0;
  for (int& s : bActiveLight) s = 0;
  bColourChannels = 1;
  bMainColourChannel = GX_COLOR0A0;
  bSpecularEnabled = 1;
  return 1;
}

_TBLightsource* baCreateLight(_TBLightsource* light, unsigned int flags) {
  if (!light) {
    light = static_cast<_TBLightsource*>(bkHeapAllocEx(sizeof(_TBLightsource), __FILE__, __LINE__, kLightTag,
                                                       nullptr, 16));
    if (!light) return nullptr;
    std::memset(light, 0, sizeof *light);
    light->flags = flags | BLIGHTFLAG_ALLOCATED;
  } else {
    // A caller's record is not zeroed; just the fields below are set. Its flags must not include
    // BLIGHTFLAG_ALLOCATED, or baDeleteLight would pass it to bkHeapFree.
    light->flags = flags;
  }
  light->type = BLIGHTTYPE_NONE;
  light->colour[0] = light->colour[1] = light->colour[2] = 127;
  light->next = light->prev = light;
  appendTo(&bInactiveLights, light);
  light->hardwareSlot = -1;
  light->specularIntensity = 0.5f;
  return light;
}

void baDeleteLight(_TBLightsource* light) {
  bReleaseLightHandle(light);
  // Disabling first returns the hardware slot and lowers the count; it also leaves the light in
  // the inactive ring, from which unlink then takes it.
  baEnableLight(light, 0);
  unlink(light);
  if (light->flags & BLIGHTFLAG_ALLOCATED) bkHeapFree(light);
}

void baEnableLight(_TBLightsource* light, int on) {
  const bool enabled = (light->flags & BLIGHTFLAG_ENABLED) != 0;
  if (enabled == (on != 0)) return;
  _TBLightsource* before = light->prev;
  unlink(light);
  if (on) {
    if (bNoofActiveLights == bMaxActiveLights) {
      // Refused: back into its old place, still disabled.
      light->prev = before;
      light->next = before->next;
      before->next->prev = light;
      before->next = light;
      return;
    }
    appendTo(&bActiveLights, light);
    // The flag has to be settled before bEnableSpecLight, which reads it to tell taking a slot
    // from returning one.
    light->flags |= BLIGHTFLAG_ENABLED;
    ++bNoofActiveLights;
  } else {
    --bNoofActiveLights;
    light->flags &= ~BLIGHTFLAG_ENABLED;
    appendTo(&bInactiveLights, light);
  }
  bEnableSpecLight(light);
}

void bEnableSpecLight(_TBLightsource* light) {
  if (!(light->flags & BLIGHTFLAG_ENABLED)) {
    if (light->hardwareSlot < 0) return;
    bActiveLight[light->hardwareSlot] = 0;
    light->hardwareSlot = -1;
    --bLights;
    bUpdateColourChannelStatus();
    return;
  }
  // The cap of 8 matches the size of bActiveLight. The lowest free slot wins: with 0 and 2 taken
  // the light gets 1. With none free, hardwareSlot stays -1 and bUpdateLight does nothing.
  const int slots = bMaxActiveLights < 8 ? bMaxActiveLights : 8;
  for (int n = 0; n < slots; ++n)
    if (!bActiveLight[n]) {
      bActiveLight[n] = 1;
      light->hardwareSlot = n;
      ++bLights;
      break;
    }
  bUpdateLight(light);
  bUpdateColourChannelStatus();
}

void baSetDirectionalLight(_TBLightsource* light, float* direction) {
  light->type = BLIGHTTYPE_DIRECTIONAL;
  setFour(light->position, direction, 0.0f);
  float* d = light->params.directional.direction;
  bmVanillaVectorNorm(d, direction);
  d[3] = 0.0f;
  light->flags &= ~BLIGHTFLAG_COLOURPENDING;
  bSetSpecLightInfo(light);
}

void baSetPointLight(_TBLightsource* light, float* position, float attenuation) {
  light->type = BLIGHTTYPE_POINT;
  setFour(light->position, position, position[3]);
  light->params.point.attenuation = attenuation;
  light->params.point.invAttenuation = attenuation != 0.0f ? 1.0f / attenuation : 0.0f;
  light->flags &= ~BLIGHTFLAG_COLOURPENDING;
  bSetSpecLightInfo(light);
}

void baSetSpotLight(_TBLightsource* light, float* position, float* target, float attenuation, float coneAngle) {
  light->type = BLIGHTTYPE_SPOT;
  setFour(light->position, position, position[3]);
  _TBSpotLightParams& s = light->params.spot;
  for (int c = 0; c < 3; ++c) s.toTarget[c] = target[c] - position[c];
  s.toTarget[3] = 0.0f;
  bmVanillaVectorNorm(s.direction, s.toTarget);
  s.direction[3] = 0.0f;
  s.attenuation = attenuation;
  s.coneAngle = coneAngle;
  s.cosHalfAngle = static_cast<float>(std::cos(0.5 * static_cast<double>(coneAngle)));
  light->flags &= ~BLIGHTFLAG_COLOURPENDING;
  bSetSpecLightInfo(light);
}

void baSetLightColour(_TBLightsource* light, int red, int green, int blue) {
  light->colour[0] = red;
  light->colour[1] = green;
  light->colour[2] = blue;
  if (light->type == BLIGHTTYPE_NONE) {
    light->flags |= BLIGHTFLAG_COLOURPENDING;
    return;
  }
  bSetSpecLightInfo(light);
}

void baSetSpecularIntensity(_TBLightsource* light, float intensity) {
  light->specularIntensity = intensity;
  bSetSpecLightInfo(light);
}

void baSetLightFlags(_TBLightsource* light, unsigned int set, unsigned int clear) {
  // Clearing happens before setting, so a bit in both masks ends up set. BLIGHTFLAG_ENABLED
  // belongs to baEnableLight, which also looks after the ring, the count and the slot.
  light->flags = set | (light->flags & ~clear);
  bSetSpecLightInfo(light);
}

void bSetSpecLightInfo(_TBLightsource* light) {
  GXInitLightColor(&light->lightObj, GXColor{lightByte(light->colour[0]), lightByte(light->colour[1]),
                                             lightByte(light->colour[2]), 255});
  light->channel = 0;
  GXLightObj* o = &light->lightObj;
  if (light->flags & BLIGHTFLAG_SPECULAR) {
    // The calls below pass three angle terms, then the distance terms k0, k1 and k2. Intensity 0.5
    // gives s = 128, so k0 is 64 and k2 is -63; they add up to 1 for every s, which keeps the peak
    // at 1 while a lower intensity narrows the highlight.
    const float s = static_cast<float>(static_cast<int>(256.0f * (1.0f - light->specularIntensity)));
    GXInitLightAttn(o, 0, 0, 1, s / 2, 0, 1 - s / 2);
  } else if (light->type == BLIGHTTYPE_DIRECTIONAL) {
    GXInitLightAttn(o, 1, 0, 0, 1, 0, 0);
  } else if (light->type == BLIGHTTYPE_POINT) {
    // Brightness is 1 / (attenuation * distance): with 0.1 it is 1 at distance 10 and 0.5 at
    // distance 20.
    GXInitLightAttn(o, 1, 0, 0, 0, light->params.point.attenuation, 0);
  } else if (light->type == BLIGHTTYPE_SPOT) {
    // The angle factor is (cos - c) / (1 - c), 0 at the cone's edge and 1 on its axis. A cone of
    // 120 degrees has c = 0.5 and so the terms -1 and 2. A zero cone angle makes c 1, and the
    // separate case avoids dividing by 0.
    const float c = light->params.spot.cosHalfAngle;
    if (c == 1.0f) GXInitLightAttn(o, 0, 0, 0, 0, light->params.spot.attenuation, 0);
    else GXInitLightAttn(o, -c / (1 - c), 1 / (1 - c), 0, 0, light->params.spot.attenuation, 0);
  } else {
    return;
  }
  bUpdateLight(light);
}

void bUpdateLight(_TBLightsource* light) {
  if (light->hardwareSlot < 0 || light->type == BLIGHTTYPE_NONE) return;
  bPlaceLightInView(light, &light->lightObj);
  GXLoadLightObjImm(&light->lightObj, static_cast<GXLightID>(bLightChannelLUT[light->hardwareSlot & 7]));
}

void bPlaceLightInView(const _TBLightsource* light, GXLightObj* o) {
  const float(*view)[4] = bViewInfo.viewMatrix;
  const bool specular = (light->flags & BLIGHTFLAG_SPECULAR) != 0;
  float d[4];
  if (light->type == BLIGHTTYPE_DIRECTIONAL) {
    bmGCMatMultiply33Vector2(d, view, light->params.directional.direction);
    if (specular) {
      // GXInitSpecularDir wants the way the light travels, while direction points toward the
      // light, hence the signs. A spot's direction already runs from light to target and is passed
      // unchanged.
      GXInitSpecularDir(o, -d[0], -d[1], -d[2]);
    } else {
      // GX lights have a position, so a directional one is put 2^20 units out, where its rays are
      // practically parallel.
      GXInitLightPos(o, 1048576.0f * d[0], 1048576.0f * d[1], 1048576.0f * d[2]);
      GXInitLightDir(o, d[0], d[1], d[2]);
    }
  } else if (light->type == BLIGHTTYPE_POINT) {
    if (specular) {
      GXInitSpecularDir(o, 0, -1, 0);
    } else {
      float p[4];
      bmGCMatMultiplyVector2(p, view, light->position);
      GXInitLightPos(o, p[0], p[1], p[2]);
      GXInitLightDir(o, 0, -1, 0);
    }
  } else if (light->type == BLIGHTTYPE_SPOT) {
    bmGCMatMultiply33Vector2(d, view, light->params.spot.direction);
    if (specular) {
      GXInitSpecularDir(o, d[0], d[1], d[2]);
    } else {
      float p[4];
      bmGCMatMultiplyVector2(p, view, light->position);
      GXInitLightPos(o, p[0], p[1], p[2]);
      GXInitLightDir(o, d[0], d[1], d[2]);
    }
  }
}

void bUpdateAllLights() {
  for (_TBLightsource* l = bActiveLights.next; l && l != &bActiveLights; l = l->next) bUpdateLight(l);
}

void bUpdateColourChannelStatus() {
  uint32_t m0 = 0, m1 = 0;
  int n = 0;
  const bool on = lightingOn();
  if (on) {
    for (_TBLightsource* l = bActiveLights.next; l && l != &bActiveLights; l = l->next)
      if (l->flags & BLIGHTFLAG_SPECULAR) ++n;
    // Plain lights go to the first channel by default, or to the second while bSpecularEnabled is
    // 0; bColourChannels and bMainColourChannel then keep the values they had.
    int defaultChannel = 2;
    if (bSpecularEnabled) {
      if (n > 0) {
        bColourChannels = 2;
        GXSetChanAmbColor(GX_COLOR1A1, GXColor{0, 0, 0, 255});
      } else {
        bColourChannels = 1;
      }
      bMainColourChannel = GX_COLOR0A0;
      defaultChannel = 1;
    }
    for (_TBLightsource* l = bActiveLights.next; l && l != &bActiveLights; l = l->next) {
      // A light without a slot has no hardware light to name.
      if (l->hardwareSlot < 0) continue;
      // With specular enabled, a plain light in slot 0 and a specular one in slot 1 give n = 1,
      // two channels, m0 = GX_LIGHT0 and m1 = GX_LIGHT1.
      const uint32_t bit = bLightChannelLUT[l->hardwareSlot & 7];
      if (l->flags & BLIGHTFLAG_SPECULAR) {
        if (bSpecularEnabled) m1 |= bit;
        continue;
      }
      const int channel = l->channel == 1 || l->channel == 2 ? l->channel : defaultChannel;
      (channel == 1 ? m0 : m1) |= bit;
    }
  }
  if (bColourChannels <= 1) m1 = 0;
  GXSetChanCtrl(bLightAlpha ? GX_COLOR0A0 : GX_COLOR0, on ? GX_TRUE : GX_FALSE, GX_SRC_REG, GX_SRC_VTX, m0,
                GX_DF_CLAMP, GX_AF_SPOT);
  GXSetChanCtrl(bLightAlpha ? GX_COLOR1A1 : GX_COLOR1, m1 ? GX_TRUE : GX_FALSE, GX_SRC_REG, GX_SRC_VTX, m1,
                n == 1 ? GX_DF_NONE : GX_DF_CLAMP, n == 1 ? GX_AF_SPEC : GX_AF_SPOT);
  // Without light alpha the calls above govern colour alone, so both alpha channels are set to
  // pass vertex alpha through unlit.
  if (!bLightAlpha)
    for (GXChannelID c : {GX_ALPHA0, GX_ALPHA1})
      GXSetChanCtrl(c, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetChanAmbColor(bMainColourChannel, ambientColour());
  GXSetNumChans(static_cast<uint8_t>(bColourChannels));
  bRenderState.specularStages = bSpecularEnabled ? n : 0;
  if (bRenderState.specularStages) bRenderState.shaderFeatures |= BSHADERFEATURE_SPECULAR;
  else bRenderState.shaderFeatures &= ~BSHADERFEATURE_SPECULAR;
}

void baSetAmbientLight(int red, int green, int blue) {
  bAmbientLight[0] = red;
  bAmbientLight[1] = green;
  bAmbientLight[2] = blue;
  GXSetChanAmbColor(bMainColourChannel, ambientColour());
}

void baSetEnvTextureMatrixForSpecular(float* lightDirection, float* position, float bias) {
  const _TBViewInfo& view = bViewInfo;
  // l runs from the light and v from the camera, so the negated h is the direction halfway between
  // the two. lightDirection should have unit length, because it is not normalised before the sum.
  float l[4] = {-lightDirection[0], -lightDirection[1], -lightDirection[2], 0};
  float v[4];
  if (position) {
    for (int c = 0; c < 3; ++c) v[c] = position[c] - view.position[c];
  } else {
    for (int c = 0; c < 3; ++c) v[c] = view.cameraOrientation[2][c];
  }
  bmVanillaVectorNorm(v, v);
  float h[4];
  for (int c = 0; c < 3; ++c) h[c] = l[c] + v[c];
  bmVanillaVectorNorm(h, h);
  // With light (0, 1, 0) and v (0, 0, 1), h is (0, -0.707, 0.707); bias 1 moves it to (0, -0.383,
  // 0.924), nearer to v.
  for (int c = 0; c < 3; ++c) h[c] += bias * v[c];
  bmVanillaVectorNorm(h, h);
  const float negH[4] = {-h[0], -h[1], -h[2], 0};
  float t[4] = {};
  bmGCMatMultiply33Vector2(t, view.viewMatrix, negH);
  float b[4][4], bt[4][4];
  baEnvTextureBasis(b, t);
  // The basis is orthonormal, so its transpose is its inverse.
  bmGCMatTranspose(bt, b);
  bmGCMatMultiply44(bEnvTextureMatrix, bDefaultEnvTextureMatrix, bt);
}

void baEnvTextureBasis(float basis[4][4], const float* viewVector) {
  float n[4];
  bmVanillaVectorNorm(n, viewVector);
  for (int c = 0; c < 3; ++c) n[c] = -n[c];
  float u[4];
  // Near the vertical, (n[2], 0, -n[0]) shrinks toward zero and could not be normalised, so the
  // other perpendicular takes over. The test reads the raw vector and so expects unit length. For
  // (0, 0, -1), n is (0, 0, 1) and u is (1, 0, 0).
  if (std::fabs(viewVector[1]) > 0.999f) {
    u[0] = 0, u[1] = n[2], u[2] = -n[1];
  } else {
    u[0] = n[2], u[1] = 0, u[2] = -n[0];
  }
  bmVanillaVectorNorm(u, u);
  float w[4];
  bmVanillaVectorCross(w, n, u);
  const float b[4][4] = {{u[0], u[1], u[2], 0}, {w[0], w[1], w[2], 0}, {n[0], n[1], n[2], 0}, {0, 0, 0, 1}};
  std::memcpy(basis, b, sizeof b);
}
