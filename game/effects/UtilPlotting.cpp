/*
 * Fills vertex arrays for sprites, decals, ribbons and screen quads, and varies colours; it draws
 * nothing itself. Sprites reduce to two corner vectors that are added to and taken from the
 * centre, while ribbons get a pair of vertices per point, spread sideways as seen from the eye.
 * Camera-facing shapes read bViewInfo, so it must already describe the view they are meant for.
 * Except for the screen quad, the caller's array needs room for four vertices a quad or two a
 * ribbon point, as nothing checks its size.
 */
#include "game/effects/UtilPlotting.h"

#include <algorithm>
#include <bit>

#include "display/gcDisplay.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"

namespace {
void setColour(_TBPrimVertex& v, int red, int green, int blue, int alpha) {
  // Each channel keeps only its low eight bits, so 256 would become 0.
  v.r = uint8_t(red), v.g = uint8_t(green), v.b = uint8_t(blue), v.a = uint8_t(alpha);
}

void setPosition(_TBPrimVertex& v, const float* p, const float* d, float sign) {
  v.x = p[0] + sign * d[0];
  v.y = p[1] + sign * d[1];
  v.z = p[2] + sign * d[2];
}

/// a R + b U.
void onAxes(float* out, const float* r, const float* u, float a, float b) {
  for (int k = 0; k < 3; ++k) out[k] = a * r[k] + b * u[k];
}

/// The corners p + a, p + b, p - b, p - a.
void corners(_TBPrimVertex* out, const float* p, const float* a, const float* b) {
  // The first and last vertices are opposite corners. In a strip the two triangles then share the
  // other diagonal, from p + b to p - b.
  setPosition(out[0], p, a, 1.0f);
  setPosition(out[1], p, b, 1.0f);
  setPosition(out[2], p, b, -1.0f);
  setPosition(out[3], p, a, -1.0f);
}

/// u, v of the corners in strip order, flipped as asked, and the colour of all four.
void texture(_TBPrimVertex* out, int flipU, int flipV, int red, int green, int blue, int alpha) {
  const float u0 = flipU ? 0.0f : 1.0f, u1 = 1.0f - u0;
  const float v0 = flipV ? 0.0f : 1.0f, v1 = 1.0f - v0;
  // Unflipped, the corners get (1,1), (0,1), (1,0) and (0,0).
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
  for (int i = 0; i < 4; ++i) {
    out[i].u = uv[i][0], out[i].v = uv[i][1];
    setColour(out[i], red, green, blue, alpha);
  }
}

/// The square's corner vectors on axes r, u with f the view axis: A = a r + b u, B = A x f.
void squareCorners(_TBPrimVertex* out, const float* p, const float* r, const float* u, const float* f, float s,
                   float theta) {
  // s is half the side, so A is half a diagonal. The rotated form gives the same a = s, b = -s at
  // theta 0, and the test merely saves the sine and cosine.
  float a = s, b = -s;
  if (theta != 0.0f) {
    const float sine = bmVanillaSinApprox(theta), cosine = bmVanillaCosApprox(theta);
    a = s * sine + s * cosine;
    b = s * sine - s * cosine;
  }
  float A[3], B[3];
  onAxes(A, r, u, a, b);
  // The cross product turns A a quarter turn about f. Its length stays that of A only while the
  // three axes are perpendicular and of unit length, so a scaled matrix distorts the square.
  bmVanillaVectorCross(B, A, f);
  corners(out, p, A, B);
}

const float* cameraAxis(int row) { return bViewInfo.cameraOrientation[row]; }

/// 1 / sqrt(x): the bit-pattern guess and one Newton step, the sign cleared.
float fastReciprocalRoot(float x) {
  float y = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<uint32_t>(x) >> 1));
  y = 1.5f * y - 0.5f * x * y * y * y;
  return bmVanillaFAbs(y);
}

void scaleTo(float* v, float length) {
  // For a zero vector the root guess is large but finite, so the vector stays zero instead of
  // becoming NaN. The single Newton step leaves the length a fraction of a percent off.
  const float k = fastReciprocalRoot(bmVanillaVectorSquaredLen(v)) * length;
  for (int i = 0; i < 3; ++i) v[i] *= k;
}

