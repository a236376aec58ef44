/*
 * Draws a tunnel of textured rings around the camera as it travels a chain of splines, with thin
 * ribbons running along the wall. The sections are a circular list whose oldest slot is head:
 * PostLoadFixup lays them end to end, and Update turns the camera's nearest spline point into a
 * travelled distance and rebuilds each section it has passed beyond the newest one. Both texture
 * layers live in one vertex buffer, which must be locked while sections are written.
 * Render_Foreground draws what Update left there, and the two UserFunctions write and read the
 * state from which the tube is laid again.
 */
#include "game/effects/CFxSplineTube.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actor/meshdraw.h"
#include "display/displayeffect.h"
#include "display/fog.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CSplineBase.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/SaveRecordItems.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CNoiseGenerator.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropBase.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/matrix.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/effect_drawing.h"
#include "world/CFMode_World.h"
#include "world/fSaveStream.h"

// Set by the constructor and cleared by the destructor if it still points to that tube.
// UpdateVertAlpha takes the layer colours and the distance between the two layers' vertices from
// here, not from a parameter.
CFxSplineTube* g_pxSplineTube = nullptr;
float CFxSplineWisp::s_fLastStartAng = 0.0f;

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr unsigned short kPlainAllocation = 0x2001;
constexpr int kTubeLayer = -12;

// The order is the record's layout: UserFunction1 and UserFunction2 address the values by
// position, so an item added or moved here must be moved in both.
const TSaveItem kTubeRecord[] = {
    {SAVEITEM_F32, "base distance"},      {SAVEITEM_F32, "spline parameter"},
    {SAVEITEM_F32, "travelled"},          {SAVEITEM_S32, "layer 1 texture"},
    {SAVEITEM_S32, "layer 2 texture"},    {SAVEITEM_F32, "alpha"},
    {SAVEITEM_F32, "target alpha"},       {SAVEITEM_F32, "alpha speed"},
    {SAVEITEM_F32, "head end distance"},  {SAVEITEM_F32, "head cumulative distance"},
    {SAVEITEM_NAMECRC, "current spline"},
};
constexpr size_t kTubeRecordItems = sizeof kTubeRecord / sizeof kTubeRecord[0];

/// a less whole turns while it exceeds pi.
float wrapDown(float a) {
  while (a > kPi) a -= kTwoPi;
  return a;
}
/// a brought into 0 to 2 pi by whole turns.
float wrapTurn(float a) {
  // fmod keeps the sign of its argument, so a negative angle needs one more turn: -pi/2 becomes
  // 3/2 pi.
  a = std::fmod(a, kTwoPi);
  return a < 0.0f ? a + kTwoPi : a;
}

/// The frame of a ring or a wisp pair along d, turned by roll, about the origin.
void frameAlong(float m[4][4], const float* d, float roll) {
  // The sum runs from -pi/2 to 3/2 pi, so lowering alone is enough to bring it within pi. For d
  // along -X, atan2 gives pi, the sum 3/2 pi wraps to -pi/2 and the yaw is pi/2. Only ratios of d
  // count, so it need not be of unit length, and a zero d still gives a finite frame.
  const float yaw = -wrapDown(kPi / 2.0f + std::atan2(d[2], d[0]));
  const float pitch = wrapDown(std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2])));
  bmVanillaMatYXZRotation(m, pitch, yaw, roll);
}

// The point has z = 0 and is treated as a row vector: rows 0 and 1 of m are the axes it is
// measured along, row 3 is the offset.
void transform(const float m[4][4], float x, float y, float* out) {
  for (int c = 0; c < 3; ++c) out[c] = x * m[0][c] + y * m[1][c] + m[3][c];
}

float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Red is the top byte and alpha the lowest, so (1, 2, 3, 4) packs to 0x01020304. unpackColour
// relies on the same order.
uint32_t packColour(int r, int g, int b, int a) {
  return uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(a & 0xFF);
}
void unpackColour(uint32_t word, _TBPrimVertex& v) {
  v.r = uint8_t(word >> 24), v.g = uint8_t(word >> 16), v.b = uint8_t(word >> 8), v.a = uint8_t(word);
}

/// The texture scroll matrix of stage 0 at (u, v); true when this call locked the wrap state.
bool applyScrollMatrix(float u, float v) {
  const float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {u, v, 0, 1}};
  bdEnableTextureMatrix(0, BTEXGEN_TEXCOORD);
  bdSetTextureMatrix(0, m, nullptr);
  // The matrix is loaded in either case, but the wrap state belongs to whoever found the flag
  // clear. A caller that gets false must leave the lock alone, so the result has to be handed to
  // releaseScrollMatrix.
  if (gs_boTextureScrollMatrixSet) return false;
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 3, 0);
  bdLockRenderState(BDRENDERSTATE_TEXTUREWRAP);
  gs_boTextureScrollMatrixSet = true;
  return true;
}
void releaseScrollMatrix(bool owned) {
  if (owned && gs_boTextureScrollMatrixSet) {
    bdUnlockRenderState(BDRENDERSTATE_TEXTUREWRAP);
    gs_boTextureScrollMatrixSet = false;
  }
  bdDisableTextureMatrix(0);
}

/// The camera the tube follows: the camera manager's active one.
CFCamera* tubeCamera() {
  // Each link may be null, for instance before a world is running. A camera is returned only with
  // its transform, which lets Update read the position without a further test.
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  CCameraManager* manager = world ? world->m_pxCameraManager : nullptr;
  CFWorldNodeCamera* node = manager ? manager->GetActiveCamera() : nullptr;
  CFCamera* camera = node ? node->camera : nullptr;
  return camera && camera->transform ? camera : nullptr;
}
}  // namespace

// Null means the spline has no manager settings, and callers then hold at its end. A managed
// spline without a successor returns itself, which makes the tube run round it again.
CSplineBase* gSplineTubeNextSpline(CSplineBase* spline) {
  TECSplineManagerParameters* settings = spline ? fSplineManagerSettings(spline->entityClass) : nullptr;
  if (!settings) return nullptr;
  CSplineBase* next = gSplineBaseOf(settings->nextSpline.node);
  return next ? next : spline;
}

// Callers pass s as the step to take and d as the distance along the spline it is taken from.
float gSplineTubeStep(CSplineBase* spline, float* out, float s, float d) {
  return spline->EvalSplineInterpolated(out, nullptr, s, d, QMV_SPLINELOOP_CLAMP, 0, TUBE_SPLINE_NUM_ITERATIONS);
}

