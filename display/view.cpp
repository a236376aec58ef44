/*
 * Keeps camera, object matrix, projections and viewport in the shared bViewInfo, loads what GX
 * needs from it, and projects points and tests spheres and boxes against the view. Matrices act on
 * row vectors, so products run object, view, projection, viewport from left to right, and are
 * transposed for GX. The camera setters store position and rotation; bdSetupView must follow to
 * build the mirrored view matrix and refresh the products. Setting a viewport runs on through the
 * clip rectangle, the projections and the view. Flags put off the model-view upload, the screen
 * product and the view-projection product until they are asked for.
 */
#include "display/view.h"

#include <cmath>
#include <cstring>

#include "display/actor_hooks.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/rendertarget.h"
#include "kernel/maths/matrix.h"
#include "platform/gx/gx.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

_TBViewInfo bViewInfo;
_TBProjectionStack genericViewInfo;
// The transposed perspective or ortho projection as last loaded into GX. Sprite mode fills
// spriteHardwareProjectionMatrix instead and leaves this one as it was.
float hardwareProjectionMatrix[4][4];
float spriteHardwareProjectionMatrix[4][4];
// 1 to 10 choose the texture matrix that bUpdateEnvironmentMapMatrix loads; with any other value
// it does nothing.
uint32_t bEnvironmentMapSlot;

