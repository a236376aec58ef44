// The actor layer's light record. It is declared here, below the framework,
// because the framework's light class derives from it; the actor layer's
// lighting (actor/lights.h) owns and fills it, and the framework reaches that
// lighting only through its table of lighting calls.
#pragma once
#include <cstdint>

#include "platform/gx/gx.h"

enum : int { BLIGHTTYPE_NONE = 0, BLIGHTTYPE_DIRECTIONAL = 1, BLIGHTTYPE_POINT = 2, BLIGHTTYPE_SPOT = 3 };

// Light flags.
enum : uint32_t {
  BLIGHTFLAG_ENABLED = 0x1,
  BLIGHTFLAG_ALLOCATED = 0x2,  // baDeleteLight frees the record
  BLIGHTFLAG_SPECULAR = 0x4,
  BLIGHTFLAG_COLOURPENDING = 0x8,  // a colour was set before the light had a type
};

struct _TBDirectionalLightParams {
  float direction[4];  // unit, from the lit scene toward the light
};
struct _TBPointLightParams {
  float attenuation;
  float invAttenuation;  // 0 when attenuation is 0
};
struct _TBSpotLightParams {
  float toTarget[4];
  float direction[4];
  float attenuation;
  float coneAngle;  // full angle, radians
  float cosHalfAngle;
};

struct _TBLightsource {
  int type;
  _TBLightsource* next;
  _TBLightsource* prev;
  float specularIntensity;  // 0 to 1
  uint32_t flags;
  int colour[3];  // 0 to 127
  GXLightObj lightObj;
  int hardwareSlot;  // -1 without a hardware light
  int channel;       // a diffuse light's channel: 0 default, 1 the first, 2 the second
  float position[4];
  union {
    _TBDirectionalLightParams directional;
    _TBPointLightParams point;
    _TBSpotLightParams spot;
  } params;
};
