// The star-burst flash behind a text effect's letters: a jagged ring of
// eleven segments around a filled disc, one triangle strip of 50 vertices,
// drawn twice (the border in the back colour, slightly larger, then the
// front). Two springs grow it out; it may spin, and it fades, shrinks or
// bursts out as the animation mode says when the effect ends.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "game/core/CHomerBouncy.h"

class CTextEffect;
struct _TBTexture;

constexpr float TEXT_EFFECT_POW_SCALE_INERTIA = 0.8f;
constexpr float TEXT_EFFECT_WHACK_SCALE_FACTOR = 0.05f;
constexpr float TEXT_EFFECT_WHACK_SCALE_INERTIA = 0.85f;

constexpr int TEXT_EFFECT_FLASH_VERTS = 50;  // ring 0-23, two joining vertices, disc 26-49

class CTextEffectFlash {
 public:
  /// Springs, alphas, irregularity and spin by the owner's animation mode, then the vertices.
  void Init(CTextEffect* owner);
  /// Twelve points of the ring (the last closes it on the first), jagged by the irregularity.
  void InitVerts();
  /// dt and elapsed (the effect's running time) in 60ths of a second.
  void Update(float dt, float elapsed);
  /// The mode's exit, or the burst-out when the block gives a burst fade rate.
  void Shutdown();
  /// The back layer, then the front; a layer whose texture is null is skipped.
  void Draw(_TBTexture* front, _TBTexture* back);
  /// Done for the owner: alpha 0 or either spring below 0.1.
  bool Finished() const;

  CTextEffect* owner = nullptr;
  float frontMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  float backMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  _TBPrimVertex verts[TEXT_EFFECT_FLASH_VERTS] = {};
  CHomerBouncy width, height;
  const float (*nodeMatrix)[4] = nullptr;
  float alpha = 0.0f, alphaTarget = 0.0f, alphaRate = 0.0f;  // rates per 60th
  float discAlpha = 0.0f, discAlphaTarget = 0.0f, discAlphaRate = 0.0f;
  float irregularity = 0.0f;
  float spinAngle = 0.0f;  // radians, carried from run to run
  float spinRate = 0.0f;   // radians per 60th
  int32_t animationMode = 0;
};