// The class name must match exactly, so a node of a derived class with a name of its own gives
// null.
CFxSplineTube* gSplineTubeOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CFxSplineTube", 0);
  if (!node || node->classNameCrc != kClassCrc) return nullptr;
  return static_cast<CFxSplineTube*>(node);
}

// ---- sections -------------------------------------------------------------

void CFxSplineTubeSection::InitVerts(int n, float L, float start, CSplineBase* S, CFxSplineTube* tube,
                                     CFxSplineTubeSection* previous) {
  endDistance = start + L;
  // Without a previous section the caller must have set cumulativeDistance beforehand, as the
  // callers of LaySections do for slot 0. Unlike endDistance it never restarts at a spline join,
  // and the twist, the ellipse and the texture's v all follow it.
  if (previous) cumulativeDistance = previous->cumulativeDistance + L;
  float step = L, from = start;
  if (endDistance > S->splineLength) {
    if (CSplineBase* next = gSplineTubeNextSpline(S)) {
      // The part of the step beyond this spline is carried onto the next. With a length of 100, a
      // start of 95 and L = 10, endDistance goes from 105 to 5 and the centre is taken 5 along the
      // next spline.
      endDistance -= S->splineLength;
      step = endDistance;
      from = 0.0f;
      S = next;
    } else {
      // Not a manager's spline: the tube holds its last section at the end.
      endDistance = S->splineLength;
      // Further sections start here too and pile up on the end point, while their
      // cumulativeDistance still grows by L.
      from = std::min(from, S->splineLength);
    }
  }
  spline = S;
  gSplineTubeStep(S, centre, step, from);
  centre[3] = 1.0f;
  // The direction is the difference of two points, one tangent offset either side of the centre.
  // Less than one offset into a spline the back point would fall before its start, so the centre
  // itself stands in for it, as it does for a first section.
  float back[4], front[4];
  if (previous && endDistance >= SPLINE_TUBE_EFFECT_TANGENT_OFFSET)
    gSplineTubeStep(S, back, step - SPLINE_TUBE_EFFECT_TANGENT_OFFSET, from);
  else
    std::memcpy(back, centre, sizeof back);
  gSplineTubeStep(S, front, step + SPLINE_TUBE_EFFECT_TANGENT_OFFSET, from);
  float d[3] = {front[0] - back[0], front[1] - back[1], front[2] - back[2]};
  float len = length3(d);
  // The two points coincide, and dividing by len would fail. Each fallback is tried only when the
  // one before it also has no length: the line between the ring centres, then the previous
  // direction, which is already of unit length.
  if (len <= 0.0f && previous) {
    for (int c = 0; c < 3; ++c) d[c] = centre[c] - previous->centre[c];
    len = length3(d);
    // Held at the end: the previous ring's direction.
    if (len <= 0.0f) std::memcpy(d, previous->direction, sizeof d), len = length3(d);
  }
  if (len <= 0.0f) {
    // A degenerate first section: the spline's own +Z.
    const float (*w)[4] = S->worldMatrix;
    for (int c = 0; c < 3; ++c) d[c] = w[2][c];
    len = length3(d);
    if (len <= 0.0f) d[0] = 0.0f, d[1] = 0.0f, d[2] = 1.0f, len = 1.0f;
  }
  for (int c = 0; c < 3; ++c) direction[c] = d[c] / len;
  direction[3] = 0.0f;
  // Splines may be joined so that their directions oppose. Reversing keeps neighbouring rings
  // within a quarter turn of each other; otherwise the frame would swing round and wring the strip
  // between them.
  if (previous && direction[0] * previous->direction[0] + direction[1] * previous->direction[1] +
                          direction[2] * previous->direction[2] <
                      0.0f)
    for (int c = 0; c < 3; ++c) direction[c] = -direction[c];
  const TECSplineTubeEffectParameters& v = tube->Values();
  float frame[4][4];
  frameAlong(frame, direction, cumulativeDistance * v.twistRate * SPLINE_TUBE_EFFECT_TWIST_FAC);
  frame[3][0] = centre[0], frame[3][1] = centre[1], frame[3][2] = centre[2], frame[3][3] = 1.0f;
  // The two half-axes swell and shrink on the same wave, a fixed phase apart, so the cross-section
  // changes shape along the tube. With an amplitude of 0.1 and a radius of 50, each half-axis
  // stays between 45 and 55.
  const float theta = bmVanillaAngularLimit(SPLINE_TUBE_EFFECT_ELLIPSE_FREQUENCY_1 * cumulativeDistance);
  float radii[3];
  radii[0] = v.radius * (1.0f + SPLINE_TUBE_EFFECT_ELLIPSE_AMPLITUDE * std::sin(theta));
  radii[1] = radii[2] = v.radius * (1.0f + SPLINE_TUBE_EFFECT_ELLIPSE_AMPLITUDE *
                                               std::sin(SPLINE_TUBE_EFFECT_ELLIPSE_PHASE + theta));
  // Alpha starts at 0, so a fresh section is invisible until UpdateVertAlpha gives it its colour
  // and fade.
  unsigned int colour = packColour(SPLINE_TUBE_EFFECT_R, SPLINE_TUBE_EFFECT_G, SPLINE_TUBE_EFFECT_B, 0);
  InitVertsOneBuffer(n, L, tube, previous, radii, &colour, frame);
  _TBPrimVertex* vertices = tube->Vertices();
  // Both layers have the same positions and texture coordinates and differ just in the colours
  // written later, so the second is a copy one layer further on.
  std::memcpy(vertices + tube->vertexCountPerLayer + firstVertex, vertices + firstVertex,
              sizeof(_TBPrimVertex) * size_t(2 * n + 4));
}

