// "Wind Cone Effect" (85): the parameters of CFxWindCone, two drawing layers
// of the cone (texture, blend mode, scroll speed per 60th of a second) and a
// third texture that is registered but never drawn.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_WINDCONEEFFECT = 85;

struct TECWindConeLayer {
  TFResourceValue texture;  // 0: layer 1 untextured, layer 2 not drawn
  int32_t blendMode;        // render state 10
  float scrollU;            // per 60th of a second
  float scrollV;
};

struct TECWindConeEffectParameters {
  TECWindConeLayer layers[2];
  TFResourceValue unusedTexture;
};

CFEntityClass* EntityClassFactory_WindConeEffect();

#define WC(layer, field) offsetof(TECWindConeEffectParameters, layers) + (layer) * sizeof(TECWindConeLayer) + \
                             offsetof(TECWindConeLayer, field)
inline constexpr TFValueDescriptor fWindConeEffectValues[] = {
    fValueSharedResource(WC(0, texture), FRESCLIENT_TEXTURE),
    fValueInt(WC(0, blendMode), 4, 1, FBLEND_KEEP),
    fValueFloat(WC(0, scrollU), 0.02f),
    fValueFloat(WC(0, scrollV), -0.02f),
    fValueSharedResource(WC(1, texture), FRESCLIENT_TEXTURE),
    fValueInt(WC(1, blendMode), 4, 1, FBLEND_KEEP),
    fValueFloat(WC(1, scrollU), -0.01f),
    fValueFloat(WC(1, scrollV), -0.04f),
    fValueSharedResource(offsetof(TECWindConeEffectParameters, unusedTexture), FRESCLIENT_TEXTURE),
};
#undef WC

inline constexpr TFEntityClassDescriptor fWindConeEffectDescriptor = fDescribeEntityClass(
    "Wind Cone Effect", FENTCLASS_WINDCONEEFFECT, nullptr, "CFxWindCone", 0xEEFE7019u,
    fCompiledValueLayout<fWindConeEffectValues, TECWindConeEffectParameters>(), sizeof(TECWindConeEffectParameters),
    nullptr, EntityClassFactory_WindConeEffect);

/// The values of a wind-cone class; the class defaults for a class of any other kind (or none).
const TECWindConeEffectParameters& fWindConeEffectParameters(CFEntityClass* entityClass);