namespace {

constexpr float kPi = 3.14159265358979f;

// Follows the viewport through bCalcPerspProjectionMatrix, which refreshes it at its end. It goes
// to GX alone and never enters the products in bViewInfo.
float spriteProjection[4][4];
// The screen's rectangles, restored when drawing returns to it.
_TBViewRect screenViewport, screenClip;

void identity(float m[4][4]) {
  std::memset(m, 0, sizeof(float) * 16);
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0f;
}

// out = a then b (a × b); out may be a or b.
void multiply(float out[4][4], const float a[4][4], const float b[4][4]) {
  float r[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
      r[i][j] = s;
    }
  std::memcpy(out, r, sizeof r);
}

// The result is built in r first, so out may be the same matrix as m.
void transpose(float out[4][4], const float m[4][4]) {
  float r[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[i][j] = m[j][i];
  std::memcpy(out, r, sizeof r);
}

// out = p × m for a point of four floats; out may be p.
void transformPoint(float* out, const float* p, const float m[4][4]) {
  float r[4];
  for (int j = 0; j < 4; ++j) r[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + p[3] * m[3][j];
  std::memcpy(out, r, sizeof r);
}

// General inverse by cofactors; the identity for a singular matrix.
void inverse(float out[4][4], const float m[4][4]) {
  const float* a = &m[0][0];
  float inv[16];
  // inv gathers the transposed cofactors in a separate array, so out may be m: the source is read
  // to the end, the determinant included, before anything is written.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Compared with exactly zero, so a nearly singular matrix is still divided and gives very large
  // entries.
  if (det == 0) {
    identity(out);
    return;
  }
  for (int i = 0; i < 16; ++i) (&out[0][0])[i] = inv[i] / det;
}

// Destination size: the display as opened (640 × 480 before it is).
float displayW() { return bDisplayInfo.width > 0 ? static_cast<float>(bDisplayInfo.width) : 640.0f; }
float displayH() { return bDisplayInfo.height > 0 ? static_cast<float>(bDisplayInfo.height) : 480.0f; }

// Size of the render target drawn into, or of the display (as above before it opens).
void destinationSize(int& width, int& height) {
  // Callers pass sizes that start at 0, so a size that is not filled in, or comes back as 0, falls
  // through to the display's size below.
  bdGetRenderTargetInfo(nullptr, &width, &height, nullptr, nullptr);
  if (width <= 0) width = static_cast<int>(displayW());
  if (height <= 0) height = static_cast<int>(displayH());
}

// The tangents feed the perspective matrix and the sines and cosines the side planes of
// bdTestSphereVisibility, so this must run after either angle changes and before
// bCalcPerspProjectionMatrix. Both angles must be above 0 and below pi, since the tangents are
// divided by.
void updateHalfAngles() {
  _TBViewInfo& v = bViewInfo;
  const float h = v.hFov * 0.5f, vv = v.vFov * 0.5f;
  v.sinHalfH = std::sin(h);
  v.sinHalfV = std::sin(vv);
  v.cosHalfH = std::cos(h);
  v.cosHalfV = std::cos(vv);
  v.tanHalfH = std::tan(h);
  v.tanHalfV = std::tan(vv);
  v.cotHalfH = 1.0f / v.tanHalfH;
  v.cotHalfV = 1.0f / v.tanHalfV;
}

// currentProjection is null from the clearing in bInitViewDefaults until the first
// bdSetProjectionMode; perspective stands in meanwhile.
float (*currentProjection())[4] { return bViewInfo.currentProjection ? bViewInfo.currentProjection : bViewInfo.persp; }

// The view times the projection, for the box tests; made again only after either changed.
const float (*viewProjection())[4] {
  _TBViewInfo& v = bViewInfo;
  // recomputeCombined clears this flag, while bdSetViewPosition and bdSetViewMatrix do not, so a
  // moved camera reaches the box tests after bdSetupView.
  if (!v.viewProjectionValid) {
    multiply(v.viewProjection, v.viewMatrix, currentProjection());
    v.viewProjectionValid = 1;
  }
  return v.viewProjection;
}

// To be called after any change of object, view or projection matrix. The two products made here
// are needed by the point and sphere functions; the two flags leave the remaining products to
// their first use.
void recomputeCombined() {
  _TBViewInfo& v = bViewInfo;
  multiply(v.objectView, v.objectMatrix, v.viewMatrix);
  multiply(v.total, v.objectView, currentProjection());
  v.totalToScreenValid = 0;
  v.viewProjectionValid = 0;
}

void loadProjection(const float m[4][4], GXProjectionType type, float hw[4][4]) {
  transpose(hw, m);
  GXSetProjection(hw, type);
}

// The view matrix of bdSetViewPosition and bdSetViewMatrix: the rotation with translation (−position) × rotation.
void rebuildViewMatrix() {
  _TBViewInfo& v = bViewInfo;
  // Row 3 of the copy is overwritten with the translation, which puts the camera position at the
  // view's origin. Unlike the matrix of rebuildView, z is not mirrored here, so what lies ahead of
  // the camera has positive z until bdSetupView runs.
  std::memcpy(v.viewMatrix, v.viewRotation, sizeof v.viewMatrix);
  for (int j = 0; j < 3; ++j)
    v.viewMatrix[3][j] = -(v.position[0] * v.viewRotation[0][j] + v.position[1] * v.viewRotation[1][j] +
                           v.position[2] * v.viewRotation[2][j]);
  v.viewMatrix[3][3] = 1.0f;
}

void scaleRect(int& x, int& y, int& width, int& height) {
  const _TBViewInfo& v = bViewInfo;
  if (v.viewportScale == 1.0f) return;
  const float s = v.viewportScale;
  // Shrinks about a centre given as a fraction of the display. With scale 0.5, centre 0.5 and a
  // width of 640, x = 0 becomes 0 + 0.5 * 0.5 * 640 = 160 and a width of 640 becomes 320. The
  // casts drop fractions, which is why a scale of 1 returns early with the integers untouched.
  x = static_cast<int>(x * s + v.viewportScaleCentreX * (1.0f - s) * displayW());
  y = static_cast<int>(y * s + v.viewportScaleCentreY * (1.0f - s) * displayH());
  width = static_cast<int>(width * s);
  height = static_cast<int>(height * s);
}

void setViewportMatrix(float x, float y, float w, float h) {
  _TBViewInfo& v = bViewInfo;
  identity(v.viewportMatrix);
  // Maps -1 to 1 onto the rectangle with y turned downwards: for x = 0, w = 640 the entries are
  // 320 and 320, so -1 lands on pixel 0 and 1 on pixel 640, while y = 1 lands on the top edge.
  v.viewportMatrix[0][0] = w * 0.5f;
  v.viewportMatrix[1][1] = -h * 0.5f;
  v.viewportMatrix[3][0] = x + w * 0.5f;
  v.viewportMatrix[3][1] = y + h * 0.5f;
  v.totalToScreenValid = 0;
}

// What bdSetupView and bdSetClipRectangle share after the camera is known.
void rebuildView() {
  _TBViewInfo& v = bViewInfo;
  // Runs first because the position and rotation it may change are read just below.
  if (bdActorHooks.updateViewFromCamera) bdActorHooks.updateViewFromCamera();
  float t[4][4], m[4][4];
  // The translation comes before the rotation, so the product is right only while viewRotation has
  // no translation of its own. Negating column 2 afterwards gives the negative z ahead of the
  // camera that the projections expect.
  bmVanillaMatTranslate(t, -v.position[0], -v.position[1], -v.position[2]);
  multiply(m, t, v.viewRotation);
  for (int i = 0; i < 4; ++i) m[i][2] = -m[i][2];  // then the mirror of z
  std::memcpy(v.viewMatrix, m, sizeof m);
  v.totalMatrixDirty = 1;
  // Needs the view matrix just stored. The lights come last, so their hook finds the view and the
  // combined matrices up to date.
  bUpdateEnvironmentMapMatrix();
  recomputeCombined();
  if (bdActorHooks.updateAllLights) bdActorHooks.updateAllLights();
}

void ensureTotalToScreen() {
  _TBViewInfo& v = bViewInfo;
  // Cleared by recomputeCombined and by setViewportMatrix, the two places where one of the factors
  // changes.
  if (v.totalToScreenValid) return;
  multiply(v.totalToScreen, v.total, v.viewportMatrix);
  v.totalToScreenValid = 1;
}

// One point through total-to-screen: pixel position (top-left origin), depth and 1/w.
void projectPoint(const float* p, float& px, float& py, float& depth, float& r) {
  float q[4];
  transformPoint(q, p, bViewInfo.totalToScreen);
  // A point in the plane of the eye has w = 0 and is left undivided instead of becoming infinite.
  r = q[3] != 0.0f ? 1.0f / q[3] : 1.0f;
  px = q[0] * r;
  py = q[1] * r;
  // The projection gives z/w of -1 at the near plane and 0 at the far plane; the sign change makes
  // that 1 near and 0 far.
  depth = -q[2] * r;
}

}  // namespace

void bCalcPerspProjectionMatrix() {
  _TBViewInfo& v = bViewInfo;
  const float W = displayW(), H = displayH();
  const float x = v.vpLeft, y = v.vpTop, w = v.vpWidth, h = v.vpHeight, n = v.nearClip, f = v.farClip;
  float (*p)[4] = v.persp;
  std::memset(p, 0, sizeof v.persp);
  // Scales and shifts the picture into the viewport's part of the display. With W = 640, x = 320
  // and w = 320 the scale is 0.5 / tanHalfH and p[2][0] is -0.5; as w is -z, this adds 0.5 after
  // the division, and the picture covers 0 to 1, the right half.
  p[0][0] = w / (W * v.tanHalfH);
  p[1][1] = h / (H * v.tanHalfV);
  p[2][0] = -(2.0f * (x - W * 0.5f) + w) / W;
  p[2][1] = (2.0f * (y - H * 0.5f) + h) / H;
  // With n = 10, f = 10000 and no bias, z = -10 gives (100 - 100000) / 9990 = -10 over w = 10, so
  // -1, and z = -10000 gives 0. The planes must differ, or this divides by zero.
  p[2][2] = -n / (f - n);
  p[2][3] = -1.0f;
  p[3][2] = -f * n / (f - n) + v.depthBias;
  bCalcSpriteProjectionMatrix();
}

void bCalcOrthoProjectionMatrix() {
  _TBViewInfo& v = bViewInfo;
  const float W = displayW(), H = displayH();
  const float x = v.vpLeft, y = v.vpTop, w = v.vpWidth, h = v.vpHeight;
  float (*o)[4] = v.ortho;
  std::memset(o, 0, sizeof v.ortho);
  // Input is in display pixels from the centre, y upwards: with a viewport as wide as a 640
  // display, x = 320 gives 1.
  o[0][0] = (w / W) / (W * 0.5f);
  o[1][1] = (h / H) / (H * 0.5f);
  // Together with the -1 in o[3][2], z from 0 to 1 becomes -1 to -0.00001, so z = 1 stays just
  // short of the far plane at 0.
  o[2][2] = 0.99999f;
  o[3][0] = (2.0f * (x - W * 0.5f) + w) / W;
  o[3][1] = -(2.0f * (y - H * 0.5f) + h) / H;
  o[3][2] = v.depthBias - 1.0f;
  o[3][3] = 1.0f;
}

void bCalcSpriteProjectionMatrix() {
  const _TBViewInfo& v = bViewInfo;
  const float x = v.vpLeft, y = v.vpTop, w = v.vpWidth, h = v.vpHeight;
  float (*s)[4] = spriteProjection;
  std::memset(spriteProjection, 0, sizeof spriteProjection);
  // Takes pixels with a top-left origin: x = vpLeft gives -1 and x = vpLeft + vpWidth gives 1,
  // while vpTop gives 1 in y. The viewport must not be empty, since its halves are divisors.
  s[0][0] = 1.0f / (w * 0.5f);
  s[1][1] = -1.0f / (h * 0.5f);
  s[2][2] = 1.0f;
  s[3][0] = -(x + w * 0.5f) / (w * 0.5f);
  s[3][1] = (y + h * 0.5f) / (h * 0.5f);
  s[3][3] = 1.0f;
}

void bdSetProjectionMode(unsigned int mode, int force) {
  _TBViewInfo& v = bViewInfo;
  // Callers that changed the contents of a projection pass force, because the mode number alone
  // would look unchanged and GX would keep the old matrix.
  if (mode == v.projectionMode && !force) return;
  v.projectionMode = mode;
  if (mode == BDPROJECTION_PERSPECTIVE) {
    v.currentProjection = v.persp;
    loadProjection(v.persp, GX_PERSPECTIVE, hardwareProjectionMatrix);
  } else if (mode == BDPROJECTION_ORTHO) {
    v.currentProjection = v.ortho;
    loadProjection(v.ortho, GX_ORTHOGRAPHIC, hardwareProjectionMatrix);
  } else if (mode == BDPROJECTION_SPRITE) {
    // Sprites change the projection in GX alone; point projection and the visibility tests go on
    // with the perspective one.
    v.currentProjection = v.persp;
    loadProjection(spriteProjection, GX_ORTHOGRAPHIC, spriteHardwareProjectionMatrix);
  }
  recomputeCombined();
  v.totalMatrixDirty = 1;
}

void bdPushProjectionMode(unsigned int mode) {
  _TBProjectionStack& s = genericViewInfo;
  // The depth goes on counting when the 15 entries are full, which keeps pushes and pops paired. A
  // sixteenth nested push saves nothing, and its pop leaves the mode as it is until the next pop
  // restores entry 14.
  if (s.depth >= 0 && s.depth < 15) s.modes[s.depth] = bViewInfo.projectionMode;
  ++s.depth;
  bdSetProjectionMode(mode, 0);
}

void bdPopProjectionMode() {
  _TBProjectionStack& s = genericViewInfo;
  --s.depth;
  if (s.depth >= 0 && s.depth < 15) bdSetProjectionMode(s.modes[s.depth], 0);
}

void bdSetViewport(int x, int y, int width, int height) {
  _TBViewInfo& v = bViewInfo;
  const int givenX = x, givenY = y, givenW = width, givenH = height;
  const float W = displayW(), H = displayH();
  int destW = 0, destH = 0;
  destinationSize(destW, destH);
  scaleRect(x, y, width, height);
  // A rectangle wholly off the target becomes one pixel at the corner, so the viewport's width and
  // height do not reach the divisions of the projections as zero or less.
  if (x >= destW || y >= destH || x + width <= 0 || y + height <= 0) {
    x = 0;
    y = 0;
    width = 1;
    height = 1;
  }
  screenViewport = {x, y, width, height};
  // The destination keeps the rectangle as given, so that restoring it scales it only once.
  if (_TBRenderTarget* dest = bDisplayInfo.currentRenderTarget) dest->viewport = {givenX, givenY, givenW, givenH};
  v.vpWidth = static_cast<float>(width);
  v.vpHeight = static_cast<float>(height);
  v.vpHalfWidth = v.vpWidth * 0.5f;
  v.vpHalfHeight = v.vpHeight * 0.5f;
  v.vpLeft = static_cast<float>(x);
  v.vpTop = static_cast<float>(y);
  v.vpCentreX = v.vpLeft + v.vpHalfWidth;
  v.vpCentreY = v.vpTop + v.vpHalfHeight;
  v.vpRatioX = v.vpWidth / W;
  v.vpRatioY = v.vpHeight / H;
  v.invVpRatioX = v.vpWidth != 0.0f ? W / v.vpWidth : 0.0f;
  v.invVpRatioY = v.vpHeight != 0.0f ? H / v.vpHeight : 0.0f;
  // Lasts only if the clip rectangle comes out empty; otherwise bdSetClipRectangle sets the matrix
  // again from the trimmed rectangle.
  setViewportMatrix(v.vpLeft, v.vpTop, v.vpWidth, v.vpHeight);
  // Gets the rectangle as given because it applies the viewport scale itself; passing the scaled
  // one would shrink it twice. It also rebuilds the projections from the viewport fields set
  // above, so it has to come last.
  bdSetClipRectangle(givenX, givenY, givenW, givenH);
}

void bdSetClipRectangle(int x, int y, int width, int height) {
  const _TBViewInfo& v = bViewInfo;
  int W = 0, H = 0;
  destinationSize(W, H);
  const int givenX = x, givenY = y, givenW = width, givenH = height;
  scaleRect(x, y, width, height);
  const int vl = static_cast<int>(v.vpLeft), vt = static_cast<int>(v.vpTop);
  const int vr = vl + static_cast<int>(v.vpWidth), vb = vt + static_cast<int>(v.vpHeight);
  // Moving the left edge takes the same amount off the width, so the right edge stays put: in a
  // viewport starting at 0, x = -20 with width 100 becomes x = 0 with width 80.
  if (x < vl) {
    width -= vl - x;
    x = vl;
  }
  if (y < vt) {
    height -= vt - y;
    y = vt;
  }
  if (x + width > vr) width = vr - x;
  if (y + height > vb) height = vb - y;
  // An empty result changes nothing: the previous clip, scissor, projections and view all remain
  // in force.
  if (width <= 0 || height <= 0) return;
  screenClip = {x, y, width, height};
  if (_TBRenderTarget* dest = bDisplayInfo.currentRenderTarget) dest->clip = {givenX, givenY, givenW, givenH};
  setViewportMatrix(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                    static_cast<float>(height));
  int sx = x, sy = y, sw = width, sh = height;
  // A viewport may begin left of or above the target, so x and y can still be negative here. They
  // are cut to 0, and the size with them, because the scissor call takes unsigned values.
  if (sx < 0) {
    sw += sx;
    sx = 0;
  }
  if (sy < 0) {
    sh += sy;
    sy = 0;
  }
  if (sw > W) sw = W;
  if (sh > H) sh = H;
  GXSetScissor(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy), static_cast<uint32_t>(sw),
               static_cast<uint32_t>(sh));
  bCalcOrthoProjectionMatrix();
  bCalcPerspProjectionMatrix();
  // Forced, as the mode is the same but its matrix was just rebuilt. rebuildView then brings the
  // camera, the environment map and the lights up to date.
  bdSetProjectionMode(bViewInfo.projectionMode, 1);
  rebuildView();
}

void bdGetViewport(_TBViewRect* viewport, _TBViewRect* clip) {
  // Both rectangles come back after the viewport scale was applied, the clip also trimmed to the
  // viewport. Handing them to bdSetViewport would scale them again while the scale is not 1.
  if (viewport) *viewport = screenViewport;
  if (clip) *clip = screenClip;
}

// The two distances must differ, and nearClip must not be 0, since bdScreenToWorldPointOffset
// divides by it.
void bdSetViewClipPlanes(float nearClip, float farClip) {
  bViewInfo.nearClip = nearClip;
  bViewInfo.farClip = farClip;
  bCalcPerspProjectionMatrix();
  bdSetProjectionMode(bViewInfo.projectionMode, 1);
}

void bdSetFOV(float horizontal, float vertical) {
  _TBViewInfo& v = bViewInfo;
  v.hFov = horizontal;
  // A vertical angle of 0 asks for one that fits the stored aspect ratio. For a horizontal angle
  // of pi/2 and 4:3, tan is 1, divided by 1.3333 gives 0.75, and twice its arctangent is about
  // 1.287 radians.
  v.vFov = vertical != 0.0f ? vertical : 2.0f * std::atan(std::tan(horizontal * 0.5f) / v.aspect);
  updateHalfAngles();
  bCalcPerspProjectionMatrix();
  bdSetProjectionMode(v.projectionMode, 1);
}

float bdCalcVerticalFOV(float horizontal, float width, float height) {
  // A width of 0 selects the stored aspect ratio in place of height / width.
  if (width == 0.0f) return 2.0f * std::atan(std::tan(horizontal * 0.5f) / bViewInfo.aspect);
  return 2.0f * std::atan((height / width) * std::tan(horizontal * 0.5f));
}

void bdSetAspectRatio(int width, int height) {
  if (height == 0) return;  // a ratio of nothing: keep the old one
  // Stores the ratio only. The projection follows at the next bdSetFOV with a vertical angle of 0.
  bViewInfo.aspectWidth = static_cast<float>(width);
  bViewInfo.aspectHeight = static_cast<float>(height);
  bViewInfo.aspect = static_cast<float>(width) / static_cast<float>(height);
}

void bdSetZBias(float bias) {
  _TBViewInfo& v = bViewInfo;
  // Both projections hold the bias as a plain term of [3][2], so adding the difference gives what
  // a rebuild would, without one. A positive bias pushes things away: in ortho, 0.01 moves z from
  // -0.5 to -0.49, while in perspective the shift is divided by w and fades with distance.
  const float change = bias - v.depthBias;
  v.persp[3][2] += change;
  v.ortho[3][2] += change;
  v.depthBias = bias;
  bdSetProjectionMode(v.projectionMode, 1);
}

void bdSetViewPosition(float x, float y, float z) {
  _TBViewInfo& v = bViewInfo;
  v.position[0] = x;
  v.position[1] = y;
  v.position[2] = z;
  v.position[3] = 1.0f;
  rebuildViewMatrix();
}

void bdSetViewMatrix(const float m[4][4]) {
  _TBViewInfo& v = bViewInfo;
  std::memmove(v.viewRotation, m, sizeof v.viewRotation);
  // The transpose stands in for the inverse, so m must be a pure rotation. Its rows are then the
  // camera's axes in world space, row 2 pointing forward, as bdScreenToWorldPointOffset uses it.
  transpose(v.cameraOrientation, v.viewRotation);
  rebuildViewMatrix();
  v.totalMatrixDirty = 1;
}

void bdSetViewOrientation(float x, float y, float z, EBViewportRotationOrder order) {
  float m[4][4];
  // The angles are negated because the view matrix turns the world the opposite way to the camera.
  // An unknown order returns with the view untouched.
  switch (order) {
    case BVIEWROTATION_ZYX: bmVanillaMatZYXRotation(m, -x, -y, -z); break;
    case BVIEWROTATION_YZX: bmVanillaMatYZXRotation(m, -x, -y, -z); break;
    case BVIEWROTATION_ZXY: bmVanillaMatZXYRotation(m, -x, -y, -z); break;
    case BVIEWROTATION_XZY: bmVanillaMatXZYRotation(m, -x, -y, -z); break;
    case BVIEWROTATION_YXZ: bmVanillaMatYXZRotation(m, -x, -y, -z); break;
    case BVIEWROTATION_XYZ: bmVanillaMatXYZRotation(m, -x, -y, -z); break;
    default: return;
  }
  bdSetViewMatrix(m);
}

void bdSetViewLookAt(const float* eye, const float* target, float roll) {
  const float dx = eye[0] - target[0], dy = eye[1] - target[1], dz = eye[2] - target[2];
  // For an eye at (0, 0, -10) looking at the origin, dz = -10 gives -pi/2, and the quarter turn
  // added below makes yaw 0: the camera faces +z unrotated. The separate case for dx = 0 also
  // fixes the heading when the eye is straight above or below the target, where there is no
  // horizontal direction.
  float yaw;
  if (dx != 0.0f) yaw = std::atan2(dz, dx);
  else yaw = dz >= 0.0f ? kPi * 0.5f : -kPi * 0.5f;
  yaw += kPi * 0.5f;
  const float horizontal = std::sqrt(dx * dx + dz * dz);
  float pitch;
  // An eye directly over the target has no horizontal distance to divide by, so the pitch is set
  // to a quarter turn by the sign of dy. Eye and target in one place count as looking down.
  if (horizontal != 0.0f) pitch = std::atan(dy / horizontal);
  else pitch = dy >= 0.0f ? kPi * 0.5f : -kPi * 0.5f;
  bdSetViewPosition(eye[0], eye[1], eye[2]);
  bdSetViewOrientation(pitch, -yaw, roll, BVIEWROTATION_ZXY);
}

void bdSetViewIdentity() {
  _TBViewInfo& v = bViewInfo;
  identity(v.viewRotation);
  identity(v.cameraOrientation);
  v.position[0] = v.position[1] = v.position[2] = 0.0f;
  v.position[3] = 1.0f;
  rebuildViewMatrix();
  v.totalMatrixDirty = 1;
}

void bdSetupView() { rebuildView(); }

void bdSetObjectMatrix(const float m[4][4]) {
  _TBViewInfo& v = bViewInfo;
  // Compares addresses, not contents: an identity matrix stored elsewhere takes the full path and
  // clears objectIsIdentity.
  const bool isConstant = m == bIdentityMatrix;
  if (isConstant && v.objectIsIdentity) return;
  v.objectIsIdentity = isConstant ? 1 : 0;
  std::memmove(v.objectMatrix, m, sizeof v.objectMatrix);
  v.totalMatrixDirty = 1;
  bUpdateEnvironmentMapMatrix();
  recomputeCombined();
}

void bdSetIdentityObjectMatrix() {
  _TBViewInfo& v = bViewInfo;
  if (v.objectIsIdentity) return;
  v.objectIsIdentity = 1;
  identity(v.objectMatrix);
  v.totalMatrixDirty = 1;
  recomputeCombined();
}

void bInitViewDefaults() {
  _TBViewInfo& v = bViewInfo;
  // Clears the cached-product flags and the current projection along with everything else. The
  // order below matters: the angles and viewport size must be set before the projections are
  // calculated, and the closing forced mode change loads GX and makes the combined matrices.
  std::memset(&v, 0, sizeof v);
  std::memset(&genericViewInfo, 0, sizeof genericViewInfo);
  v.viewportScale = 1.0f;
  v.viewportScaleCentreX = v.viewportScaleCentreY = 0.5f;
  v.aspectWidth = 4;
  v.aspectHeight = 3;
  v.aspect = 1.3333334f;
  // 70 and 52.5 degrees in radians. The vertical angle is set separately, not derived from the
  // aspect ratio above.
  v.hFov = 1.2217305f;
  v.vFov = 0.9162979f;
  v.nearClip = 10.0f;
  v.farClip = 10000.0f;
  updateHalfAngles();
  bdSetViewIdentity();
  identity(v.objectMatrix);
  v.objectIsIdentity = 1;
  v.vpWidth = displayW();
  v.vpHeight = displayH();
  v.vpHalfWidth = v.vpWidth * 0.5f;
  v.vpHalfHeight = v.vpHeight * 0.5f;
  v.vpCentreX = v.vpHalfWidth;
  v.vpCentreY = v.vpHalfHeight;
  v.vpRatioX = v.vpRatioY = v.invVpRatioX = v.invVpRatioY = 1.0f;
  setViewportMatrix(0, 0, v.vpWidth, v.vpHeight);
  screenViewport = screenClip = {0, 0, static_cast<int32_t>(v.vpWidth), static_cast<int32_t>(v.vpHeight)};
  bCalcOrthoProjectionMatrix();
  bCalcPerspProjectionMatrix();
  v.projectionMode = BDPROJECTION_PERSPECTIVE;
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 1);
}

