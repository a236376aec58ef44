/*
 * Turns a string into letter quads with black shadows and animates them as one block. Init chooses
 * springs, alpha and style from the animation mode and then calls InitTextVerts, which lays out,
 * shapes, spaces and shadows the vertices once. After that Update changes only the matrix and
 * alpha, and Shutdown sets the targets of the exit for Update to carry out, after a hold if the
 * block asks for one. The parameter block is shared between effects, and laying out some styles
 * writes to it.
 */
#include "game/effects/CTextEffectText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "display/font.h"
#include "framework/CFResourceClient.h"
#include "game/core/CGlobalData.h"
#include "game/effects/CTextEffect.h"
#include "game/entityclasses/effects/CECTextEffect.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/random.h"
#include "kernel/strings.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kDarkText = 30.0f;      // colour bytes at or below this make dark text
constexpr float kDarkShadow = 0.5f;     // the largest shadow offset of dark text

struct TModeSetUp {
  float start;  // of the box, times W and H
  float gain, damping;
  float speedX, speedY;
  float alpha, alphaTarget, alphaRate;
  EQMVTextEffectTextStyle style;
};
// Indexed by animation mode. Modes 0 and 3 fade in at 0.04 per 60th, taking 25 sixtieths; the
// others are opaque from the start and get their entrance from the spring speeds.
constexpr TModeSetUp kModes[5] = {
    {1.0f, 0.15f, 0.8f, 0.0f, 0.0f, 0.0f, 1.0f, 0.04f, TEXTEFFECT_STYLE_PUNCH},
    {TEXT_EFFECT_TEXT_WHACK_SCALE_START, TEXT_EFFECT_TEXT_WHACK_SCALE_FACTOR, TEXT_EFFECT_TEXT_WHACK_SCALE_INERTIA,
     100.0f * TEXT_EFFECT_TEXT_WHACK_SCALE_START, 200.0f * TEXT_EFFECT_TEXT_WHACK_SCALE_START, 1.0f, 1.0f, 1.0f,
     TEXTEFFECT_STYLE_SHEAR},
    {1.0f, 0.15f, 0.8f, 100.0f, 200.0f, 1.0f, 1.0f, 1.0f, TEXTEFFECT_STYLE_PINCH},
    {1.0f, 0.15f, 0.8f, 0.0f, 0.0f, 0.0f, 1.0f, 0.04f, TEXTEFFECT_STYLE_BENDDOWN},
    {1.0f, 0.2f, 0.8f, 100.0f, 200.0f, 1.0f, 1.0f, 1.0f, TEXTEFFECT_STYLE_SHEAR},
};

/// Modes outside 0-4 set up and leave as mode 0.
int modeIndex(int mode) { return mode >= 0 && mode <= 4 ? mode : 0; }

float unitRandom() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }

const _TBFont* residentFont() {
  auto* client = static_cast<CFResource*>(g_globalData.m_pxFontResource);
  return client ? reinterpret_cast<const _TBFont*>(client->resource) : nullptr;
}

void setSpring(CHomerBouncy& s, float size, const TModeSetUp& m, float speed) {
  s.value = size * m.start;
  s.target = size;
  s.gain = m.gain;
  s.maxSpeed = FLT_MAX;
  s.damping = m.damping;
  s.speed = speed;
  s.maxValue = 2.0f * size;
  s.minValue = 0.0f;
}

void setColour(_TBPrimVertex& v, const uint8_t* c) { v.r = c[0], v.g = c[1], v.b = c[2], v.a = 127; }

struct TPoint {
  float x, y;
};