// Writes 2n + 4 vertices: a leading duplicate, n + 1 pairs of back and front points, and a
// trailing duplicate. For n = 3 that is vertex 0, the pairs 1 to 6, the closing pair 7 and 8, and
// vertex 9.
void CFxSplineTubeSection::InitVertsOneBuffer(int n, float L, CFxSplineTube* tube, CFxSplineTubeSection* previous,
                                              float* radii, unsigned int* colour, float matrix[4][4]) {
  const TECSplineTubeEffectParameters& v = tube->Values();
  _TBPrimVertex* out = tube->Vertices() + firstVertex;
  const float vCoord = cumulativeDistance / v.vScale;
  for (int j = 0; j < n; ++j) {
    const float u = float(j) * v.uTiling / float(n);
    const float x = tube->ring[j][0] * radii[0], y = tube->ring[j][1] * radii[1];
    _TBPrimVertex& back = out[2 * j + 1];
    if (previous) {
      // The back ring is the previous section's front ring copied whole, so the seam has no gap
      // and the texture runs on. The previous section must therefore be written first.
      back = tube->Vertices()[previous->firstVertex + 2 * j + 2];
    } else {
      float p[3];
      transform(matrix, x, y, p);
      back = _TBPrimVertex{};
      back.x = p[0] - L * direction[0], back.y = p[1] - L * direction[1], back.z = p[2] - L * direction[2];
      unpackColour(*colour, back);
      back.u = u, back.v = vCoord;
    }
    _TBPrimVertex& front = out[2 * j + 2];
    float p[3];
    transform(matrix, x, y, p);
    front = _TBPrimVertex{};
    front.x = p[0], front.y = p[1], front.z = p[2];
    unpackColour(*colour, front);
    front.u = u, front.v = vCoord;
  }
  // The closing pair repeats the first pair's positions but ends at u = uTiling instead of 0. With
  // 4 sides and a tiling of 2 the pairs run 0, 0.5, 1, 1.5, 2; reusing pair 0 unchanged would
  // squeeze the texture backwards across the last side.
  out[2 * n + 1] = out[1];
  out[2 * n + 1].u = v.uTiling;
  out[2 * n + 2] = out[2];
  out[2 * n + 2].u = v.uTiling;
  out[2 * n + 3] = out[2 * n + 2];
  out[2 * n + 3].a = 0;
  // With its first and last vertices doubled, a section joins its neighbour in the buffer through
  // triangles of no area. This matters because neighbours in the buffer can be the newest and the
  // oldest section, at opposite ends of the tube.
  out[0] = out[1];
  out[0].a = 0;
}

void CFxSplineTubeSection::UpdateVertAlpha(float travelledDistance, float L, float D, int n, int count,
                                           float transparency, _TBPrimVertex* vertices) {
  // How far the front ring lies ahead of the camera, negative once passed. The back ring is one L
  // nearer, the same place as the previous section's front ring, so both get the same alpha and no
  // step shows at the seam.
  const float front = cumulativeDistance - travelledDistance;
  const float back = front - L;
  // The fade runs from distance D to the tube's far end. With L = 10, 20 sections and D = 50, the
  // span is 150, and a ring 125 ahead gets 1 - 75/150 = 0.5, written as 63. Transparency is
  // subtracted, not multiplied, so a fading tube vanishes from its far end first. A span of 0 or
  // less hides everything from D on.
  const float span = L * float(count) - D;
  auto alphaAt = [&](float x) {
    float a = 1.0f;
    if (!(x < D)) a = span > 0.0f ? std::max(0.0f, 1.0f - (x - D) / span) : 0.0f;
    return uint8_t(int(std::max(0.0f, 127.0f * (a - transparency))));
  };
  const uint8_t frontAlpha = alphaAt(front), backAlpha = alphaAt(back);
  TFColour rgb[2];
  TFColourHSV hsv[2] = {{g_pxSplineTube ? g_pxSplineTube->colour1[0] : 0.0f,
                         g_pxSplineTube ? g_pxSplineTube->colour1[1] : 0.0f,
                         g_pxSplineTube ? g_pxSplineTube->colour1[2] : 1.0f},
                        {g_pxSplineTube ? g_pxSplineTube->colour2[0] : 0.0f,
                         g_pxSplineTube ? g_pxSplineTube->colour2[1] : 0.0f,
                         g_pxSplineTube ? g_pxSplineTube->colour2[2] : 1.0f}};
  fuHSVtoRGB(rgb[0], hsv[0]);
  fuHSVtoRGB(rgb[1], hsv[1]);
  const int perLayer = g_pxSplineTube ? g_pxSplineTube->vertexCountPerLayer : 0;
  for (int layer = 0; layer < 2; ++layer) {
    _TBPrimVertex* out = vertices + layer * perLayer + firstVertex;
    // Covers the closing pair as well, hence <=. The duplicates at both ends are left at alpha 0.
    for (int p = 0; p <= n; ++p) {
      _TBPrimVertex& b = out[2 * p + 1];
      _TBPrimVertex& f = out[2 * p + 2];
      b.r = f.r = rgb[layer].r, b.g = f.g = rgb[layer].g, b.b = f.b = rgb[layer].b;
      b.a = backAlpha;
      f.a = frontAlpha;
    }
  }
}

// ---- wisps ----------------------------------------------------------------

CFxSplineWisp::~CFxSplineWisp() {
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
}

// Fills in what stays the same for the wisp's whole life: colour, alpha and texture coordinates.
// InitVertsOneBuffer later writes positions alone and relies on these values still being in the
// buffer.
void CFxSplineWisp::FirstInitVerts() {
  const float f = SPLINE_TUBE_EFFECT_WISP_A_FREQ_MIN +
                  (SPLINE_TUBE_EFFECT_WISP_A_FREQ_MAX - SPLINE_TUBE_EFFECT_WISP_A_FREQ_MIN) * float(bkRandomDraw()) /
                      32767.0f;
  auto* v = vertexBuffer ? static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0)) : nullptr;
  if (!v) return;
  const int last = SPLINE_TUBE_EFFECT_WISP_MAX_NUM_SECTIONS - 1;
  for (int i = 0; i < SPLINE_TUBE_EFFECT_WISP_MAX_NUM_SECTIONS; ++i) {
    // The alpha climbs from 0 at the first pair, is capped at the full value and falls back to 0
    // at the last. With a full value of 100 and a fade of 0.25, pair 2 gets 50 and pair 4 onwards
    // 100, so neither tip has a hard edge.
    const int base =
        std::min({SPLINE_TUBE_EFFECT_WISP_A, int(float(SPLINE_TUBE_EFFECT_WISP_A) * (SPLINE_TUBE_EFFECT_WISP_A_FADE * float(i))),
                  int(float(SPLINE_TUBE_EFFECT_WISP_A) * (SPLINE_TUBE_EFFECT_WISP_A_FADE * float(last - i)))});
    // A ripple with this wisp's random frequency lies on top; it can exceed the full value, so it
    // is capped at 127, the full alpha used throughout.
    const int a = std::min(127, int(float(base) * (1.0f + SPLINE_TUBE_EFFECT_WISP_A_AMP * std::sin(float(i) * f))));
    for (int e = 0; e < 2; ++e) {
      _TBPrimVertex& out = v[2 * i + e];
      out = _TBPrimVertex{};
      out.r = SPLINE_TUBE_EFFECT_WISP_R, out.g = SPLINE_TUBE_EFFECT_WISP_G, out.b = SPLINE_TUBE_EFFECT_WISP_B;
      out.a = uint8_t(a);
      out.u = float(e);
      out.v = float(i) * SPLINE_TUBE_EFFECT_WISP_V_FAC * SPLINE_TUBE_EFFECT_WISP_SECTION_LENGTH;
    }
  }
  bdVertexBufferUnlock(vertexBuffer);
}