void bCalcTotalMatrix() {
  _TBViewInfo& v = bViewInfo;
  if (!v.totalMatrixDirty) return;
  // Perspective draws use object times view. Ortho draws use the object matrix alone, and only
  // with the render state on; sprite draws and the rest get the identity, so their vertices are
  // already in the projection's units.
  if (v.projectionMode == BDPROJECTION_PERSPECTIVE)
    std::memcpy(v.modelView, v.objectView, sizeof v.modelView);
  else if (v.projectionMode == BDPROJECTION_ORTHO && bdGetRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, nullptr))
    std::memcpy(v.modelView, v.objectMatrix, sizeof v.modelView);
  else
    identity(v.modelView);
  transpose(v.modelViewTransposed, v.modelView);
  GXLoadPosMtxImm(v.modelViewTransposed, GX_PNMTX0);
  // Normals need the inverse transpose of the position matrix. The matrix loaded for positions is
  // already the transpose of modelView, so the plain inverse of modelView is what GX needs, with
  // no further transposing.
  inverse(v.normalMatrix, v.modelView);
  GXLoadNrmMtxImm(v.normalMatrix, GX_PNMTX0);
  transpose(v.normalMatrixTransposed, v.normalMatrix);
  v.totalMatrixDirty = 0;
}

int bUpdateEnvironmentMapMatrix() {
  const uint32_t slot = bEnvironmentMapSlot;
  if (slot < 1 || slot > 10) return 0;
  _TBViewInfo& v = bViewInfo;
  float modelView[4][4], inv[4][4], hw[4][4];
  multiply(modelView, v.objectMatrix, v.viewMatrix);
  // The inverse takes directions in view space back to the object's own space, so it depends on
  // both matrices and must be loaded again when either changes.
  inverse(inv, modelView);
  transpose(hw, inv);
  // A texture matrix takes three rows of matrix memory, so slot 1 is GX_TEXMTX0 and slot 10 lies
  // 27 rows further on.
  GXLoadTexMtxImm(hw, GX_TEXMTX0 + 3 * (slot - 1), GX_MTX3x4);
  return 1;
}