/// One edge (bottom B, top T) of letter or edge index e of q, shaped by the style.
void shapeEdge(int style, TPoint& B, TPoint& T, bool joined, int e, int q, float amount, float a, float k, float w,
               float h) {
  // B and T are changed in place. Text runs from x = 0 to w and from y = 0 at the top down to h,
  // which is negative. Here a is the height of the bending curve and k the factor for leaning and
  // squashing.
  switch (style) {
    case TEXTEFFECT_STYLE_JITTER: {
      const float u1 = unitRandom();
      const float u2 = unitRandom();
      B.y += 5.0f * amount * u1;
      T.y += 5.0f * amount * u2;
      break;
    }
    case TEXTEFFECT_STYLE_PINCH:
    case TEXTEFFECT_STYLE_PUNCH:
    case TEXTEFFECT_STYLE_BENDUP:
    case TEXTEFFECT_STYLE_BENDDOWN: {
      float offB, offT;
      if (joined) {
        // The sine is 0 at both ends of the text and 1 in the middle, so the ends stay put and the
        // middle moves by the full amplitude.
        offB = a * std::sin(kPi * B.x / w);
        offT = a * std::sin(kPi * T.x / w);
      } else {
        // A separate letter takes one offset for bottom and top, read midway between its two
        // corners, so it is not slanted by the curve.
        offB = offT = a * std::sin(kPi * (B.x + T.x) / 2.0f / w);
      }
      if (style == TEXTEFFECT_STYLE_PINCH) B.y += offB, T.y -= offT;
      if (style == TEXTEFFECT_STYLE_PUNCH) B.y -= offB, T.y += offT;
      if (style == TEXTEFFECT_STYLE_BENDUP) B.y += offB, T.y += offT;
      if (style == TEXTEFFECT_STYLE_BENDDOWN) B.y -= offB, T.y -= offT;
      break;
    }
    case TEXTEFFECT_STYLE_SHEAR:
      B.x -= TEXT_EFFECT_SHEER_AMPLITUDE * amount;
      T.x += TEXT_EFFECT_SHEER_AMPLITUDE * amount;
      break;
    case TEXTEFFECT_STYLE_LEANTOP:
      // Scales the distance from the middle: with w = 200 and k = 0.5 the ends 0 and 200 move to
      // 50 and 150.
      T.x = w / 2.0f + k * (T.x - w / 2.0f);
      break;
    case TEXTEFFECT_STYLE_LEANBOTTOM:
      B.x = w / 2.0f + k * (B.x - w / 2.0f);
      break;
    case TEXTEFFECT_STYLE_SQUASHSTART:
    case TEXTEFFECT_STYLE_SQUASHEND: {
      const float m = h / 2.0f;
      // t is the share of the original height that is kept, so SQUASHSTART squeezes the first edge
      // fully and leaves the last alone, and SQUASHEND does the reverse. With h = -40 and k = 0.5,
      // a top at y = 0 drops to -10 where t is 0.
      const float t = style == TEXTEFFECT_STYLE_SQUASHSTART ? float(e) / float(q) : 1.0f - float(e) / float(q);
      auto squash = [&](float y) { return y * t + (m + k * (y - m)) * (1.0f - t); };
      B.y = squash(B.y);
      T.y = squash(T.y);
      break;
    }
    default:  // plain, and any style without a shape of its own
      break;
  }
}
}  // namespace

void CTextEffectText::Init(CTextEffect* node, const unsigned short* string, EQMVTextEffectTextStyle requested,
                           float amount) {
  entityClass = node->ParameterClass();
  nodeMatrix = node->nodeMatrix;
  const TECTextEffectParameters& v = fTextEffectParameters(entityClass);
  // 0 means no hold has begun, a positive value counts one down and -1 marks it as used up.
  holdTimer = 0.0f;
  wobbleDuration = node->lifetime + v.holdTime;
  // The small non-zero start doubles as the switch: Update wobbles the text only while this time
  // is not 0.
  wobbleTime = v.wobbleAmplitude != 0.0f ? 0.01f : 0.0f;

  animationMode = v.animationMode;
  shadowOffset = v.shadowOffset;
  const TModeSetUp& m = kModes[modeIndex(animationMode)];
  setSpring(width, v.boxWidth, m, m.speedX);
  setSpring(height, v.boxHeight, m, m.speedY);
  alpha = m.alpha;
  alphaTarget = m.alphaTarget;
  alphaRate = m.alphaRate;
  style = requested == TEXTEFFECT_STYLE_OFMODE ? m.style : requested;

  bool dark = true;
  for (int c = 0; c < 3; ++c)
    dark = dark && v.textUpperColour[c] <= kDarkText && v.textLowerColour[c] <= kDarkText;
  // Dark means that all six colour bytes are 30 or less. A negative offset is already below the
  // limit and stays as it is.
  if (dark) shadowOffset = std::min(shadowOffset, kDarkShadow);
  // Must follow the choice of style and shadow offset, since both are built into the vertices.
  InitTextVerts(string, amount);
}