void CFxSplineWisp::InitVertsOneBuffer(int count, float step, float radius) {
  auto* v = vertexBuffer && spline ? static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0)) : nullptr;
  if (!v) return;
  // sectionsUsed does not change in this loop; the caller adds the count afterwards. The second
  // test keeps the writes inside the buffer.
  for (int k = 0; k < count && sectionsUsed + k < capacity; ++k) {
    float s = step;
    if (splineDistance + s > spline->splineLength) {
      if (CSplineBase* next = gSplineTubeNextSpline(spline)) {
        // Only the remainder is stepped on the next spline, as in the sections' InitVerts, so the
        // wisp stays level with the tube across a join.
        s = splineDistance + s - spline->splineLength;
        splineDistance = 0.0f;
        spline = next;
      }
    }
    float p[4];
    gSplineTubeStep(spline, p, s, splineDistance);
    float d[3] = {p[0] - lastPoint[0], p[1] - lastPoint[1], p[2] - lastPoint[2]};
    // Keeps the ribbon from flipping over where the path's direction turns against the last one.
    if (d[0] * lastDirection[0] + d[1] * lastDirection[1] + d[2] * lastDirection[2] < 0.0f)
      for (float& c : d) c = -c;
    float frame[4][4];
    frameAlong(frame, d, rollAngle);
    // The roll drifts by smooth noise after each pair, so the ribbon wanders around the wall
    // instead of running straight.
    rollAngle += SPLINE_TUBE_EFFECT_WISP_RANDOM_ANGLE *
                 CNoiseGenerator::Noise1(SPLINE_TUBE_EFFECT_WISP_RANDOM_ANGLE_NOISE_FREQ * lastCumulativeDistance);
    const float width = SPLINE_TUBE_EFFECT_WISP_WIDTH *
                        (1.0f + SPLINE_TUBE_EFFECT_WISP_WIDTH_AMP *
                                    std::sin(widthPhase + SPLINE_TUBE_EFFECT_WISP_WIDTH_FREQ * lastCumulativeDistance));
    _TBPrimVertex* pair = v + 2 * (sectionsUsed + k);
    for (int c = 0; c < 3; ++c) {
      // One edge sits at the given radius along the frame's second axis, the other a width further
      // along its first, so the ribbon lies flat against the wall. Indexing from x needs x, y and
      // z to be consecutive floats in the vertex.
      const float first = p[c] + radius * frame[1][c];
      (&pair[0].x)[c] = first;
      (&pair[1].x)[c] = first + width * frame[0][c];
    }
    splineDistance += s;
    // Counts a whole section even where s was only the remainder after a join, since this distance
    // must keep pace with the tube's cumulative one.
    lastCumulativeDistance += SPLINE_TUBE_EFFECT_WISP_SECTION_LENGTH;
    std::memcpy(lastPoint, p, 3 * sizeof(float));
    lastPoint[3] = 1.0f;
    std::memcpy(lastDirection, d, sizeof d);
    lastDirection[3] = 1.0f;
  }
  bdVertexBufferUnlock(vertexBuffer);
}

// ---- the tube -------------------------------------------------------------

CFxSplineTube::CFxSplineTube() : CFWorldNodeEffect(0) {
  g_pxSplineTube = this;
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_VISIBLE, FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
}

CFxSplineTube::~CFxSplineTube() {
  if (g_pxSplineTube == this) g_pxSplineTube = nullptr;
  ReleaseStorage();
}

// Can be called at any stage, because each pointer is tested and then cleared: before a rebuild,
// after a failed one and from the destructor. The wisps were built by placement new, so their
// destructors, which free their vertex buffers, must be run by hand before the memory goes.
void CFxSplineTube::ReleaseStorage() {
  if (sections) bkHeapFree(sections);
  if (ring) bkHeapFree(ring);
  if (wisps) {
    for (int i = 0; i < wispCount; ++i) wisps[i].~CFxSplineWisp();
    bkHeapFree(wisps);
  }
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
  sections = nullptr, ring = nullptr, wisps = nullptr, vertexBuffer = nullptr, lockedVertices = nullptr;
  wispCount = 0;
}

const TECSplineTubeEffectParameters& CFxSplineTube::Values() const {
  return fSplineTubeEffectParameters(currentParameters ? currentParameters : entityClass);
}

// The time is in seconds, because Update multiplies the speed by the frame's seconds: going from 1
// to 0.25 in 3 seconds gives 0.25 per second. A time of 0 takes effect at once.
void CFxSplineTube::SetAlpha(float a, float time) {
  if (time != 0.0f) {
    targetAlpha = a;
    alphaSpeed = std::fabs(a - alpha) / time;
  } else {
    alpha = targetAlpha = a;
    alphaSpeed = 0.0f;
  }
}

// The arguments count from 1, with 0 for no texture: 0 becomes -1, which is not drawn, 3 becomes
// 2, and 5 or more becomes 4. Update overwrites both indices when the stick is moved or has long
// been idle.
void CFxSplineTube::SetTextures(unsigned char first, unsigned char second) {
  layer1Texture = int(std::min<unsigned>(first, 5u)) - 1;
  layer2Texture = int(std::min<unsigned>(second, 5u)) - 1;
}

// Lays the sections from slot 0, each starting where the one before ended and on the spline it
// ended on. Callers must first set head to 0, set the first section's cumulativeDistance, lock the
// vertex buffer and store its pointer in lockedVertices.
void CFxSplineTube::LaySections(float start, CSplineBase* spline) {
  const float L = Values().sectionLength;
  for (int k = 0; k < sectionCount; ++k) {
    CFxSplineTubeSection* previous = k ? &sections[k - 1] : nullptr;
    // The vertex range belongs to the slot and stays put when Update reuses the section. With 8
    // sides a section takes 20 vertices, so slot 3 starts at 60.
    sections[k].firstVertex = k * (2 * sides + 4);
    sections[k].InitVerts(sides, L, previous ? previous->endDistance : start, previous ? previous->spline : spline,
                          this, previous);
  }
}

void CFxSplineTube::ResetWisps() {
  for (int i = 0; i < wispCount; ++i) {
    wisps[i].endDistance = travelled;
    wisps[i].active = 0;
    // The random part, 0 to 9 steps, spreads the wisps out so that they do not all become ready at
    // the same distance.
    wisps[i].restartDistance = travelled + SPLINE_TUBE_EFFECT_WISP_RESTART_INIT * float(bkRandomDraw() % 10);
  }
}