void bdProjectVertices(float* out, const float* in, int count) {
  const _TBViewInfo& v = bViewInfo;
  ensureTotalToScreen();
  // Points are four floats each, w included. Output is in pixels from the viewport's centre with y
  // upwards, the form bdScreenToWorldPoint takes. Each point is read before it is written, so out
  // may be in.
  for (int i = 0; i < count; ++i, in += 4, out += 4) {
    float px, py, depth, r;
    projectPoint(in, px, py, depth, r);
    out[0] = px - v.vpCentreX;
    out[1] = v.vpCentreY - py;
    out[2] = depth;
    out[3] = r;
  }
}

void bdProjectClipVertices(float* out, const float* in, int count, int* allFlags, int* anyFlags) {
  const _TBViewInfo& v = bViewInfo;
  ensureTotalToScreen();
  // 63 has the six plane bits set: all keeps those shared by every point, any collects those seen
  // at least once. A count of 0 therefore reports 63 and 0.
  int all = 63, any = 0;
  const float right = v.vpLeft + v.vpWidth, bottom = v.vpTop + v.vpHeight;
  for (int i = 0; i < count; ++i, in += 4, out += 4) {
    float px, py, depth, r;
    projectPoint(in, px, py, depth, r);
    int flags = 0;
    if (px < v.vpLeft) flags |= BDCLIP_LEFT;
    if (px >= right) flags |= BDCLIP_RIGHT;
    if (py < v.vpTop) flags |= BDCLIP_TOP;
    if (py >= bottom) flags |= BDCLIP_BOTTOM;
    // Without a depth bias, a point behind the eye has a negative w under the perspective
    // projection, so its depth is negative and it is flagged as far, not near; the division also
    // mirrors its x and y.
    if (depth <= 0.0f) flags |= BDCLIP_FAR;
    if (depth > 1.0f) flags |= BDCLIP_NEAR;
    all &= flags;
    any |= flags;
    out[0] = px - (v.vpLeft + v.vpWidth * 0.5f);
    out[1] = (v.vpTop + v.vpHeight * 0.5f) - py;
    out[2] = depth;
    out[3] = r;
  }
  if (allFlags) *allFlags = all;
  if (anyFlags) *anyFlags = any;
}

