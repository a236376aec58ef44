// The small spinning quads about a text effect: sprites that burst out of the
// text box and shrink away, and sparkles and blobs set on an ellipse about it
// that spin in place until the effect ends. Each list allocates its records
// once and keeps them (and their count) on later resets; every entry draws
// the shared unit quad under its front and back matrices.
#pragma once
#include <cstdint>

#include "display/primitive.h"

class CFEntityClass;
class CTextEffect;

constexpr float TEXT_EFFECT_SPRITE_SHRINK_FACTOR = 0.99f;

struct TTextEffectSprite {
  float frontMatrix[4][4];
  float backMatrix[4][4];
  float position[4];  // in the node's frame
  float velocity[4];  // per 60th; x, y and z used
  float startSize;
  float size;
  float shrink;  // per 60th
  float angle;   // radians
  float spin;    // radians per 60th
};

class CTextEffectSpriteList {
 public:
  /// Stores the border; allocates count records unless the list has its array already (count 0 when the heap
  /// has no room).
  void Init(unsigned count, float border);
  /// dt in 60ths; drag is the velocity kept per 60th.
  void Update(float dt, int shrinking, float drag);
  /// Every entry 3.0 or smaller (an empty list too).
  bool Finished() const;
  void Free();

  TTextEffectSprite* entries = nullptr;
  uint32_t count = 0;
  const float (*nodeMatrix)[4] = nullptr;
  float border = 0.0f;  // how much larger the back copy is at the starting size

  /// The unit quad at z 0, white, as a 4-vertex strip; built by the first Init.
  static _TBPrimVertex s_axSpriteVert[4];
  static int32_t s_boSpriteInitialised;
};

class CTextEffectSprites {
 public:
  /// Places the entries of each list given a number; a list given 0 is left as it was.
  void Init(CTextEffect* node, unsigned sprites, unsigned sparkles, unsigned blobs, float border, float width,
            float height);
  void Free();

  CFEntityClass* entityClass = nullptr;
  CTextEffectSpriteList sprites;
  CTextEffectSpriteList sparkles;
  CTextEffectSpriteList blobs;
  int32_t shrinking = 0;  // of the sprite list, once the effect ends
};

/// x^dt through the power tables for a base in [0, 1] and a frame time they hold, else pow().
float gTextEffectPower(float x, float dt);