void CFxSplineTube::PostLoadFixup(CFMode_World* world, int pass) {
  drawLayers[FRENDERPASS_FOREGROUND] = kTubeLayer;
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  skip = 1;
  if (pass != fLastFixupPassNumber) return;
  const TECSplineTubeEffectParameters& v = Values();
  ReleaseStorage();
  // Counts read unsigned; none may divide by zero, and the strip's indices stay within the buffer's 16 bits.
  int n = uint16_t(v.sides), count = uint16_t(v.sections);
  if (n < 3 || count < 1)
    bkPrintf("CFxSplineTube: node 0x%08X: %d sides and %d sections raised to at least 3 and 1\n", nameCrc, n, count);
  n = std::max(n, 3), count = std::max(count, 1);
  const int perSectionPair = 2 * (2 * n + 4);
  if (long(count) * perSectionPair > SPLINE_TUBE_EFFECT_MAX_VERTICES) {
    const int wanted = count, wantedSides = n;
    // Sides are reduced only if a single section of both layers would not fit; otherwise the
    // number of sections gives way. With a limit of 1000 vertices, up to 248 sides fit, and at 8
    // sides 1000 / 40 leaves 25 sections.
    n = std::min(n, (SPLINE_TUBE_EFFECT_MAX_VERTICES / 2 - 4) / 2);
    count = std::max(1, SPLINE_TUBE_EFFECT_MAX_VERTICES / (2 * (2 * n + 4)));
    count = std::min(count, wanted);
    bkPrintf("CFxSplineTube: node 0x%08X: %d sections of %d sides cut to %d of %d (at most %d vertices)\n", nameCrc,
             wanted, wantedSides, count, n, SPLINE_TUBE_EFFECT_MAX_VERTICES);
  }
  sectionCount = count, sides = n;
  currentSpline = gSplineBaseOf(v.spline.node);
  head = 0;
  vertexCountPerLayer = sectionCount * (2 * sides + 4);
  bool complete = true;
  sections = static_cast<CFxSplineTubeSection*>(
      bkHeapAlloc(unsigned(sizeof(CFxSplineTubeSection) * sectionCount), __FILE__, __LINE__, kPlainAllocation));
  if (sections)
    for (int k = 0; k < sectionCount; ++k) new (&sections[k]) CFxSplineTubeSection();
  complete = complete && sections;
  const int wanted = uint16_t(v.wisps);
  if (wanted != 0) {
    wisps = static_cast<CFxSplineWisp*>(
        bkHeapAlloc(unsigned(sizeof(CFxSplineWisp) * wanted), __FILE__, __LINE__, kPlainAllocation));
    complete = complete && wisps;
    for (int i = 0; wisps && i < wanted; ++i) {
      CFxSplineWisp& w = *new (&wisps[i]) CFxSplineWisp();
      // Raised as soon as the wisp is constructed, so that after a failure ReleaseStorage destroys
      // exactly those that exist.
      wispCount = i + 1;
      if (!bdVertexBufferCreate(&w.vertexBuffer, 2 * SPLINE_TUBE_EFFECT_WISP_MAX_NUM_SECTIONS, BVERTTYPE_SINGLE,
                                0x10, 0)) {
        w.vertexBuffer = nullptr;
        complete = false;
        break;
      }
      w.capacity = SPLINE_TUBE_EFFECT_WISP_MAX_NUM_SECTIONS;
      w.FirstInitVerts();
      w.restartDistance = SPLINE_TUBE_EFFECT_WISP_RESTART_INIT * float(bkRandomDraw() % 10);
      // Spreads the width waves evenly: four wisps start at 0, a quarter, a half and three
      // quarters of a turn.
      w.widthPhase = kTwoPi * float(i) / float(wanted);
    }
  }
  if (!bdVertexBufferCreate(&vertexBuffer, 2 * vertexCountPerLayer, BVERTTYPE_SINGLE, 0, 0)) {
    vertexBuffer = nullptr;
    complete = false;
  }
  spinRate[0] = v.spinRate1, scrollRate[0] = v.scrollRate1;
  spinRate[1] = v.spinRate2, scrollRate[1] = v.scrollRate2;
  ring = static_cast<float(*)[4]>(bkHeapAlloc(unsigned(sizeof(float[4]) * sides), __FILE__, __LINE__, kPlainAllocation));
  complete = complete && ring;
  // It is all or nothing: the release leaves the buffer and section pointers null, and Update,
  // Render_Foreground and UserFunction2 test them before using the tube.
  if (!complete) {
    bkPrintf("CFxSplineTube: ERROR - node 0x%08X: no room for its buffers; the tube is not shown\n", nameCrc);
    ReleaseStorage();
    return;
  }
  for (int j = 0; j < sides; ++j) {
    const float a = kTwoPi * float(j) / float(sides);
    ring[j][0] = std::cos(a), ring[j][1] = std::sin(a), ring[j][2] = 0.0f, ring[j][3] = 1.0f;
  }
  // The storage is kept even without a spline, since UserFunction2 can still supply one and lay
  // the sections.
  if (!currentSpline) return;
  lockedVertices = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (!lockedVertices) return;
  // The value is the distance at a section's front end, so the first section, which starts at 0,
  // holds one length.
  sections[0].cumulativeDistance = v.sectionLength;
  LaySections(0.0f, currentSpline);
  bdVertexBufferUnlock(vertexBuffer);
  lockedVertices = nullptr;
}

// On false neither output is written, so the caller must preset them, as Update does with zeros.
bool CFxSplineTube::StickOf(float* angle, float* strength) const {
  const CFController* controller = nullptr;
  if (const CPropMainCharacter* player = CPropMainCharacter::FirstPlayer()) controller = player->controller;
  if (!controller) {
    // Without a player: port 0's controller of the level's mode.
    CGameMode_World* world = g_globalData.m_pxCurrentWorld;
    const CFController* first = world ? world->controllers : nullptr;
    // The controllers may form a ring; the walk ends on coming back to the first one or on a null
    // link.
    for (const CFController* c = first; c; c = c->next == first ? nullptr : c->next)
      if (c->pad == 0) {
        controller = c;
        break;
      }
  }
  if (!controller) return false;
  *angle = controller->sticks[0].angle;
  *strength = controller->sticks[0].strength;
  return true;
}

bool CFxSplineTube::SectionOn(const CSplineBase* spline) const {
  for (int k = 0; k < sectionCount; ++k)
    if (sections[k].spline == spline) return true;
  return false;
}