/// The eye point, in object space when an object matrix is set.
void eyePoint(float* eye) {
  for (int k = 0; k < 4; ++k) eye[k] = bViewInfo.position[k];
  if (bViewInfo.objectIsIdentity) return;
  float inverse[4][4];
  // When the object matrix has no inverse the eye stays in world space.
  if (!bmVanillaMatInverse(inverse, bViewInfo.objectMatrix)) return;
  float inObject[4];
  bmVanillaMatMultiplyVector2(inObject, inverse, eye);
  for (int k = 0; k < 4; ++k) eye[k] = inObject[k];
}

/// Both vertices of a ribbon point: its side from the eye and tangent, scaled to the width.
void ribbonPair(_TBPrimVertex* out, const float* eye, const float* point, const float* tangent, float width,
                const int* colour) {
  const float toEye[3] = {eye[0] - point[0], eye[1] - point[1], eye[2] - point[2]};
  float side[3];
  // The side is perpendicular to both the line of sight and the tangent, which keeps the ribbon
  // facing the eye. scaleTo replaces its length, so only the tangent's direction matters. The
  // width is applied to each side: 2 makes a ribbon 4 across. A tangent pointing straight at the
  // eye gives a zero side, and both vertices fall on the point.
  bmVanillaVectorCross(side, toEye, tangent);
  scaleTo(side, width);
  setPosition(out[0], point, side, 1.0f);
  setPosition(out[1], point, side, -1.0f);
  for (int k = 0; k < 2; ++k) setColour(out[k], colour[0], colour[1], colour[2], colour[3]);
}

void segment(float* out, const float* from, const float* to) {
  for (int k = 0; k < 3; ++k) out[k] = to[k] - from[k];
}

float fraction(int draw) { return float(draw) * 2.0f / 32767.0f - 1.0f; }
}  // namespace

void UtilPlotFlatSprite3D(const float* p, float s, float theta, int flipU, int flipV, int red, int green, int blue,
                          int alpha, _TBPrimVertex* out) {
  squareCorners(out, p, cameraAxis(0), cameraAxis(1), cameraAxis(2), s, theta);
  texture(out, flipU, flipV, red, green, blue, alpha);
}

void UtilPlotFlatSprite3D(const float* p, float w, float h, float theta, int flipU, int flipV, int red, int green,
                          int blue, int alpha, _TBPrimVertex* out) {
  // w and h are half sizes. A is the corner (w, -h) and B is (w, h); a quarter turn takes them to
  // (h, w) and (-h, w).
  float ax = w, ay = -h, bx = w, by = h;
  if (theta != 0.0f) {
    const float sine = bmVanillaSinApprox(theta), cosine = bmVanillaCosApprox(theta);
    ax = w * cosine + h * sine, ay = w * sine - h * cosine;
    bx = w * cosine - h * sine, by = w * sine + h * cosine;
  }
  float A[3], B[3];
  onAxes(A, cameraAxis(0), cameraAxis(1), ax, ay);
  onAxes(B, cameraAxis(0), cameraAxis(1), bx, by);
  corners(out, p, A, B);
  texture(out, flipU, flipV, red, green, blue, alpha);
}

void UtilPlotFlatSprite3D_Reduced(const float* p, float s, float theta, _TBPrimVertex* out) {
  // Texture coordinates and colours are not written, so the caller must have filled them in.
  squareCorners(out, p, cameraAxis(0), cameraAxis(1), cameraAxis(2), s, theta);
}

void UtilPlotRotatedQuad3D(const float* p, const float (*m)[4], float s, float theta, int flipU, int flipV, int red,
                           int green, int blue, int alpha, _TBPrimVertex* out) {
  // The matrix rows stand in for the camera's axes, so they need to be perpendicular and of unit
  // length.
  squareCorners(out, p, m[0], m[1], m[2], s, theta);
  texture(out, flipU, flipV, red, green, blue, alpha);
}

