// "Text Effect" (346): the parameters of CTextEffect, a comic-style caption
// from the string tables with a star-burst flash behind it and sprites,
// sparkles and blobs about it. Which parts exist follows from the values: a
// text when the string id is set, a flash with its front texture, sprites with
// any of the sprite, sparkle and blob textures. Colours are 0-127 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_TEXTEFFECT = 346;

struct TECTextEffectParameters {
  int32_t animationMode;  // 0 to 4; any other acts as 0
  float boxWidth;         // of the text box and the flash, and of the area the sprites are placed in
  float boxHeight;
  float tilt;        // degrees about the view axis
  float tiltSpread;  // degrees
  float verticalOffset;
  float cameraPull;  // drawn this far beyond the node, away from the camera
  uint8_t backColour[4];   // the flash border, the sprites' back copies, the sparkles
  uint8_t frontColour[4];  // the flash, the sprites' front copies
  TFResourceValue flashBackTexture;
  TFResourceValue flashFrontTexture;
  float borderWidth;
  uint8_t flashTextureRepeats;
  float flashInnerRadius;  // a fraction of the outer
  float flashBurstFade;    // alpha per 60th; 0: the mode's own exit
  float flashBurstGrowth;
  uint8_t textUpperColour[4];
  uint8_t textLowerColour[4];
  uint32_t unused33;
  uint32_t stringId;  // CRC; 0: no text
  int32_t textStyle;  // 0 to 10; 11 the mode's own
  float styleAmount;
  float textScaleX;
  float textScaleY;
  float shadowOffset;
  float letterSpacing;
  uint8_t reverseOrder;
  uint8_t unused42;
  uint8_t fitToBox;
  uint8_t separateLetters;
  float holdTime;  // seconds
  float wobbleAmplitude;
  float wobbleFall;
  float wobbleFrequency;  // cycles per second
  TFResourceValue spriteTexture;
  TFResourceValue sparkleTexture;
  float sparkleSize;
  float sparkleSpeed;  // times the position, per 60th
  float sparkleDrag;   // per 60th
  float sparkleSpinMin;  // turns per second
  float sparkleSpinMax;
  TFResourceValue blobTexture;
  float blobSize;
  float blobSpeed;
  float blobDrag;
};

CFEntityClass* EntityClassFactory_TextEffect();

namespace text_effect_rows {
using S = TECTextEffectParameters;
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
}  // namespace text_effect_rows