void CFxSplineTube::StartWisp() {
  int chosen = -1;
  for (int i = 0; i < wispCount && chosen < 0; ++i)
    if (!wisps[i].active && travelled > wisps[i].restartDistance) chosen = i;
  // The restart distances space the wisps out, but when fewer than two were active at the last
  // draw an idle one is started early, so the tube is not left bare. At most one wisp starts per
  // call.
  if (chosen < 0 && activeWispsAtLastDraw < 2)
    for (int i = 0; i < wispCount && chosen < 0; ++i)
      if (!wisps[i].active) chosen = i;
  if (chosen < 0) return;
  CFxSplineWisp& w = wisps[chosen];
  // The slot before head is the newest section, wrapping round: with head 0 and 12 sections it is
  // slot 11. A wisp thus begins at the tube's far end.
  const CFxSplineTubeSection& newest = sections[(head + sectionCount - 1) % sectionCount];
  w.capacity = SPLINE_TUBE_EFFECT_WISP_MAX_NUM_SECTIONS;
  w.startDistance = newest.cumulativeDistance;
  w.endDistance = w.startDistance + SPLINE_TUBE_EFFECT_WISP_SECTION_LENGTH * float(SPLINE_TUBE_EFFECT_WISP_MAX_NUM_SECTIONS);
  // The wisp may start again once the camera is past its end by the minimum gap plus 0 to 4 fifths
  // of the range.
  w.restartDistance = SPLINE_TUBE_EFFECT_WISP_RESTART_MIN + w.endDistance +
                      SPLINE_TUBE_EFFECT_WISP_RESTART_RANGE * float(bkRandomDraw() % 5) / 5.0f;
  w.splineDistance = newest.endDistance;
  w.lastCumulativeDistance = w.startDistance;
  w.active = 1;
  // The random term runs from -1 to 1, so a wisp starts opposite the previous one, give or take a
  // quarter turn, and two in a row do not begin at the same spot.
  w.rollAngle = CFxSplineWisp::s_fLastStartAng + kPi + kPi / 2.0f * (2.0f * float(bkRandomDraw()) / 32767.0f - 1.0f);
  CFxSplineWisp::s_fLastStartAng = w.rollAngle;
  w.sectionsUsed = 0;
  w.spline = newest.spline;
  std::memcpy(w.lastPoint, newest.centre, sizeof w.lastPoint);
  // Zero stands for no direction yet: the dot product in InitVertsOneBuffer is then 0 and the
  // first pair is not reversed.
  w.lastDirection[0] = w.lastDirection[1] = w.lastDirection[2] = 0.0f;
  w.lastDirection[3] = 1.0f;
}