void CTextEffectText::InitTextVerts(const unsigned short* string, float amount) {
  if (!string) return;
  TECTextEffectParameters* block = fTextEffectBlock(entityClass);
  const TECTextEffectParameters& v = fTextEffectParameters(entityClass);
  // Reversed order needs spacing and shadow offset of opposite signs, such as letters pulled
  // together by -4 with a shadow of 2. The letters are then printed to scratch, because writing
  // them backwards into verts would overwrite some not yet read.
  const bool reversed = v.letterSpacing * shadowOffset < 0.0f && v.reverseOrder;
  _TBPrimVertex scratch[TEXT_EFFECT_TEXT_VERTS];
  _TBPrimVertex* out = reversed ? scratch : verts;

  // Limits the text to what the array holds; each letter takes eight vertices, four for itself and
  // four for its shadow.
  const int length = std::min(bkStringLength16(string), TEXT_EFFECT_MAX_LETTERS);
  const int printed = bdPrintFontLiteVerts(out, residentFont(), string, length, 0.0f, 0.0f, v.textUpperColour[0],
                                           v.textUpperColour[1], v.textUpperColour[2], 127, nullptr, nullptr);
  // The printer gives the quads it wrote, four vertices each.
  const int n = 4 * std::clamp(printed, 0, TEXT_EFFECT_MAX_LETTERS);
  letterVerts = n;
  if (n == 0) return;
  const int q = n / 4;
  // Each quad runs bottom left, top left, top right, bottom right, so the last vertex gives the
  // text's width and its negative bottom.
  textWidth = out[n - 1].x;
  textBottom = out[n - 1].y;

  if (v.fitToBox) {
    scaleX = v.textScaleX;
    scaleY = v.textScaleY;
  } else {
    // Cancels the box so that the letters keep their printed proportions: text 300 wide in a box
    // of 200 gives 1.5, and at rest Update turns 200 * 1.5 back into a matrix scale of 1. With
    // fitToBox the text is stretched to the box instead.
    scaleX = v.boxWidth != 0.0f ? textWidth / v.boxWidth * v.textScaleX : v.textScaleX;
    scaleY = v.boxHeight != 0.0f ? -textBottom / v.boxHeight * v.textScaleY : v.textScaleY;
  }

  float a = 0.0f, k = 1.0f;
  switch (style) {
    case TEXTEFFECT_STYLE_PINCH: a = TEXT_EFFECT_PINCH_AMPLITUDE * amount; break;
    case TEXTEFFECT_STYLE_PUNCH: a = TEXT_EFFECT_PUNCH_AMPLITUDE * amount; break;
    case TEXTEFFECT_STYLE_BENDUP:
    case TEXTEFFECT_STYLE_BENDDOWN: a = TEXT_EFFECT_BEND_AMPLITUDE * amount; break;
    case TEXTEFFECT_STYLE_SHEAR:
    case TEXTEFFECT_STYLE_LEANTOP:
    case TEXTEFFECT_STYLE_LEANBOTTOM:
    case TEXTEFFECT_STYLE_SQUASHSTART:
    case TEXTEFFECT_STYLE_SQUASHEND:
      // An amount of 0 gives k = 1 and no change; a negative amount gives the reciprocal, turning
      // a squeeze into a spread.
      if (style != TEXTEFFECT_STYLE_SHEAR) k = std::pow(TEXT_EFFECT_LEAN_FACTOR, amount);
      // These shapes need the letters joined: every effect of the shared block lays them out so from now on.
      if (style <= TEXTEFFECT_STYLE_LEANBOTTOM && block) block->separateLetters = 0;
      break;
    default: break;
  }

  // The printer gave every corner the upper colour; recolouring the two bottom corners makes the
  // gradient.
  for (int e = 0; e < q; ++e) {
    setColour(out[4 * e + 0], v.textLowerColour);
    setColour(out[4 * e + 3], v.textLowerColour);
  }

  const float w = textWidth, h = textBottom;
  // Read after the switch, which may just have cleared the flag.
  const bool joined = !fTextEffectParameters(entityClass).separateLetters;
  if (joined) {
    // q letters share q + 1 edges. Each edge is shaped once and written both to the right side of
    // the letter before and the left side of the letter after, so no gap opens even when the shape
    // is random. The first and last edges belong to one letter each.
    for (int e = 0; e <= q; ++e) {
      const _TBPrimVertex& b = e < q ? out[4 * e + 0] : out[4 * (q - 1) + 3];
      const _TBPrimVertex& t = e < q ? out[4 * e + 1] : out[4 * (q - 1) + 2];
      TPoint B{b.x, b.y}, T{t.x, t.y};
      shapeEdge(style, B, T, true, e, q, amount, a, k, w, h);
      if (e > 0) {
        out[4 * (e - 1) + 3].x = B.x, out[4 * (e - 1) + 3].y = B.y;
        out[4 * (e - 1) + 2].x = T.x, out[4 * (e - 1) + 2].y = T.y;
      }
      if (e < q) {
        out[4 * e + 0].x = B.x, out[4 * e + 0].y = B.y;
        out[4 * e + 1].x = T.x, out[4 * e + 1].y = T.y;
      }
    }
  } else {
    for (int e = 0; e < q; ++e) {
      _TBPrimVertex* l = &out[4 * e];
      TPoint B{l[0].x, l[0].y}, T{l[1].x, l[1].y};
      shapeEdge(style, B, T, false, e, q, amount, a, k, w, h);
      // Only the left edge is shaped; the right edge then moves by the same amounts, so the letter
      // keeps its width.
      const float dBx = B.x - l[0].x, dBy = B.y - l[0].y, dTx = T.x - l[1].x, dTy = T.y - l[1].y;
      l[0].x = B.x, l[0].y = B.y, l[1].x = T.x, l[1].y = T.y;
      l[3].x += dBx, l[3].y += dBy, l[2].x += dTx, l[2].y += dTy;
    }
  }

  // Done after the shaping, whose curves and leans are measured over the unspaced width. Four
  // letters with a spacing of 10 move by -20, -10, 0 and 10.
  if (v.letterSpacing != 0.0f)
    for (int e = 0; e < q; ++e)
      for (int i = 0; i < 4; ++i) out[4 * e + i].x += v.letterSpacing * (float(e) - float(q) / 2.0f);

  auto shadowOf = [this](_TBPrimVertex& s, const _TBPrimVertex& letter) {
    s = letter;
    s.r = s.g = s.b = 0;
    s.a = 127;
    s.x += shadowOffset;
    s.y -= shadowOffset;
  };
  if (reversed) {
    for (int e = 0; e < q; ++e) {
      // The last letter goes first in the buffer, each shadow directly before its own letter. Of
      // three letters, letter 0 lands at vertex 16, so its shadow and face come after those of
      // letter 1.
      _TBPrimVertex* slot = &verts[8 * (q - 1 - e)];
      for (int i = 0; i < 4; ++i) {
        shadowOf(slot[i], out[4 * e + i]);
        slot[4 + i] = out[4 * e + i];
      }
    }
  } else {
    // All shadows come before all letters, so in buffer order no shadow covers a letter. The copy
    // has to be made first, since the loop then overwrites the originals with shadows.
    std::memcpy(&verts[n], verts, sizeof(_TBPrimVertex) * size_t(n));
    for (int i = 0; i < n; ++i) shadowOf(verts[i], verts[n + i]);
  }
}

