// "Flash Effect" (55), "Swipe Effect" (371) and "Screen Blur Effect" (258):
// the parameters of a camera-facing flash of up to four staged sprite layers,
// a ribbon trail spanned between two bones of a prop's actor, and a screen
// blur that redraws the captured screen several times, zoomed or shifted.
// The blocks read, default, copy, blend and register; their node classes
// (CFlashEffect, CSwipeEffect, CScreenBlur) are in game/effects.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_FLASHEFFECT = 55;
constexpr EFEntityClassId FENTCLASS_SWIPEEFFECT = 371;
constexpr EFEntityClassId FENTCLASS_SCREENBLUREFFECT = 258;

/// One timed stage of a flash layer: the size moves toward its target by gain, decay or an (eased) ramp.
struct TFlashStage {
  float duration;  // seconds; 0 skips the stage
  float targetSize;
  float decay;  // per 60th of a second, used when the gain is 0
  float gain;
  uint8_t easeIn, easeOut;
};

struct TFlashLayer {
  uint8_t enabled;
  float delay;  // seconds before the layer shows
  float startSize;
  float fadeIn, fadeOut;  // seconds
  int8_t startFrame;      // negative: a random frame
  float frameRate;        // frames per second
  uint8_t loop;
  float loopDelay;
  TFlashStage stages[3];
};

struct TECFlashEffectParameters {
  TFResourceValue texture;  // shared by all layers, and its deploy location
  uint8_t frameCount;
  int32_t blendMode;
  TFlashLayer layers[4];
};

struct TECSwipeEffectParameters {
  TFNodeValue prop;  // whose actor carries the swipe
  uint32_t unused2;
  uint32_t secondBone;
  uint32_t unused4;
  uint32_t firstBone;
  float secondOffset[4];  // in the bone's frame; the fourth 1.0
  float firstOffset[4];
  TFResourceValue texture;
  float repeat;       // of the texture along the trail
  uint8_t colour[4];  // 0-127
  int32_t blendMode;
  uint8_t length;  // points
  uint8_t local;   // points in the prop's frame
  uint8_t softEdge;
  float interval;  // 60ths of a second between points
  uint8_t fillIn;
  float linger;  // seconds after switching off
};

struct TECScreenBlurEffectParameters {
  TFResourceValue overlay;
  float alpha;  // of the first copy, 0-1
  uint8_t offsetMode;
  float shift;
  float alphaFactor;  // for each further copy
  float zoom;
  float zoomFactor;
  uint8_t copies;
  int32_t blendMode;
  float animationSpeed;
  float gridScale;
  float gridSpin;  // turns per second
  uint8_t followNode;
  float fadeIn, fadeOut;  // seconds
};

CFEntityClass* EntityClassFactory_FlashEffect();
CFEntityClass* EntityClassFactory_SwipeEffect();
CFEntityClass* EntityClassFactory_ScreenBlurEffect();

namespace flash_rows {
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
}  // namespace flash_rows

#define FL_AT(field) offsetof(TECFlashEffectParameters, field)
#define FL_STAGE(l, s)                                                                          \
  fValueFloat(FL_AT(layers[l].stages[s].duration), 0.0f),                                       \
      fValueFloat(FL_AT(layers[l].stages[s].targetSize), 0.0f),                                 \
      fValueFloat(FL_AT(layers[l].stages[s].decay), 0.0f), fValueFloat(FL_AT(layers[l].stages[s].gain), 0.0f), \
      flash_rows::byte(FL_AT(layers[l].stages[s].easeIn), 0, FBLEND_KEEP),                       \
      flash_rows::byte(FL_AT(layers[l].stages[s].easeOut), 0, FBLEND_KEEP)
#define FL_LAYER(l)                                                                             \
  flash_rows::byte(FL_AT(layers[l].enabled), 0, FBLEND_KEEP), fValueFloat(FL_AT(layers[l].delay), 0.0f), \
      fValueFloat(FL_AT(layers[l].startSize), 0.0f), fValueFloat(FL_AT(layers[l].fadeIn), 0.1f), \
      fValueFloat(FL_AT(layers[l].fadeOut), 0.1f), fValueInt(FL_AT(layers[l].startFrame), 1, 0), \
      fValueFloat(FL_AT(layers[l].frameRate), 0.0f), flash_rows::byte(FL_AT(layers[l].loop), 0, FBLEND_KEEP), \
      fValueFloat(FL_AT(layers[l].loopDelay), 0.0f), FL_STAGE(l, 0), FL_STAGE(l, 1), FL_STAGE(l, 2)