void CFxSplineTube::Update() {
  CFCamera* camera = tubeCamera();
  if (!camera) return;
  const TECSplineTubeEffectParameters& v = Values();
  const float dt = CFSystem::deltaTSeconds, dt60 = CFSystem::deltaT60ths;
  phaseTimer += dt;
  const float step = alphaSpeed * dt;
  // Snapping when less than one step remains prevents swinging around the target. With alphaSpeed
  // 0 the step is 0 and alpha stays as it is.
  if (std::fabs(targetAlpha - alpha) < step)
    alpha = targetAlpha;
  else
    alpha += alpha < targetAlpha ? step : -step;
  if (flash != 0.0f) flash = std::max(0.0f, flash - SPLINE_TUBE_EFFECT_HUE_SHIFT_FLASH_SPEED * dt);
  float stickAngle = 0.0f, stickStrength = 0.0f;
  StickOf(&stickAngle, &stickStrength);
  if (stickStrength > SPLINE_TUBE_EFFECT_HUE_SHIFT_DEAD_ZONE) {
    stickIdleTime = 0.0f;
    if (layer1Texture == 0) flash = 1.0f;
    // The hue is kept as a fraction of a turn, so it is turned into radians to move towards the
    // stick's angle and back again after: 0.25 corresponds to pi/2.
    const float h = bmVanillaAngleSlerp(kTwoPi * colour1[0], wrapTurn(stickAngle),
                                        SPLINE_TUBE_EFFECT_HUE_SHIFT_MAX_ANGLE_SPEED);
    colour1[0] = wrapTurn(h) / kTwoPi;
    colour2[0] = wrapTurn(h + SPLINE_TUBE_EFFECT_HUE_SHIFT_ANGLE_OFFSET) / kTwoPi;
    colour1[1] = colour2[1] = 1.0f;
    colour1[2] = colour2[2] = 127.0f / 255.0f;
    layer1Texture = 2, layer2Texture = 3;
  } else if (flash == 0.0f) {
    stickIdleTime += dt;
    if (stickIdleTime > SPLINE_TUBE_EFFECT_HUE_SHIFT_STICK_DEAD_THRESHOLD) {
      // Idle time is counted only while no flash is running, and the flash is set off just on the
      // change back to the plain look. Without this test it would start afresh each time it had
      // died away.
      if (layer1Texture != 0) flash = 1.0f;
      layer1Texture = 0, layer2Texture = 1;
      TFColour white{127, 127, 127, 127};
      TFColourHSV hsv;
      fuRGBtoHSV(hsv, white);
      colour1[0] = colour2[0] = hsv.h, colour1[1] = colour2[1] = hsv.s, colour1[2] = colour2[2] = hsv.v;
    }
  }
  for (int layer = 0; layer < 2; ++layer) {
    spinOffset[layer] += dt60 * spinRate[layer] * SPLINE_TUBE_EFFECT_TEXTURE_SPIN_FAC;
    if (spinOffset[layer] > v.uTiling) spinOffset[layer] -= v.uTiling;
    if (spinOffset[layer] < -v.uTiling) spinOffset[layer] += v.uTiling;
    scrollOffset[layer] += dt60 * scrollRate[layer] * SPLINE_TUBE_EFFECT_TEXTURE_SCROLL_FAC;
    // Render_Foreground divides this offset by vScale, so taking off one vScale moves the texture
    // by exactly one repeat and cannot be seen: with 200, an offset of 203 becomes 3.
    if (scrollOffset[layer] > v.vScale) scrollOffset[layer] -= v.vScale;
    if (scrollOffset[layer] < -v.vScale) scrollOffset[layer] += v.vScale;
  }
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  // From here on the tube itself moves. Fades, colours and texture offsets above have already
  // advanced, so they go on while this test holds the tube still.
  if (resident && resident->m_fBarLevel > 0.0f && resident->m_fBarTarget != 0.0f) return;
  if (!vertexBuffer || !sections || !currentSpline) return;
  lockedVertices = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (!lockedVertices) return;
  // The first Update to get here after a fix-up or a restore leaves the tube as it was laid. Every
  // way out after the lock must unlock the buffer and clear lockedVertices.
  if (skip) {
    skip = 0;
    bdVertexBufferUnlock(vertexBuffer);
    lockedVertices = nullptr;
    return;
  }
  const float* eye = camera->transform->position;
  float nearest[4];
  float previous = splineParameter;
  // The whole spline is searched: from a hint the query keeps the hint on a straight segment.
  float found = currentSpline->GetClosestPoint(nearest, eye, 0, nullptr, FP_RESOLUTION_MEDIUM, -1.0f);
  // A negative answer means no point was found, and the last known parameter is kept.
  float parameter = found < 0.0f ? previous : found;
  bool changed = false;
  // Two things count as leaving the spline: reaching its end, and a sudden fall to under a fifth
  // of the last parameter, which is read as having passed the end between two frames. After 9.8 on
  // a looped spline, 0.3 is below 1.96 and so counts as a new lap.
  while ((parameter >= float(currentSpline->segmentCount) || parameter < 0.2f * previous)) {
    CSplineBase* next = gSplineTubeNextSpline(currentSpline);
    if (!next) break;
    baseDistance += currentSpline->splineLength;
    const float fresh = next->GetClosestPoint(nearest, eye, 0, nullptr, FP_RESOLUTION_MEDIUM, -1.0f);
    const float at = fresh < 0.0f ? 0.0f : fresh;
    if (next == currentSpline) {
      // The spline leads back to itself. If the parameter has not dropped, no lap was completed,
      // so the length added above is taken off again; otherwise travelled would leap ahead by a
      // whole lap.
      if (!(at < previous)) baseDistance -= currentSpline->splineLength;
      parameter = at;
      break;
    }
    currentSpline = next;
    changed = true;
    previous = parameter = at;
  }
  splineParameter = parameter;
  const int segmentCount = currentSpline->segmentCount;
  int index = int(std::floor(parameter));
  float fraction = parameter - float(index);
  // The end of the spline counts as the end of its last segment. With segments of 40 and 60,
  // parameter 1.5 gives 40 + 30 = 70, and 2.0 becomes segment 1 with fraction 1, giving 100.
  if (index >= segmentCount) index = segmentCount - 1, fraction = 1.0f;
  if (index < 0) index = 0, fraction = 0.0f;
  float along = 0.0f;
  for (int s = 0; s < index && s < segmentCount; ++s) along += currentSpline->segments[s].length;
  if (segmentCount > 0) along += currentSpline->segments[index].length * fraction;
  travelled = baseDistance + along;
  if (changed)
    bkPrintf("CFxSplineTube: node 0x%08X: on spline 0x%08X, %.0f travelled\n", nameCrc, currentSpline->nameCrc,
             double(travelled));
  const float L = v.sectionLength;
  // Normally the sections have run ahead onto the next spline before the camera gets there. If
  // none lies on it, the camera has jumped, and the whole tube is laid again from its position.
  if (changed && !SectionOn(currentSpline)) {
    head = 0;
    sections[0].cumulativeDistance = travelled + L;
    LaySections(along, currentSpline);
    ResetWisps();
  } else {
    // Once the camera passes the front end of the oldest section, that slot is rebuilt beyond the
    // newest and head moves on. With 4 sections and head 0, slot 0 is laid after slot 3 and slot 1
    // becomes the oldest. A long step can recycle several.
    while (travelled > sections[head].cumulativeDistance) {
      CFxSplineTubeSection& newest = sections[(head + sectionCount - 1) % sectionCount];
      const float before = sections[head].cumulativeDistance;
      sections[head].InitVerts(sides, L, newest.endDistance, newest.spline, this, &newest);
      head = (head + 1) % sectionCount;
      // A section length that moves nothing on would never catch the camera up.
      if (!(sections[(head + sectionCount - 1) % sectionCount].cumulativeDistance > before)) break;
    }
  }
  // At alpha 0 Render_Foreground draws nothing, so the old colours may stay in the buffer.
  if (alpha != 0.0f)
    for (int k = 0; k < sectionCount; ++k)
      sections[k].UpdateVertAlpha(travelled, L, SPLINE_TUBE_EFFECT_MAX_ALPHA_DIST, sides, sectionCount, 1.0f - alpha,
                                  lockedVertices);
  wispScroll += SPLINE_TUBE_EFFECT_WISP_TEXTURE_SCROLL_FAC * wispScrollRate * dt60;
  if (wispScroll > 1.0f) wispScroll -= 1.0f;
  if (wispScroll < -1.0f) wispScroll += 1.0f;
  for (int i = 0; i < wispCount; ++i) {
    CFxSplineWisp& w = wisps[i];
    if (travelled > w.endDistance) {
      w.active = 0;
    } else if (w.active) {
      // The number of pairs needed to reach the tube's far end. At 100 travelled, with a tube 200
      // long, a wisp laid up to 270 and pairs 10 apart, it is 3. The remaining capacity limits it,
      // so a wisp stops growing when its buffer is full.
      int n = int((travelled + float(sectionCount) * L - w.lastCumulativeDistance) /
                  SPLINE_TUBE_EFFECT_WISP_SECTION_LENGTH);
      if (n > 0) {
        n = std::min(n, w.capacity - w.sectionsUsed);
        if (n > 0) {
          w.InitVertsOneBuffer(n, SPLINE_TUBE_EFFECT_WISP_SECTION_LENGTH, v.radius);
          w.sectionsUsed += n;
        }
      }
    }
  }
  // Comes after the loop, so a wisp started now gets its first pairs on the next Update.
  if (wispCount > 0) StartWisp();
  bdVertexBufferUnlock(vertexBuffer);
  lockedVertices = nullptr;
}

