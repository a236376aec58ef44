/*
 * Builds four-cornered sprites and either draws them or hands the corners back. bdDrawSprite2D
 * turns a rectangle in the current projection's own units. The flat sprites first reduce their
 * size to pixel offsets around the centre; finishFlatSprite then projects the centre, rejects what
 * cannot be seen and draws or returns the corners. They depend on the view in bViewInfo being
 * current.
 */
#include "display/sprite.h"

#include <cmath>

#include "display/gcDisplay.h"
#include "display/texture.h"
#include "display/view.h"
#include "kernel/maths/angle.h"

namespace {

// Each channel keeps its low 8 bits without clamping, so 256 becomes 0 and -1 becomes 255.
uint32_t colourWord(int r, int g, int b, int a) {
  return uint32_t(uint8_t(r)) << 24 | uint32_t(uint8_t(g)) << 16 | uint32_t(uint8_t(b)) << 8 | uint8_t(a);
}

void setColour(_TBPrimVertex2D& v, int r, int g, int b, int a) {
  v.r = uint8_t(r);
  v.g = uint8_t(g);
  v.b = uint8_t(b);
  v.a = uint8_t(a);
}

// The fallback sizes keep the viewport ratios from dividing by zero while no display size is set.
float displayWidth() { return bDisplayInfo.width > 0 ? float(bDisplayInfo.width) : 640.0f; }
float displayHeight() { return bDisplayInfo.height > 0 ? float(bDisplayInfo.height) : 480.0f; }

// Corner signs (a, b): right-top, right-bottom, left-bottom, left-top.
constexpr float kCornerA[4] = {1.0f, 1.0f, -1.0f, -1.0f};
// Pixel y grows downwards, so -1 is the top edge.
constexpr float kCornerB[4] = {-1.0f, 1.0f, 1.0f, -1.0f};

// The steps the flat sprites share, with each corner's pixel offset already worked out.
int finishFlatSprite(const float* position, const float offsets[4][2], _TBTexture* texture, int mirrorU,
                     int mirrorV, int red, int green, int blue, int alpha, _TBPrimVertex2D* out, float depthOffset) {
  _TBPrimVertex2D local[4];
  _TBPrimVertex2D* v = out ? out : local;
  float projected[4];
  bdProjectVertices(projected, position, 1);
  // Rejects points whose depth lies outside the range from 0 to 1.
  if (projected[2] < 0.0f || projected[2] > 1.0f) return 0;
  const _TBViewInfo& view = bViewInfo;
  const float px = projected[0] + view.vpCentreX, py = view.vpCentreY - projected[1];
  // The right corners come first, so an unmirrored sprite starts with u = 1.
  const float uFirst = mirrorU ? 0.0f : 1.0f, uLast = mirrorU ? 1.0f : 0.0f;
  const float vOuter = mirrorV ? 1.0f : 0.0f, vInner = mirrorV ? 0.0f : 1.0f;
  const float u[4] = {uFirst, uFirst, uLast, uLast};
  const float t[4] = {vOuter, vInner, vInner, vOuter};
  int left = 0, right = 0, above = 0, below = 0;
  for (int i = 0; i < 4; ++i) {
    v[i].x = px + offsets[i][0];
    v[i].y = py + offsets[i][1];
    v[i].z = depthOffset - projected[2];
    setColour(v[i], red, green, blue, alpha);
    v[i].u = u[i];
    v[i].v = t[i];
    left += v[i].x < view.vpLeft;
    right += v[i].x >= view.vpLeft + view.vpWidth;
    above += v[i].y < view.vpTop;
    below += v[i].y >= view.vpTop + view.vpHeight;
  }
  // Rejected only when all four corners lie beyond the same edge, so a sprite larger than the
  // viewport is kept. By now out has been written, so callers must go by the result and not by its
  // contents.
  if (left == 4 || right == 4 || above == 4 || below == 4) return 0;
  // A caller collecting vertices sets texture and projection itself; nothing is drawn or changed
  // here.
  if (out) return 1;
  bdSetTexture(0, texture);
  bdSetProjectionMode(BDPROJECTION_SPRITE, 0);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLEFAN, v, 4, BVERTTYPE_SINGLE2D);
  // Leaves perspective projection set, whichever mode was in force before.
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  return 1;
}

// Pixel offsets of the corners for half sizes w, h in pixels, turned by angle.
void turnedOffsets(float w, float h, float angle, float offsets[4][2]) {
  const float c = angle != 0.0f ? bmVanillaCosApprox(angle) : 1.0f;
  const float s = angle != 0.0f ? bmVanillaSinApprox(angle) : 0.0f;
  for (int i = 0; i < 4; ++i) {
    const float a = kCornerA[i], b = kCornerB[i];
    if (angle == 0.0f) {
      offsets[i][0] = a * w;
      offsets[i][1] = b * h;
    } else {
      offsets[i][0] = a * c * w + b * s * h;
      offsets[i][1] = b * c * h - a * s * w;
    }
  }
}

}  // namespace

