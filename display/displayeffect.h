// Display effects: the parameter records of the game's full-screen passes,
// set to their defaults at display start-up (only the bloom colour and target
// size are read), and the bracket around those passes.
#pragma once
#include <cstdint>

struct _TBScreenAsTextureInfo;

struct _TBEffectBloom {
  int32_t enabled;
  int32_t red, green, blue;            // the colour the bloom pass subtracts (160 each)
  int32_t targetWidth, targetHeight;   // of the bloom render targets (256 by 224)
  int32_t unused[5];                   // 16, 16, 1, 0, 0
  float unusedScale;                   // 1.0
  int32_t unusedLast;
};

struct _TBEffectDepthOfField {
  int32_t enabled;
  int32_t reserved[6];
  int32_t targetWidth, targetHeight;  // 256, 224
  int32_t words[5];                   // 16, 16, 2, 0, 1
  float scale;                        // 1.0
  int32_t last;
};

struct _TBEffectFog {
  int32_t enabled;
  int32_t word;
  float value;
  float firstBlend, secondBlend;  // 0.0 and 1.0
  int32_t last;
};

struct _TBEffectGreyscale {
  int32_t enabled;
  float redWeight, greenWeight, blueWeight;  // 0.3, 0.59, 0.11
};

extern _TBEffectBloom bEffectBloom;
extern _TBEffectDepthOfField bEffectDepthOfField;
extern _TBEffectFog bEffectFog;
extern _TBEffectGreyscale bEffectGreyscale;
/// The screen texture the game's effects register for the bloom pass; null until set.
extern _TBScreenAsTextureInfo* bEffectUserScreenAsTextureInfo;

/// Sets the effect records to their defaults (display start-up).
void bInitDisplayEffects();
/// Stores the two blends of the fog effect (usually 0 and 1).
void bdSetFogBlends(float first, float second);
/// Before the game's effect passes: stage 0 starts without a texture.
void bBeginDisplayEffects();
/// After the game's effect passes: stage 0 is left without a texture.
void bEndDisplayEffects();