void bdXFormWorldToView(float* out, const float* in, int count) {
  for (int i = 0; i < count; ++i, in += 4, out += 4) {
    transformPoint(out, in, bViewInfo.viewMatrix);
    // Takes back the mirror that rebuildView put into the matrix, so points ahead of the camera
    // have positive z.
    out[2] = -out[2];
  }
}

void bdScreenToWorldPoint(float x, float y, float* out) {
  const _TBViewInfo& v = bViewInfo;
  // On the near plane w equals n, so the screen position is multiplied by n to undo the division
  // in advance. For the centre of a 640 by 480 viewport and n = 10, (3200, 2400, -10, 10) becomes
  // (0, 0, -10, 10) through the viewport's inverse and (0, 0, -10, 1) in view space.
  const float n = v.nearClip;
  // The clip-space point on the near plane under the pixel, carried back through the inverses.
  float p[4] = {n * (x + v.vpCentreX), n * (v.vpCentreY - y), -n, n};
  float invViewport[4][4], invProjection[4][4], invView[4][4];
  inverse(invViewport, v.viewportMatrix);
  inverse(invProjection, currentProjection());
  inverse(invView, v.viewMatrix);
  transformPoint(p, p, invViewport);
  p[3] = n;
  transformPoint(p, p, invProjection);
  if (p[3] != 0.0f) {
    const float r = 1.0f / p[3];
    p[0] *= r;
    p[1] *= r;
    p[2] *= r;
  }
  p[3] = 1.0f;
  transformPoint(p, p, invView);
  out[0] = p[0];
  out[1] = p[1];
  out[2] = p[2];
  out[3] = 1.0f;
}

void bdScreenToWorldPointOffset(float x, float y, float distance, float* out, EBScreenToWorldMethod method) {
  const _TBViewInfo& v = bViewInfo;
  const float n = v.nearClip;
  float p[4];
  bdScreenToWorldPoint(x, y, p);
  // The vector from the eye to the point on the near plane; the first two methods stretch it.
  const float d[3] = {p[0] - v.position[0], p[1] - v.position[1], p[2] - v.position[2]};
  float scale = 0.0f;
  if (method == BSCREENTOWORLD_DEPTH) {
    // Depth is measured along the view axis from the near plane: with n = 10 and a distance of 90
    // the vector grows tenfold and ends at depth 100.
    scale = (distance + n) / n;
  } else if (method == BSCREENTOWORLD_DISTANCE) {
    // Here the length along the ray itself counts, so points at the screen's edges end at the same
    // distance from the eye as the centre one.
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    scale = len != 0.0f ? (distance + n) / len : 0.0f;
  } else {
    // Moves straight forward along the camera's axis from the near-plane point, so the result
    // leaves the ray under the pixel unless that is the centre.
    for (int j = 0; j < 3; ++j) out[j] = p[j] + distance * v.cameraOrientation[2][j];
    out[3] = 1.0f;
    return;
  }
  for (int j = 0; j < 3; ++j) out[j] = v.position[j] + d[j] * scale;
  out[3] = 1.0f;
}

float bdWorldToScreenSizeXY(const float* point, float sizeX, float sizeY, float* width, float* height) {
  const _TBViewInfo& v = bViewInfo;
  const float p[4] = {point[0], point[1], point[2], 1.0f};
  float q[4];
  // The point goes through the object matrix as well, so it is in object space; it is a world
  // point only while the object matrix is the identity.
  transformPoint(q, p, v.objectView);
  if (q[3] == 0.0f) return 0.0f;
  const float d = -q[2] / q[3];
  // Outside the clip planes the result is 0 and width and height are not written.
  if (d <= v.nearClip || d >= v.farClip) return 0.0f;
  // With a half width of 320, p[0][0] = 1 and a size of 2 at depth 64 the width is 320 * 2 / 64 =
  // 10 pixels.
  if (width) *width = v.vpHalfWidth * sizeX * v.persp[0][0] / d;
  if (height) *height = v.vpHalfHeight * sizeY * v.persp[1][1] / d;
  return d;
}

