// The lettering of a text effect: up to 17 characters printed with the
// resident font into quads, coloured by a two-colour vertical gradient, bent
// by a text style, given a black shadow copy, then animated as a box whose
// width and height ride on two springs, fading and bobbing as the animation
// mode says. The layout runs only at Init; a frame costs two spring steps
// and one matrix product.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "game/core/CHomerBouncy.h"

class CFEntityClass;
class CTextEffect;

enum EQMVTextEffectTextStyle : int32_t {
  TEXTEFFECT_STYLE_PLAIN = 0,
  TEXTEFFECT_STYLE_JITTER = 1,
  TEXTEFFECT_STYLE_PINCH = 2,
  TEXTEFFECT_STYLE_PUNCH = 3,
  TEXTEFFECT_STYLE_BENDUP = 4,
  TEXTEFFECT_STYLE_BENDDOWN = 5,
  TEXTEFFECT_STYLE_SHEAR = 6,
  TEXTEFFECT_STYLE_LEANTOP = 7,
  TEXTEFFECT_STYLE_LEANBOTTOM = 8,
  TEXTEFFECT_STYLE_SQUASHSTART = 9,
  TEXTEFFECT_STYLE_SQUASHEND = 10,
  TEXTEFFECT_STYLE_OFMODE = 11,  // replaced at Init by the animation mode's style
};

constexpr float TEXT_EFFECT_PINCH_AMPLITUDE = 8.0f;
constexpr float TEXT_EFFECT_PUNCH_AMPLITUDE = 8.0f;
constexpr float TEXT_EFFECT_SHEER_AMPLITUDE = 15.0f;
constexpr float TEXT_EFFECT_LEAN_FACTOR = 0.5f;
constexpr float TEXT_EFFECT_BEND_AMPLITUDE = 5.0f;
constexpr float TEXT_EFFECT_TEXT_WHACK_SCALE_START = 0.0f;
constexpr float TEXT_EFFECT_TEXT_WHACK_SCALE_FACTOR = 0.15f;
constexpr float TEXT_EFFECT_TEXT_WHACK_SCALE_INERTIA = 0.8f;

constexpr int TEXT_EFFECT_MAX_LETTERS = 17;
/// Four vertices a letter, twice over: the shadow copy and the letter.
constexpr int TEXT_EFFECT_TEXT_VERTS = TEXT_EFFECT_MAX_LETTERS * 4 * 2;

class CTextEffectText {
 public:
  /// Sets the lettering up for a (new) string; a null string keeps the letters laid out before.
  void Init(CTextEffect* node, const unsigned short* string, EQMVTextEffectTextStyle style, float amount);
  /// Lays the letters out with the resident font (nothing without a font or a string).
  void InitTextVerts(const unsigned short* string, float amount);
  /// dt in 60ths of a second.
  void Update(float dt);
  /// Starts the hold, or after it the mode's exit.
  void Shutdown();

  CFEntityClass* entityClass = nullptr;
  float matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  _TBPrimVertex verts[TEXT_EFFECT_TEXT_VERTS] = {};
  int32_t letterVerts = 0;  // 4 a printed character; the array holds twice as many
  float textWidth = 0.0f;   // right edge of the printed text
  float textBottom = 0.0f;  // its bottom; the top lies at 0
  CHomerBouncy width, height;
  float alpha = 0.0f, alphaTarget = 0.0f, alphaRate = 0.0f;  // 0-1, rate per 60th
  const float (*nodeMatrix)[4] = nullptr;
  int32_t style = TEXTEFFECT_STYLE_PLAIN;
  int32_t animationMode = 0;
  float shadowOffset = 0.0f;
  float scaleX = 0.0f, scaleY = 0.0f;
  float holdTimer = 0.0f;  // 60ths; -1 once a hold has run out
  float wobbleTime = 0.0f;  // seconds; 0: no wobble
  float wobbleDuration = 0.0f;
};