inline constexpr TFValueDescriptor fFlashEffectValues[] = {
    fValueSharedResource(FL_AT(texture), FRESCLIENT_TEXTURE),
    flash_rows::byte(FL_AT(frameCount), 1),
    fValueInt(FL_AT(blendMode), 4, 1, FBLEND_KEEP),
    FL_LAYER(0), FL_LAYER(1), FL_LAYER(2), FL_LAYER(3),
};
#undef FL_LAYER
#undef FL_STAGE
#undef FL_AT

#define SW_AT(field) offsetof(TECSwipeEffectParameters, field)
inline constexpr TFValueDescriptor fSwipeEffectValues[] = {
    fValueNode(SW_AT(prop)),
    fValueHex8(SW_AT(unused2), 0),
    fValueHex8(SW_AT(secondBone), 0),
    fValueHex8(SW_AT(unused4), 0),
    fValueHex8(SW_AT(firstBone), 0),
    fValueVector3(SW_AT(secondOffset), 0.0f),
    fValueVector3(SW_AT(firstOffset), 0.0f),
    fValueSharedResource(SW_AT(texture), FRESCLIENT_TEXTURE),
    fValueFloat(SW_AT(repeat), 1.0f),
    flash_rows::byte(SW_AT(colour) + 0, 127),
    flash_rows::byte(SW_AT(colour) + 1, 127),
    flash_rows::byte(SW_AT(colour) + 2, 127),
    flash_rows::byte(SW_AT(colour) + 3, 127),
    fValueInt(SW_AT(blendMode), 4, 1, FBLEND_KEEP),
    flash_rows::byte(SW_AT(length), 10),
    flash_rows::byte(SW_AT(local), 0, FBLEND_KEEP),
    flash_rows::byte(SW_AT(softEdge), 0, FBLEND_KEEP),
    fValueFloat(SW_AT(interval), 1.0f),
    flash_rows::byte(SW_AT(fillIn), 1, FBLEND_KEEP),
    fValueFloat(SW_AT(linger), 0.0f),
};
#undef SW_AT

#define SB_AT(field) offsetof(TECScreenBlurEffectParameters, field)
inline constexpr TFValueDescriptor fScreenBlurEffectValues[] = {
    fValueSharedResource(SB_AT(overlay), FRESCLIENT_TEXTURE),
    fValueFloat(SB_AT(alpha), 0.5f),
    flash_rows::byte(SB_AT(offsetMode), 0, FBLEND_KEEP),
    fValueFloat(SB_AT(shift), 0.0f),
    fValueFloat(SB_AT(alphaFactor), 0.5f),
    fValueFloat(SB_AT(zoom), 1.05f),
    fValueFloat(SB_AT(zoomFactor), 1.05f),
    flash_rows::byte(SB_AT(copies), 1),
    fValueInt(SB_AT(blendMode), 4, 0, FBLEND_KEEP),
    fValueFloat(SB_AT(animationSpeed), 1.0f),
    fValueFloat(SB_AT(gridScale), 1.0f),
    fValueFloat(SB_AT(gridSpin), 0.0f),
    flash_rows::byte(SB_AT(followNode), 0, FBLEND_KEEP),
    fValueFloat(SB_AT(fadeIn), 0.0f),
    fValueFloat(SB_AT(fadeOut), 0.0f),
};
#undef SB_AT

inline constexpr TFEntityClassDescriptor fFlashEffectDescriptor = fDescribeEntityClass(
    "Flash Effect", FENTCLASS_FLASHEFFECT, nullptr, "CFlashEffect", 0x2B394582u,
    fCompiledValueLayout<fFlashEffectValues, TECFlashEffectParameters>(), sizeof(TECFlashEffectParameters), nullptr,
    EntityClassFactory_FlashEffect);
inline constexpr TFEntityClassDescriptor fSwipeEffectDescriptor = fDescribeEntityClass(
    "Swipe Effect", FENTCLASS_SWIPEEFFECT, nullptr, "CSwipeEffect", 0x0728406Au,
    fCompiledValueLayout<fSwipeEffectValues, TECSwipeEffectParameters>(), sizeof(TECSwipeEffectParameters), nullptr,
    EntityClassFactory_SwipeEffect);
inline constexpr TFEntityClassDescriptor fScreenBlurEffectDescriptor = fDescribeEntityClass(
    "Screen Blur Effect", FENTCLASS_SCREENBLUREFFECT, nullptr, "CScreenBlur", 0xD026F82Au,
    fCompiledValueLayout<fScreenBlurEffectValues, TECScreenBlurEffectParameters>(),
    sizeof(TECScreenBlurEffectParameters), nullptr, EntityClassFactory_ScreenBlurEffect);