float bdWorldToScreenSizeX(const float* point, float size, float* width) {
  return bdWorldToScreenSizeXY(point, size, 0.0f, width, nullptr);
}

int bdTestSphereVisibility(float* centre, float radius) {
  const _TBViewInfo& v = bViewInfo;
  const float p[4] = {centre[0], centre[1], centre[2], 1.0f};
  float q[4];
  transformPoint(q, p, v.objectView);
  // Depth ahead of the camera, positive because view z is negative there.
  const float z = -q[2];
  if (v.nearClip - radius > z || z > v.farClip + radius) return 0;
  // Each sum is the signed distance to a side plane through the eye. At a half angle of 45
  // degrees, a centre at y = -20 and depth 10 gives (-20 + 10) * 0.7071 = -7.07: a radius of 5 is
  // rejected, one of 8 is kept. The radius is not scaled by the object matrix.
  if (q[1] * v.cosHalfV + z * v.sinHalfV < -radius || -q[1] * v.cosHalfV + z * v.sinHalfV < -radius) return 0;
  if (q[0] * v.cosHalfH + z * v.sinHalfH < -radius || -q[0] * v.cosHalfH + z * v.sinHalfH < -radius) return 0;
  return 1;
}

#if defined(__x86_64__)
namespace {

// 0 outside (every corner beyond one plane: that plane's byte is all ones), else 2 when a corner is beyond a
// plane, else 1: as arithmetic, so that no branch waits on the box.
int boxVerdict(uint64_t beyond) {
  // A plane that has every corner beyond it is a zero byte in clear. The subtraction and the two
  // masks find whether there is one, as only a zero byte borrows into its top bit without having
  // had it set.
  const uint64_t clear = ~beyond;
  const int outside = int(((clear - 0x0101010101010101u) & beyond & 0x8080808080808080u) != 0);
  // outside - 1 is 0 or all ones, so it either wipes the verdict or lets it through: 0xFF gives 0,
  // 0x01 gives 2 and 0 gives 1.
  return (1 + int(beyond != 0)) & (outside - 1);
}

// Four lanes at a time: each row of the product, each corner, then each plane over eight corners. Every lane takes
// the products and sums of the plain test below in the same order, so the corners are the same bits.
int testBoxSse(const float matrix[4][4], const float (*vp)[4], float x0, float x1, float y0, float y1, float z0,
               float z1) {
  const __m128 b0 = _mm_loadu_ps(vp[0]), b1 = _mm_loadu_ps(vp[1]);
  const __m128 b2 = _mm_loadu_ps(vp[2]), b3 = _mm_loadu_ps(vp[3]);
  __m128 m[4];
  for (int i = 0; i < 4; ++i) {
    const __m128 a = _mm_loadu_ps(matrix[i]);
    // Starts from zero as multiply does, so a product of -0 turns into +0 in the same way and the
    // bits agree.
    __m128 s = _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(_mm_shuffle_ps(a, a, 0x00), b0));
    s = _mm_add_ps(s, _mm_mul_ps(_mm_shuffle_ps(a, a, 0x55), b1));
    s = _mm_add_ps(s, _mm_mul_ps(_mm_shuffle_ps(a, a, 0xAA), b2));
    m[i] = _mm_add_ps(s, _mm_mul_ps(_mm_shuffle_ps(a, a, 0xFF), b3));
  }
  // Corner c takes x from bit 0, y from bit 1 and z from bit 2; turned so that each register holds one
  // coordinate of four corners: q[j] for corners 0-3, q[4 + j] for corners 4-7.
  const __m128 xs[2] = {_mm_mul_ps(_mm_set1_ps(x0), m[0]), _mm_mul_ps(_mm_set1_ps(x1), m[0])};
  const __m128 ys[2] = {_mm_mul_ps(_mm_set1_ps(y0), m[1]), _mm_mul_ps(_mm_set1_ps(y1), m[1])};
  const __m128 zs[2] = {_mm_mul_ps(_mm_set1_ps(z0), m[2]), _mm_mul_ps(_mm_set1_ps(z1), m[2])};
  __m128 q[8];
  for (int c = 0; c < 8; ++c)
    q[c] = _mm_add_ps(_mm_add_ps(_mm_add_ps(xs[c & 1], ys[(c >> 1) & 1]), zs[c >> 2]), m[3]);
  _MM_TRANSPOSE4_PS(q[0], q[1], q[2], q[3]);
  _MM_TRANSPOSE4_PS(q[4], q[5], q[6], q[7]);
  const __m128 sign = _mm_set1_ps(-0.0f), zero = _mm_setzero_ps();
  const __m128 negLo = _mm_xor_ps(q[3], sign), negHi = _mm_xor_ps(q[7], sign);
  // Each plane's eight corners packed a byte each (all ones when beyond it), two planes to a register.
  const auto planes = [](__m128 aLo, __m128 aHi, __m128 bLo, __m128 bHi) {
    // The saturating packs narrow a comparison's all ones or all zeros without changing them, so
    // each corner ends as one byte. Plane a fills the low eight bits of the result and plane b the
    // next eight.
    const __m128i a = _mm_packs_epi32(_mm_castps_si128(aLo), _mm_castps_si128(aHi));
    const __m128i b = _mm_packs_epi32(_mm_castps_si128(bLo), _mm_castps_si128(bHi));
    return uint64_t(uint32_t(_mm_movemask_epi8(_mm_packs_epi16(a, b))));
  };
  return boxVerdict(
      planes(_mm_cmple_ps(q[0], negLo), _mm_cmple_ps(q[4], negHi), _mm_cmpge_ps(q[0], q[3]), _mm_cmpge_ps(q[4], q[7])) |
      planes(_mm_cmple_ps(q[1], negLo), _mm_cmple_ps(q[5], negHi), _mm_cmpge_ps(q[1], q[3]), _mm_cmpge_ps(q[5], q[7]))
          << 16 |
      planes(_mm_cmple_ps(_mm_add_ps(q[2], q[3]), zero), _mm_cmple_ps(_mm_add_ps(q[6], q[7]), zero),
             _mm_cmpge_ps(q[2], zero), _mm_cmpge_ps(q[6], zero))
          << 32);
}