#define TR text_effect_rows
inline constexpr TFValueDescriptor fTextEffectValues[] = {
    fValueInt(offsetof(TR::S, animationMode), 4, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TR::S, boxWidth), 200.0f),
    fValueFloat(offsetof(TR::S, boxHeight), 100.0f),
    fValueFloat(offsetof(TR::S, tilt), 0.0f),
    fValueFloat(offsetof(TR::S, tiltSpread), 12.0f),
    fValueFloat(offsetof(TR::S, verticalOffset), 0.0f),
    fValueFloat(offsetof(TR::S, cameraPull), 0.0f),
    TR::byte(offsetof(TR::S, backColour) + 0, 127),
    TR::byte(offsetof(TR::S, backColour) + 1, 127),
    TR::byte(offsetof(TR::S, backColour) + 2, 127),
    TR::byte(offsetof(TR::S, backColour) + 3, 127),
    TR::byte(offsetof(TR::S, frontColour) + 0, 127),
    TR::byte(offsetof(TR::S, frontColour) + 1, 127),
    TR::byte(offsetof(TR::S, frontColour) + 2, 127),
    TR::byte(offsetof(TR::S, frontColour) + 3, 127),
    fValueSharedResource(offsetof(TR::S, flashBackTexture), FRESCLIENT_TEXTURE),
    fValueSharedResource(offsetof(TR::S, flashFrontTexture), FRESCLIENT_TEXTURE),
    fValueFloat(offsetof(TR::S, borderWidth), 10.0f),
    TR::byte(offsetof(TR::S, flashTextureRepeats), 1),
    fValueFloat(offsetof(TR::S, flashInnerRadius), 0.7f),
    fValueFloat(offsetof(TR::S, flashBurstFade), 0.0f),
    fValueFloat(offsetof(TR::S, flashBurstGrowth), 3.0f),
    TR::byte(offsetof(TR::S, textUpperColour) + 0, 127),
    TR::byte(offsetof(TR::S, textUpperColour) + 1, 127),
    TR::byte(offsetof(TR::S, textUpperColour) + 2, 127),
    TR::byte(offsetof(TR::S, textUpperColour) + 3, 127),
    TR::byte(offsetof(TR::S, textLowerColour) + 0, 127),
    TR::byte(offsetof(TR::S, textLowerColour) + 1, 127),
    TR::byte(offsetof(TR::S, textLowerColour) + 2, 127),
    TR::byte(offsetof(TR::S, textLowerColour) + 3, 127),
    fValueHex8(offsetof(TR::S, unused33), 0),
    fValueHex8(offsetof(TR::S, stringId), 0),
    fValueInt(offsetof(TR::S, textStyle), 4, 11, FBLEND_KEEP),
    fValueFloat(offsetof(TR::S, styleAmount), 1.0f),
    fValueFloat(offsetof(TR::S, textScaleX), 1.0f),
    fValueFloat(offsetof(TR::S, textScaleY), 1.0f),
    fValueFloat(offsetof(TR::S, shadowOffset), 1.5f),
    fValueFloat(offsetof(TR::S, letterSpacing), 0.0f),
    TR::byte(offsetof(TR::S, reverseOrder), 1, FBLEND_KEEP),
    TR::byte(offsetof(TR::S, unused42), 0, FBLEND_KEEP),
    TR::byte(offsetof(TR::S, fitToBox), 1, FBLEND_KEEP),
    TR::byte(offsetof(TR::S, separateLetters), 0, FBLEND_KEEP),
    fValueFloat(offsetof(TR::S, holdTime), 0.0f),
    fValueFloat(offsetof(TR::S, wobbleAmplitude), 0.0f),
    fValueFloat(offsetof(TR::S, wobbleFall), 0.0f),
    fValueFloat(offsetof(TR::S, wobbleFrequency), 10.0f),
    fValueSharedResource(offsetof(TR::S, spriteTexture), FRESCLIENT_TEXTURE),
    fValueSharedResource(offsetof(TR::S, sparkleTexture), FRESCLIENT_TEXTURE),
    fValueFloat(offsetof(TR::S, sparkleSize), 20.0f),
    fValueFloat(offsetof(TR::S, sparkleSpeed), 0.0f),
    fValueFloat(offsetof(TR::S, sparkleDrag), 0.95f),
    fValueFloat(offsetof(TR::S, sparkleSpinMin), 0.25f),
    fValueFloat(offsetof(TR::S, sparkleSpinMax), 1.5f),
    fValueSharedResource(offsetof(TR::S, blobTexture), FRESCLIENT_TEXTURE),
    fValueFloat(offsetof(TR::S, blobSize), 12.0f),
    fValueFloat(offsetof(TR::S, blobSpeed), 0.0f),
    fValueFloat(offsetof(TR::S, blobDrag), 0.95f),
};
#undef TR

inline constexpr TFEntityClassDescriptor fTextEffectDescriptor = fDescribeEntityClass(
    "Text Effect", FENTCLASS_TEXTEFFECT, nullptr, "CTextEffect", 0xC523AECBu,
    fCompiledValueLayout<fTextEffectValues, TECTextEffectParameters>(), sizeof(TECTextEffectParameters), nullptr,
    EntityClassFactory_TextEffect);

/// The values of a text-effect class; the class defaults for a class of any other kind (or none).
const TECTextEffectParameters& fTextEffectParameters(CFEntityClass* entityClass);
/// The same values, writable (the lettering joins the letters of the shared block); null for any other class.
TECTextEffectParameters* fTextEffectBlock(CFEntityClass* entityClass);