void CFxSplineTube::Render_Foreground(TFRoomViewInfo*) {
  if (!tubeCamera() || alpha == 0.0f || !vertexBuffer || !sections || !currentSpline) return;
  const TECSplineTubeEffectParameters& v = Values();
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 3, 0);
  bdSetProjectionMode(1, 0);
  bdSetIdentityObjectMatrix();
  // Whole repeats taken off v do not shift the picture but keep the coordinate small as the
  // distance grows: with the oldest section at 1050 and a vScale of 100, 10 is subtracted.
  const float baseV = std::floor(sections[head].cumulativeDistance / v.vScale);
  const int layers[2] = {layer1Texture, layer2Texture};
  for (int layer = 0; layer < 2; ++layer) {
    const int index = layers[layer];
    if (index < 0 || index >= SPLINE_TUBE_TEXTURES) continue;
    _TBTexture* texture = fEffectTexture(v.textures[index]);
    bool owned = false;
    if (texture) {
      bdSetTextureFrameByTime(texture, int(1000.0f * phaseTimer));
      bdSetTexture(0, texture);
      owned = applyScrollMatrix(spinOffset[layer], scrollOffset[layer] / v.vScale - baseV);
    } else if (layer == 0) {
      bdSetTexture(0, nullptr);
      bdDisableTextureMatrix(0);
    } else {
      continue;
    }
    bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, vertexBuffer, layer * vertexCountPerLayer, vertexCountPerLayer);
    releaseScrollMatrix(owned);
  }
  if (flash != 0.0f) {
    bdSetTexture(0, fEffectTexture(v.flashTexture));
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
    const int shown = int(flash * SPLINE_TUBE_EFFECT_HUE_SHIFT_FLASH_ALPHA);
    // The alpha goes both to the renderer and to the global, and both must return to 127 or later
    // drawing would be faded too.
    bSetGlobalAlpha(shown);
    bGlobalActorAlphaScale = shown;
    bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, vertexBuffer, vertexCountPerLayer, vertexCountPerLayer);
    bSetGlobalAlpha(127);
    bGlobalActorAlphaScale = 127;
  }
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 3, 0);
  RenderWisps();
}

void CFxSplineTube::RenderWisps() {
  const TECSplineTubeEffectParameters& v = Values();
  // Counted afresh on each draw; StartWisp reads it to decide whether the tube is short of wisps.
  activeWispsAtLastDraw = 0;
  bdPushRenderState(BDRENDERSTATE_FOG, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  const int shown = int(127.0f * alpha);
  bSetGlobalAlpha(shown);
  bGlobalActorAlphaScale = shown;
  bdSetFogColour(SPLINE_TUBE_EFFECT_WISP_FOG_R, SPLINE_TUBE_EFFECT_WISP_FOG_G, SPLINE_TUBE_EFFECT_WISP_FOG_B);
  // The far limit grows with the tube's length, so the wisps' fog follows the block's section
  // count and size.
  bdSetFogRange(SPLINE_TUBE_EFFECT_WISP_FOG_NEAR,
                SPLINE_TUBE_EFFECT_WISP_FOG_FAR_FAC * float(sectionCount) * v.sectionLength);
  bdSetFogBlends(0.0f, 1.0f);
  bool owned = false;
  // The wisps use the block's last texture, while the layers pick theirs by index.
  if (_TBTexture* texture = fEffectTexture(v.textures[SPLINE_TUBE_TEXTURES - 1])) {
    bdSetTexture(0, texture);
    owned = applyScrollMatrix(0.0f, wispScroll);
  } else {
    bdSetTexture(0, nullptr);
  }
  for (int i = 0; i < wispCount; ++i) {
    const CFxSplineWisp& w = wisps[i];
    if (!w.active) continue;
    ++activeWispsAtLastDraw;
    // One pair makes no triangle, so a wisp is drawn from its second pair on, though it already
    // counts as active.
    if (w.sectionsUsed > 1) bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, w.vertexBuffer, 0, 2 * w.sectionsUsed);
  }
  releaseScrollMatrix(owned);
  bSetGlobalAlpha(127);
  bGlobalActorAlphaScale = 127;
  bdPopRenderState(BDRENDERSTATE_FOG);
}

int CFxSplineTube::UserFunction1(void*) {
  if (!g_ppSaveDataPos) return 0;
  TSaveValue values[kTubeRecordItems] = {};
  values[0].f = baseDistance, values[1].f = splineParameter, values[2].f = travelled;
  values[3].s = layer1Texture, values[4].s = layer2Texture;
  values[5].f = alpha, values[6].f = targetAlpha, values[7].f = alphaSpeed;
  // The sections themselves are not saved. The oldest one's two distances are enough for
  // UserFunction2 to lay the whole tube again.
  values[8].f = sections ? sections[head].endDistance : 0.0f;
  values[9].f = sections ? sections[head].cumulativeDistance : 0.0f;
  values[10].u = currentSpline ? currentSpline->nameCrc : 0u;
  gWriteSaveItems(g_ppSaveDataPos, kTubeRecord, kTubeRecordItems, values);
  return 0;
}

int CFxSplineTube::UserFunction2(void*) {
  if (!g_ppSaveDataPos) return 0;
  TSaveValue values[kTubeRecordItems] = {};
  // A failed read returns before anything is assigned, so the tube keeps its present state.
  if (!gReadSaveItems(g_ppSaveDataPos, kTubeRecord, kTubeRecordItems, values)) {
    bkPrintf("CFxSplineTube: ERROR - node 0x%08X: the saved record is cut short; it is not restored\n", nameCrc);
    return 0;
  }
  baseDistance = values[0].f, splineParameter = values[1].f, travelled = values[2].f;
  auto texture = [&](int32_t index) {
    if (index >= -1 && index < SPLINE_TUBE_TEXTURES) return index;
    bkPrintf("CFxSplineTube: node 0x%08X: saved texture index %d is none of -1 to 4; the layer is off\n", nameCrc,
             index);
    return -1;
  };
  layer1Texture = texture(values[3].s), layer2Texture = texture(values[4].s);
  alpha = values[5].f, targetAlpha = values[6].f, alphaSpeed = values[7].f;
  CFMode_World* world = World();
  CFWorldNode* node = world && values[10].u ? world->FindNodeByCrc(values[10].u, nullptr, 0) : nullptr;
  currentSpline = gSplineBaseOf(node);
  if (!currentSpline) {
    bkPrintf("CFxSplineTube: node 0x%08X: saved spline 0x%08X is not a spline here; the tube stays idle\n", nameCrc,
             values[10].u);
    return 0;
  }
  skip = 1;
  if (!vertexBuffer || !sections) return 0;
  lockedVertices = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (!lockedVertices) return 0;
  head = 0;
  sections[0].cumulativeDistance = values[9].f;
  // LaySections wants the start of the first section and the record holds its end, hence one
  // length less: 130 saved with a length of 10 starts at 120.
  LaySections(values[8].f - Values().sectionLength, currentSpline);
  // Wisps are not in the record; they start anew from the restored distance.
  ResetWisps();
  bdVertexBufferUnlock(vertexBuffer);
  lockedVertices = nullptr;
  return 0;
}

CFWorldNode* NodeFactory_CFxSplineTube() { return gNodeFactory<CFxSplineTube>(); }