void CTextEffectText::Update(float dt) {
  if (holdTimer > 0.0f) {
    holdTimer -= dt;
    if (holdTimer <= 0.0f) {
      // Set before the call, because Shutdown starts a hold when it finds 0 here; with -1 it goes
      // on to the exit.
      holdTimer = -1.0f;
      Shutdown();
    }
  }
  width.Update(dt);
  height.Update(dt);

  float local[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Before any text has been laid out both sizes are 0, and the matrix stays the identity instead
  // of dividing by them.
  if (textWidth != 0.0f && textBottom != 0.0f) {
    const float boxW = width.value * scaleX, boxH = height.value * scaleY;
    local[0][0] = boxW / textWidth;
    local[1][1] = boxH / -textBottom;
    // The printed text has its top left corner at the origin; this shift puts its middle there.
    local[3][0] = -0.5f * boxW;
    local[3][1] = 0.5f * boxH;
    if (wobbleTime != 0.0f) {
      const TECTextEffectParameters& v = fTextEffectParameters(entityClass);
      // The fraction stops at 1, so the swing goes from wobbleAmplitude down to wobbleAmplitude
      // less wobbleFall and stays there. Wobble times are in seconds, hence the division of dt by
      // 60.
      const float f = wobbleDuration > 0.0f ? std::min(1.0f, wobbleTime / wobbleDuration) : 1.0f;
      wobbleTime += dt / 60.0f;
      local[3][1] += (v.wobbleAmplitude - v.wobbleFall * f) * std::sin(2.0f * kPi * v.wobbleFrequency * wobbleTime);
    }
  }
  if (nodeMatrix)
    bmGCMatMultiply44(matrix, nodeMatrix, local);
  else
    std::memcpy(matrix, local, sizeof matrix);

  const float step = alphaRate * dt;
  if (std::fabs(alphaTarget - alpha) <= step)
    alpha = alphaTarget;
  else
    alpha += alpha < alphaTarget ? step : -step;
}

void CTextEffectText::Shutdown() {
  const TECTextEffectParameters& v = fTextEffectParameters(entityClass);
  // The first call only starts the hold: a holdTime of 0.5 sets the timer to 30. A further call
  // while it runs finds it non-zero and begins the exit at once.
  if (holdTimer == 0.0f && v.holdTime != 0.0f) {
    holdTimer = 60.0f * v.holdTime;
    return;
  }
  switch (modeIndex(animationMode)) {
    case 1:
    case 2:
      // The positive speed opposes the target of 0, giving the text a kick outwards as it starts
      // to collapse.
      width.speed = height.speed = 70.0f;
      width.target = height.target = 0.0f;
      break;
    case 3:
    case 4:
      // Fades out from full alpha in 25 sixtieths; the default case takes about 17.
      alphaTarget = 0.0f;
      alphaRate = 0.04f;
      break;
    default:
      alphaTarget = 0.0f;
      alphaRate = 0.06f;
      break;
  }
}