// Eight corners to a register: each coordinate of every corner from the product's entries spread from memory, so
// no lane is turned. The same products and sums per lane as above.
__attribute__((target("avx"))) int testBoxAvx(const float matrix[4][4], const float (*vp)[4], float x0, float x1,
                                              float y0, float y1, float z0, float z1) {
  // Uses AVX instructions whatever the rest is built for, so callers must first see 8 from
  // bdBoxTestLanes.
  const __m128 b0 = _mm_loadu_ps(vp[0]), b1 = _mm_loadu_ps(vp[1]);
  const __m128 b2 = _mm_loadu_ps(vp[2]), b3 = _mm_loadu_ps(vp[3]);
  alignas(16) float m[4][4];
  for (int i = 0; i < 4; ++i) {
    __m128 s = _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(_mm_broadcast_ss(&matrix[i][0]), b0));
    s = _mm_add_ps(s, _mm_mul_ps(_mm_broadcast_ss(&matrix[i][1]), b1));
    s = _mm_add_ps(s, _mm_mul_ps(_mm_broadcast_ss(&matrix[i][2]), b2));
    _mm_store_ps(m[i], _mm_add_ps(s, _mm_mul_ps(_mm_broadcast_ss(&matrix[i][3]), b3)));
  }
  // Lane c is corner c: x from bit 0, y from bit 1, z from bit 2.
  const __m256 xs = _mm256_setr_ps(x0, x1, x0, x1, x0, x1, x0, x1);
  const __m256 ys = _mm256_setr_ps(y0, y0, y1, y1, y0, y0, y1, y1);
  const __m256 zs = _mm256_setr_ps(z0, z0, z0, z0, z1, z1, z1, z1);
  __m256 q[4];
  for (int j = 0; j < 4; ++j)
    q[j] = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(xs, _mm256_broadcast_ss(&m[0][j])),
                                                     _mm256_mul_ps(ys, _mm256_broadcast_ss(&m[1][j]))),
                                       _mm256_mul_ps(zs, _mm256_broadcast_ss(&m[2][j]))),
                         _mm256_broadcast_ss(&m[3][j]));
  const __m256 zero = _mm256_setzero_ps(), neg = _mm256_xor_ps(q[3], _mm256_set1_ps(-0.0f));
  const __m256 planes[6] = {_mm256_cmp_ps(q[0], neg, _CMP_LE_OS),
                            _mm256_cmp_ps(q[0], q[3], _CMP_GE_OS),
                            _mm256_cmp_ps(q[1], neg, _CMP_LE_OS),
                            _mm256_cmp_ps(q[1], q[3], _CMP_GE_OS),
                            _mm256_cmp_ps(_mm256_add_ps(q[2], q[3]), zero, _CMP_LE_OS),
                            _mm256_cmp_ps(q[2], zero, _CMP_GE_OS)};
  // A byte per plane, a bit per corner.
  uint64_t beyond = 0;
  for (int p = 0; p < 6; ++p) beyond |= uint64_t(uint32_t(_mm256_movemask_ps(planes[p]))) << (8 * p);
  return boxVerdict(beyond);
}

}  // namespace

int bdBoxTestLanes() {
  // The processor is asked once, at the first call, and the answer is kept.
  static const int lanes = __builtin_cpu_supports("avx") ? 8 : 4;
  return lanes;
}

int bdTestBBVisibilityLanes(int lanes, const float matrix[4][4], const float* min, const float* max) {
  const float (*vp)[4] = viewProjection();
  // Eight lanes are used only when asked for and supported; any other request runs the four-lane
  // test, with the same verdict.
  return lanes == 8 && bdBoxTestLanes() == 8 ? testBoxAvx(matrix, vp, min[0], max[0], min[1], max[1], min[2], max[2])
                                             : testBoxSse(matrix, vp, min[0], max[0], min[1], max[1], min[2], max[2]);
}

int bdTestBBVisibility(const float matrix[4][4], float x0, float x1, float y0, float y1, float z0, float z1) {
  // A box can lie outside the view without being wholly beyond any single plane, for example past
  // a corner of it. It then gets 2, so 2 means possibly visible.
  const float (*vp)[4] = viewProjection();
  return bdBoxTestLanes() == 8 ? testBoxAvx(matrix, vp, x0, x1, y0, y1, z0, z1)
                               : testBoxSse(matrix, vp, x0, x1, y0, y1, z0, z1);
}
#else
int bdTestBBVisibility(const float matrix[4][4], float x0, float x1, float y0, float y1, float z0, float z1) {
  float m[4][4];
  multiply(m, matrix, viewProjection());
  // Each corner's x, y and z terms are taken once and shared, and summed in transformPoint's order, so the
  // corners are the bits it would give.
  float xs[2][4], ys[2][4], zs[2][4];
  for (int j = 0; j < 4; ++j) {
    xs[0][j] = x0 * m[0][j], xs[1][j] = x1 * m[0][j];
    ys[0][j] = y0 * m[1][j], ys[1][j] = y1 * m[1][j];
    zs[0][j] = z0 * m[2][j], zs[1][j] = z1 * m[2][j];
  }
  int all = 63, any = 0;
  for (int c = 0; c < 8; ++c) {
    float q[4];
    for (int j = 0; j < 4; ++j) q[j] = xs[c & 1][j] + ys[(c >> 1) & 1][j] + zs[c >> 2][j] + m[3][j];
    int flags = 0;
    // Touching counts as beyond: a corner exactly on a plane sets its flag, so a box that only
    // touches from inside gives 2, not 1.
    if (q[0] <= -q[3]) flags |= 1;
    if (q[0] >= q[3]) flags |= 2;
    if (q[1] <= -q[3]) flags |= 4;
    if (q[1] >= q[3]) flags |= 8;
    if (q[2] + q[3] <= 0.0f) flags |= 16;
    if (q[2] >= 0.0f) flags |= 32;
    all &= flags;
    any |= flags;
  }
  if (all) return 0;
  return any ? 2 : 1;
}
#endif

int bdTestBBVisibility(const float matrix[4][4], const float* min, const float* max) {
  return bdTestBBVisibility(matrix, min[0], max[0], min[1], max[1], min[2], max[2]);
}

// Counts by verdict the sheared boxes settled by the full corner test. Boxes the quick bounds
// decide are not counted.
uint64_t bdShearedBoxPaths[3];

#if defined(__x86_64__)
namespace {

// Inputs below this keep every product and sum of the box test finite.
constexpr float kBounded = 0x1p30f;
// The test's corners and the bounds below both lie within about 80 roundings (2^-24 each) of the exact sums, times
// the sum of their terms' magnitudes: a box clear of a plane by this share of that sum is clear in both.
constexpr float kMargin = 0x1p-14f;
// And in absolute terms, for sums that underflow.
constexpr float kTiny = 0x1p-120f;

// The last view-projection a box kept rows for, and its number: a new one whenever its bits change.
float keptViewProjection[4][4];
// 0 means nothing is kept yet. The first test raises it to 1, so a box record whose version is 0
// does not pass for current.
uint64_t keptVersion = 0;

void keepSheared(TBShearedBoxKept* kept, const float base[4][4], const float (*vp)[4], uint64_t version) {
  // Entries of 2^30 or more, and NaN, which fails the comparison, make the rows unusable for the
  // quick test.
  bool bounded = true;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j) bounded &= std::fabs(vp[k][j]) < kBounded && std::fabs(base[k][j]) < kBounded;
  for (int i = 0; i < 4; ++i) {
    float n[4], reach = 0.0f;
    for (int j = 0; j < 4; ++j) {
      n[j] = 0.0f;
      for (int k = 0; k < 4; ++k) {
        n[j] += base[i][k] * vp[k][j];
        reach += std::fabs(base[i][k]) * std::fabs(vp[k][j]);
      }
    }
    // The test's planes: q0 <= -q3, q0 >= q3, q1 <= -q3, q1 >= q3, q2 + q3 <= 0 and q2 >= 0, each as a value
    // that is at most 0 beyond the plane.
    const float planes[8] = {n[0] + n[3], n[3] - n[0], n[1] + n[3], n[3] - n[1], n[2] + n[3], -n[2], 0.0f, 0.0f};
    // Plane values are linear in the rows, so x, y and z times rows 0 to 2 plus row 3 give a
    // corner's value for all planes at once. The two zeros fill the register and are masked off
    // later.
    std::memcpy(kept->planes[i], planes, sizeof planes);
    // NaN makes the margin NaN, so both bounds comparisons fail and each such box goes to the
    // corner test.
    kept->reach[i] = bounded ? reach : NAN;
  }
  kept->version = version;
}