void UtilDrawDecal(const float* p, const float* n, float s, int red, int green, int blue, int alpha, _TBPrimVertex* out,
                   float u0, float du) {
  float a[3] = {1.0f, 0.0f, 0.0f};
  // (n.z, 0, -n.x) lies in the surface, but is zero for a normal along y and could not be
  // normalised; the x axis is used then.
  if (n[0] != 0.0f || n[2] != 0.0f) {
    const float across[3] = {n[2], 0.0f, -n[0]};
    bmVanillaVectorNorm(a, across);
  }
  float b[3];
  // b has unit length only if n does, so pass a unit normal. With n = (0, 1, 0) and s = 2 the
  // corners lie 2 out along x and along z.
  bmVanillaVectorCross(b, a, n);
  for (int k = 0; k < 3; ++k) a[k] *= s, b[k] *= s;
  const float sides[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (int i = 0; i < 4; ++i) {
    float d[3];
    for (int k = 0; k < 3; ++k) d[k] = sides[i][0] * a[k] + sides[i][1] * b[k];
    setPosition(out[i], p, d, 1.0f);
    // u0 and du pick a column of the texture: 0.25 and 0.25 cover u from 0.25 to 0.5.
    out[i].u = i < 2 ? u0 : u0 + du;
    out[i].v = (i & 1) ? 1.0f : 0.0f;
    setColour(out[i], red, green, blue, alpha);
  }
}

int UtilPlotMultiStreak3D(int count, const float (*points)[4], const float* widths, const int (*colours)[4],
                          _TBPrimVertex* out, int sameForAll, int ringSize, int first, int writeUV) {
  if (count < 2) return 0;
  // The remainder is taken twice because % keeps the sign: -1 in a ring of 8 becomes 7. Without a
  // ring the indices are used as they are, so first + count must stay within the points.
  auto wrap = [&](int index) { return ringSize > 0 ? (index % ringSize + ringSize) % ringSize : index; };
  float eye[4];
  eyePoint(eye);
  float previous[3] = {}, next[3] = {}, tangent[3];
  int i = wrap(first);
  for (int n = 0; n < count; ++n, i = wrap(i + 1)) {
    // The last point has no segment after it and takes its tangent from the one before.
    if (n + 1 < count) segment(next, points[i], points[wrap(i + 1)]);
    if (n == 0) {
      for (int k = 0; k < 3; ++k) tangent[k] = next[k];
      scaleTo(tangent, 1.0f);
    } else if (n + 1 == count) {
      for (int k = 0; k < 3; ++k) tangent[k] = previous[k];
      scaleTo(tangent, 1.0f);
    } else {
      // The segments are averaged at full length, so the longer one has more say in the direction.
      for (int k = 0; k < 3; ++k) tangent[k] = 0.5f * previous[k] + 0.5f * next[k];
    }
    const int from = sameForAll ? 0 : i;
    ribbonPair(out + 2 * n, eye, points[i], tangent, widths[from], colours[from]);
    if (writeUV) {
      // All inner points share u = 0.5, so the two halves of the texture cover the end segments
      // and its middle column is stretched over the rest.
      const float u = n == 0 ? 0.0f : n + 1 == count ? 1.0f : 0.5f;
      out[2 * n].u = out[2 * n + 1].u = u;
      out[2 * n].v = 0.0f;
      out[2 * n + 1].v = 1.0f;
    }
    for (int k = 0; k < 3; ++k) previous[k] = next[k];
  }
  return 2 * count;
}

int UtilPlotMultiStreak3D_Reduced(int count, const float (*points)[4], const float* widths, const int (*colours)[4],
                                  _TBPrimVertex* out, const float* tangentFactors) {
  if (count < 2) return 0;
  float eye[4];
  eyePoint(eye);
  float previous[3] = {}, next[3] = {}, tangent[3];
  for (int i = 0; i < count; ++i) {
    if (i + 1 < count) segment(next, points[i], points[i + 1]);
    if (i == 0) {
      for (int k = 0; k < 3; ++k) tangent[k] = next[k] * tangentFactors[0];
    } else if (i + 1 == count) {
      // Factors are indexed by segment, and only the first and last are read: 0 and 3 for five
      // points.
      for (int k = 0; k < 3; ++k) tangent[k] = previous[k] * tangentFactors[count - 2];
    } else {
      for (int k = 0; k < 3; ++k) tangent[k] = 0.5f * previous[k] + 0.5f * next[k];
    }
    ribbonPair(out + 2 * i, eye, points[i], tangent, widths[i], colours[i]);
    for (int k = 0; k < 3; ++k) previous[k] = next[k];
  }
  return 2 * count;
}

float UtilWrapHue(float hue) {
  // Corrects by one turn only, so the hue must lie between -1 and 2: 1.2 becomes 0.2. Exactly 1 is
  // left alone.
  if (hue > 1.0f) return hue - 1.0f;
  if (hue < 0.0f) return hue + 1.0f;
  return hue;
}

void UtilColourVariation(const TColourVariation& variation, uint8_t* colour) {
  if (!variation.hsvMode) {
    for (int c = 0; c < 3; ++c) {
      const int range = variation.ranges[c];
      // A range of 10 gives offsets from -10 to 9. A range of 0 takes no draw, so it also leaves
      // the shared generator where it was; the HSV branch draws three numbers whatever its ranges
      // are.
      const int offset = range ? bkRandomDraw() % (2 * range) - range : 0;
      colour[c] = uint8_t(std::clamp(int(variation.base[c]) + offset, 0, 127));
    }
    return;
  }
  // Stored channels run from 0 to 127 and are doubled for the conversion, then halved at the end.
  // A base above 127 would wrap in the byte.
  TFColour rgb{uint8_t(variation.base[0] * 2), uint8_t(variation.base[1] * 2), uint8_t(variation.base[2] * 2), 0};
  TFColourHSV hsv;
  fuRGBtoHSV(hsv, rgb);
  float* channels[3] = {&hsv.h, &hsv.s, &hsv.v};
  for (int c = 0; c < 3; ++c) {
    // Ranges are in 255ths: 51 shifts a channel by up to 0.2 either way. Hue is circular and
    // wraps, while saturation and value are held at their limits.
    const float d = variation.hsvRanges[c] * fraction(bkRandomDraw()) / 255.0f;
    *channels[c] += d;
    *channels[c] = c == 0 ? UtilWrapHue(*channels[c]) : std::clamp(*channels[c], 0.0f, 1.0f);
  }
  fuHSVtoRGB(rgb, hsv);
  colour[0] = uint8_t(rgb.r / 2), colour[1] = uint8_t(rgb.g / 2), colour[2] = uint8_t(rgb.b / 2);
}

void UtilScreenHalfSize(float* halfWidth, float* halfHeight) {
  *halfWidth = feSystem ? feSystem->halfWidth : float(bDisplayInfo.width) * 0.5f;
  *halfHeight = feSystem ? feSystem->halfHeight : float(bDisplayInfo.height) * 0.5f;
}

void UtilPlotScreenQuad(_TBPrimVertex (&quad)[4], float uMax, float vMax, int grey) {
  float w, h;
  UtilScreenHalfSize(&w, &h);
  // The quad is centred on the origin and its corners are in strip order, with the texture
  // coordinates below in the same order.
  const float corners[4][2] = {{-w, -h}, {-w, h}, {w, -h}, {w, h}};
  const float uvs[4][2] = {{0, 0}, {0, vMax}, {uMax, 0}, {uMax, vMax}};
  for (int i = 0; i < 4; ++i) {
    // Clears the whole vertex first, so a field not set below is zero and not left over from
    // earlier use.
    quad[i] = _TBPrimVertex{};
    quad[i].x = corners[i][0], quad[i].y = corners[i][1], quad[i].z = 0.0f;
    quad[i].r = quad[i].g = quad[i].b = uint8_t(grey);
    quad[i].a = 127;
    quad[i].u = uvs[i][0], quad[i].v = uvs[i][1];
  }
}