void bdDrawSprite2D(_TBTexture* texture, float x, float y, float width, float height, float angle, int red,
                    int green, int blue, int alpha, float u, float v) {
  if (texture != BDSPRITE_KEEPTEXTURE) bdSetTexture(0, texture);
  const float cx = x + width * 0.5f, cy = y + height * 0.5f;
  const double c = std::cos(double(angle)), s = std::sin(double(angle));
  const float hw = width * 0.5f, hh = height * 0.5f;
  // The corners run in a zigzag, not around the edge, as the quad list is fed elsewhere too. The
  // corner at (x, y) gets texture point (0, v) and the opposite one (u, 0), so v runs against y.
  const float dx[4] = {-hw, -hw, hw, hw}, dy[4] = {-hh, hh, -hh, hh};
  const float tu[4] = {0.0f, 0.0f, u, u}, tv[4] = {v, 0.0f, v, 0.0f};
  const uint32_t colour = colourWord(red, green, blue, alpha);
  _TBPrimVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i].x = cx + float(dx[i] * c - dy[i] * s);
    quad[i].y = cy + float(dx[i] * s + dy[i] * c);
    quad[i].z = 0.0f;
    quad[i].nx = 0.0f;
    quad[i].ny = 0.0f;
    quad[i].nz = 1.0f;
    quad[i].r = uint8_t(colour >> 24);
    quad[i].g = uint8_t(colour >> 16);
    quad[i].b = uint8_t(colour >> 8);
    quad[i].a = uint8_t(colour);
    quad[i].u = tu[i];
    quad[i].v = tv[i];
  }
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
}

int bdDrawFixedFlatSprite(float* position, float halfWidth, float halfHeight, float angle, _TBTexture* texture,
                          int mirrorU, int mirrorV, int red, int green, int blue, int alpha, _TBPrimVertex2D* out,
                          float depthOffset) {
  const _TBViewInfo& view = bViewInfo;
  // Scales by the viewport's share of the display: a half width of 32 in a 320-wide viewport on a
  // 640-wide display becomes 16 pixels.
  const float w = halfWidth * (view.vpWidth / displayWidth()), h = halfHeight * (view.vpHeight / displayHeight());
  float offsets[4][2];
  turnedOffsets(w, h, angle, offsets);
  return finishFlatSprite(position, offsets, texture, mirrorU, mirrorV, red, green, blue, alpha, out, depthOffset);
}

int bdDrawFlatSprite(float* position, float halfWidth, float halfHeight, float angle, _TBTexture* texture,
                     int mirrorU, int mirrorV, int red, int green, int blue, int alpha, _TBPrimVertex2D* out,
                     float depthOffset) {
  const _TBViewInfo& view = bViewInfo;
  if (angle == 0.0f) {
    float w = 0.0f, h = 0.0f;
    if (bdWorldToScreenSizeXY(position, halfWidth, halfHeight, &w, &h) == 0.0f) return 0;
    // Undoes in advance the scaling of bdDrawFixedFlatSprite: 16 measured pixels in a 320-wide
    // viewport of a 640-wide display go in as 32 and come out as 16.
    return bdDrawFixedFlatSprite(position, w * displayWidth() / view.vpWidth, h * displayHeight() / view.vpHeight,
                                 0.0f, texture, mirrorU, mirrorV, red, green, blue, alpha, out, depthOffset);
  }
  // Pixels per world unit at the sprite's depth, on each axis.
  float perUnitX = 0.0f, perUnitY = 0.0f;
  // A turned sprite is rotated in world units and only then scaled per axis, so unequal horizontal
  // and vertical scales do not skew its shape in the world. A measured size of 0 counts as not
  // visible.
  if (bdWorldToScreenSizeXY(position, 1.0f, 1.0f, &perUnitX, &perUnitY) == 0.0f) return 0;
  const float c = bmVanillaCosApprox(angle), s = bmVanillaSinApprox(angle);
  float offsets[4][2];
  for (int i = 0; i < 4; ++i) {
    const float a = kCornerA[i], b = kCornerB[i];
    offsets[i][0] = (a * c * halfWidth + b * s * halfHeight) * perUnitX;
    offsets[i][1] = (b * c * halfHeight - a * s * halfWidth) * perUnitY;
  }
  return finishFlatSprite(position, offsets, texture, mirrorU, mirrorV, red, green, blue, alpha, out, depthOffset);
}