// The test itself, for the boxes near a plane.
[[gnu::noinline]] int shearedByCorners(const float world[4][4], const float* min, const float* max) {
  const int verdict = bdTestBBVisibility(world, min, max);
  ++bdShearedBoxPaths[verdict];
  return verdict;
}

__attribute__((target("avx2"))) int shearedTest(TBShearedBoxKept* kept, const float base[4][4], float a0, float a2,
                                                const float world[4][4], const float* min, const float* max) {
  const float (*vp)[4] = viewProjection();
  // Two rows to a register, compared as bits: a NaN entry equals itself and does not force new
  // rows at every test, while a change from 0 to -0 counts as new.
  const __m256i d = _mm256_or_si256(
      _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(vp[0])),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keptViewProjection[0]))),
      _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(vp[2])),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keptViewProjection[2]))));
  if (__builtin_expect(!_mm256_testz_si256(d, d) || keptVersion == 0, 0)) {
    std::memcpy(keptViewProjection, vp, sizeof keptViewProjection);
    ++keptVersion;
  }
  // The rows depend on base too, but only the view-projection's version is compared. A kept record
  // must therefore stay with one unchanging base.
  if (__builtin_expect(kept->version != keptVersion, 0)) keepSheared(kept, base, vp, keptVersion);
  // Each load reads four floats, so min and max need a readable fourth element even though its
  // value has no effect.
  const __m128 lo = _mm_loadu_ps(min), hi = _mm_loadu_ps(max);  // lane 3 unread
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 centre = _mm_mul_ps(_mm_add_ps(lo, hi), _mm_set1_ps(0.5f));
  // The sign is dropped, so a minimum and maximum that are swapped still describe the same box.
  const __m128 extent = _mm_andnot_ps(sign, _mm_mul_ps(_mm_sub_ps(hi, lo), _mm_set1_ps(0.5f)));
  const __m128 size = _mm_max_ps(_mm_andnot_ps(sign, lo), _mm_andnot_ps(sign, hi));
  const __m128 s0 = _mm_set_ss(a0), s2 = _mm_set_ss(a2);
  // (|a0|, 0, |a2|, 0)
  const __m128 shear = _mm_andnot_ps(sign, _mm_unpacklo_ps(_mm_unpacklo_ps(s0, s2), _mm_setzero_ps()));
  // NaN fails every comparison here, which leaves the box to the test.
  const int bounded = _mm_movemask_ps(_mm_cmplt_ps(_mm_max_ps(shear, size), _mm_set1_ps(kBounded))) & 7;
  // Each row's share of the sums' magnitudes: x + y |a0|, y, z + y |a2| and 1, times its reach.
  const __m128 rowSize = _mm_add_ps(_mm_movelh_ps(size, _mm_unpackhi_ps(size, _mm_set1_ps(1.0f))),
                                    _mm_mul_ps(_mm_permute_ps(size, 0x55), shear));
  // The three steps add up the four products in lane 0. That sum bounds the size of the terms in
  // the plane values, and the allowed rounding error is taken from it: a sum of 16384 gives a
  // margin of 1.
  __m128 reach = _mm_mul_ps(rowSize, _mm_loadu_ps(kept->reach));
  reach = _mm_add_ps(reach, _mm_movehl_ps(reach, reach));
  reach = _mm_add_ss(reach, _mm_movehdup_ps(reach));
  const __m256 margin = _mm256_broadcastss_ps(_mm_add_ss(_mm_mul_ss(reach, _mm_set_ss(kMargin)), _mm_set_ss(kTiny)));
  const __m256 abs = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 p0 = _mm256_loadu_ps(kept->planes[0]), p1 = _mm256_loadu_ps(kept->planes[1]);
  const __m256 p2 = _mm256_loadu_ps(kept->planes[2]), p3 = _mm256_loadu_ps(kept->planes[3]);
  // Row 1 sheared, in the planes' terms; then each plane's value at the box's centre and its reach over the box.
  const __m256 g1 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_broadcastss_ps(s0), p0), p1),
                                  _mm256_mul_ps(_mm256_broadcastss_ps(s2), p2));
  const __m256 c = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_broadcastss_ps(centre), p0),
                                               _mm256_mul_ps(_mm256_broadcastss_ps(_mm_movehl_ps(centre, centre)), p2)),
                                 _mm256_add_ps(_mm256_mul_ps(_mm256_broadcastss_ps(_mm_movehdup_ps(centre)), g1), p3));
  // Over the box a plane's value runs from c - e to c + e. For a plane value of x + 10 and x from
  // 1 to 3, c is 12 and e is 1, so the lowest value is 11 and the whole box is clear of that
  // plane.
  const __m256 e = _mm256_add_ps(
      _mm256_add_ps(_mm256_mul_ps(_mm256_broadcastss_ps(extent), _mm256_and_ps(abs, p0)),
                    _mm256_mul_ps(_mm256_broadcastss_ps(_mm_movehl_ps(extent, extent)), _mm256_and_ps(abs, p2))),
      _mm256_mul_ps(_mm256_broadcastss_ps(_mm_movehdup_ps(extent)), _mm256_and_ps(abs, g1)));
  // Even the highest value must be below minus the margin, so rounding cannot make the corner test
  // disagree.
  const int beyond =
      _mm256_movemask_ps(_mm256_cmp_ps(_mm256_add_ps(c, e), _mm256_xor_ps(margin, _mm256_set1_ps(-0.0f)), _CMP_LT_OQ));
  const int clear = _mm256_movemask_ps(_mm256_cmp_ps(_mm256_sub_ps(c, e), margin, _CMP_GT_OQ));
  // Every corner beyond one plane: outside (0). Every corner inside every plane: inside (1). Not both: a plane's
  // lower bound is below its upper. As arithmetic, so that no branch waits on the box.
  const int outside = (beyond & 0x3F) != 0, inside = (clear & 0x3F) == 0x3F;
  // A box that crosses a plane is neither outside nor inside and is left undecided, so the verdict
  // 2 comes from the corner test alone.
  const int decided = (bounded == 7) & (outside | inside);
  if (__builtin_expect(!decided, 0)) return shearedByCorners(world, min, max);
  return inside;
}

const bool shearedVerdicts = __builtin_cpu_supports("avx2");

}  // namespace

// world must be base with row 1 replaced by a0 * row 0 + row 1 + a2 * row 2. The quick bounds work
// from base and the two factors and the corner test from world, so the two have to describe the
// same box.
int bdTestBBVisibilitySheared(TBShearedBoxKept* kept, const float base[4][4], float a0, float a2,
                              const float world[4][4], const float* min, const float* max) {
  if (shearedVerdicts) return shearedTest(kept, base, a0, a2, world, min, max);
  return shearedByCorners(world, min, max);
}
#else
// The kept rows, base and factors are not used here: each box goes through the corner test, and
// each is counted.
int bdTestBBVisibilitySheared(TBShearedBoxKept*, const float[4][4], float, float, const float world[4][4],
                              const float* min, const float* max) {
  const int verdict = bdTestBBVisibility(world, min, max);
  ++bdShearedBoxPaths[verdict];
  return verdict;
}
#endif

#if !defined(__x86_64__)
int bdBoxTestLanes() { return 1; }

// There is one way to test here, so the number of lanes asked for makes no difference.
int bdTestBBVisibilityLanes(int, const float matrix[4][4], const float* min, const float* max) {
  return bdTestBBVisibility(matrix, min, max);
}
#endif
