/*
 * Distorts the finished frame by drawing a copy of it through a grid of displaced points.
 * StartWibble, RetargetWibble and EndWibble only set up a slot's clock, times and end settings;
 * Update then steps the top slot, blends its two settings into m_xCurrent and has computeGrid turn
 * that into offsets. Render reads those offsets and the tint, so Update should come first in a
 * frame. A new slot starts from m_xCurrent and ramps back to it, which is how a wobble hands over
 * to the one below.
 */
#include "game/core/CWibbleEffect.h"

#include <algorithm>

#include "display/displayeffect.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "kernel/maths/angle.h"

namespace {

using D = CWibbleEffectData;

// Waves still, tint unchanged; the no-wobble setting differs only in its alpha 0.
constexpr CWibbleEffectData kDefaultData{{0, 0, 0, 0, 0, 0, 0, 0, 127, 127, 127, 127, 0.25f, 0}};

constexpr float kTwoPi = 6.2831853f;
constexpr float kFadeOutPerSixtieth = 10.0f;
// The screen copy: 16 bits a pixel, at the display's size.
constexpr unsigned int kScreenCopyFlags = 0x1 | BSCREENTEX_16BITS;

/// 0 at the screen's border rising to 1 over the edge band, 1 across the middle, falling back
/// toward the centre over the focus zone; p from 0 to 1 across the screen.
float weight(float p, float edge, float focus) {
  // A width of 0 would divide by zero, so its factor becomes 1. With edge and focus both 0.25, p =
  // 0.05 gives 0.2, p = 0.3 is outside both bands and gives 1, p = 0.375 gives 0.5 and the centre
  // gives 0.
  const float e = edge != 0.0f ? 1.0f / edge : 1.0f;
  const float c = focus != 0.0f ? 1.0f / focus : 1.0f;
  const float d = std::min(p, 1.0f - p);
  if (d < edge) return d * e;
  if (d < 0.5f - focus) return 1.0f;
  return 1.0f - (d - 0.5f + focus) * c;
}

/// One strip vertex of the screen picture.
void plot(_TBPrimVertex& v, float x, float y, float u, float tv, const uint8_t rgba[4]) {
  v = _TBPrimVertex{};
  v.x = x;
  v.y = y;
  v.r = rgba[0];
  v.g = rgba[1];
  v.b = rgba[2];
  v.a = rgba[3];
  v.u = u;
  v.v = tv;
}
}  // namespace

const CWibbleEffectData CWibbleEffect::s_xNoWibbleData{{0, 0, 0, 0, 0, 0, 0, 0, 127, 127, 127, 0, 0.25f, 0}};

// The two phases are not written, so the waves travel on without a jump whatever the ramp does.
void CWibbleEffectData::Interpolate(const CWibbleEffectData* from, const CWibbleEffectData* to, float t,
                                    unsigned int flags) {
  const bool back = (flags & WIBBLEFLAG_RAMPING_BACK) != 0;
  auto lerp = [&](int i) { m_af[i] = from->m_af[i] * (1.0f - t) + to->m_af[i] * t; };
  // When ramping back the caller passes the target as `from`, so in both directions a jumping
  // value sits at the target's value for the whole ramp.
  auto jump = [&](int i) { m_af[i] = back ? from->m_af[i] : to->m_af[i]; };
  for (int i : {D::X_FREQUENCY, D::Y_FREQUENCY}) (flags & WIBBLEFLAG_FREQUENCIES_JUMP) ? jump(i) : lerp(i);
  for (int i : {D::X_SPEED, D::X_AMPLITUDE, D::Y_SPEED, D::Y_AMPLITUDE, D::EDGE, D::FOCUS}) lerp(i);
  if (!(flags & WIBBLEFLAG_KEEP_COLOUR))
    for (int i : {D::RED, D::GREEN, D::BLUE}) lerp(i);
  (flags & WIBBLEFLAG_ALPHA_JUMPS) ? jump(D::ALPHA) : lerp(D::ALPHA);
}

CWibbleEffect::CWibbleEffect() : m_xCurrent(s_xNoWibbleData) {
  for (TWibbleSlot& slot : m_axSlots) slot.m_xStart = slot.m_xTarget = kDefaultData;
  // Without a buffer the object still works, but Render draws nothing.
  if (!bdVertexBufferCreate(&m_pxVertexBuffer, kVertexCount, BVERTTYPE_SINGLE, 0, 1)) m_pxVertexBuffer = nullptr;
  if (bdBeginScreenAsTexture(kScreenCopyFlags, &m_xScreenTexture)) {
    m_xScreenTexture.width = m_xScreenTexture.textureWidth;
    m_xScreenTexture.height = m_xScreenTexture.textureHeight;
  }
  bEffectUserScreenAsTextureInfo = &m_xScreenTexture;
}

CWibbleEffect::~CWibbleEffect() {
  // The shared pointer is cleared only while it still points at this object's texture.
  if (bEffectUserScreenAsTextureInfo == &m_xScreenTexture) bEffectUserScreenAsTextureInfo = nullptr;
  bdEndScreenAsTexture(&m_xScreenTexture);
  if (m_pxVertexBuffer) bdVertexBufferDestroy(m_pxVertexBuffer);
}

int CWibbleEffect::StartWibble(float holdTime, float rampInTime, float rampOutTime, const CWibbleEffectData& target,
                               uint32_t flags) {
  if (!m_boOn) return -1;
  // From -1 this gives slot 0, from 0 slot 1, and from 2 it stays at 2, overwriting the running
  // third wobble.
  const int s = std::min(m_nCurrentSlot + 1, kSlots - 1);
  TWibbleSlot& slot = m_axSlots[s];
  slot.m_fClock = 0.0f;
  slot.m_afPhaseTime[0] = holdTime;
  slot.m_afPhaseTime[1] = rampInTime;
  slot.m_afPhaseTime[2] = rampOutTime;
  slot.m_xTarget = target;
  slot.m_xStart = m_xCurrent;
  // The no-wobble setting has both frequencies at 0, so a wobble started from it with this flag
  // takes its full frequencies at once.
  if ((flags & WIBBLEFLAG_JUMP_FROM_ZERO) &&
      (slot.m_xStart.m_af[D::X_FREQUENCY] == 0.0f || slot.m_xStart.m_af[D::Y_FREQUENCY] == 0.0f))
    flags |= WIBBLEFLAG_FREQUENCIES_JUMP;
  slot.m_unFlags = flags;
  slot.m_boFadingOut = 0;
  m_nCurrentSlot = s;
  return s;
}

void CWibbleEffect::RetargetWibble(int s, float rampInTime, const CWibbleEffectData& target) {
  if (!m_boOn || s < 0 || s >= kSlots) return;
  TWibbleSlot& slot = m_axSlots[s];
  slot.m_fClock = 0.0f;
  // A negative hold keeps Update out of its ramp-out branch until EndWibble sets the hold to 0.
  // The slot's flags stay as they were.
  slot.m_afPhaseTime[0] = -1.0f;
  slot.m_afPhaseTime[1] = rampInTime;
  slot.m_xTarget = target;
  slot.m_xStart = m_xCurrent;
  slot.m_boFadingOut = 0;
}

void CWibbleEffect::EndWibble(int s, float rampOutTime) {
  if (s < 0) {
    m_nCurrentSlot = -1;
    m_xCurrent = s_xNoWibbleData;
    return;
  }
  if (s >= kSlots) return;
  TWibbleSlot& slot = m_axSlots[s];
  slot.m_fClock = 0.0f;
  // With hold and ramp-in at 0 and the clock at 0, the next Update of this slot goes straight to
  // ramping out. It starts from the setting in force now, so the picture does not jump. A slot
  // that is not on top waits until those above it have gone.
  slot.m_afPhaseTime[0] = slot.m_afPhaseTime[1] = 0.0f;
  slot.m_afPhaseTime[2] = rampOutTime;
  slot.m_xTarget = m_xCurrent;
}

void CWibbleEffect::Update() {
  if (m_nCurrentSlot < 0) return;
  const float dt = CFSystem::deltaT60ths;
  TWibbleSlot& s = m_axSlots[m_nCurrentSlot];
  float& alpha = m_xCurrent.m_af[D::ALPHA];
  if (s.m_boFadingOut) {
    // An alpha of 127 is gone after 12.7 sixtieths, about 0.2 seconds. The grid is not recomputed
    // meanwhile, so the picture stands still as it fades.
    alpha -= kFadeOutPerSixtieth * dt;
    if (alpha <= 0.0f) {
      alpha = 0.0f;
      --m_nCurrentSlot;
    }
    return;
  }
  const float hold = s.m_afPhaseTime[0], rampIn = s.m_afPhaseTime[1], rampOut = s.m_afPhaseTime[2];
  // A ramp of 0 is over once time has moved; in a frame of no time it ends as well (rather than 0 / 0).
  auto fraction = [](float t, float ramp) { return ramp > 0.0f ? t / ramp : 1.0f; };
  // Tested before the ramp-in, because an ended slot with all its times at 0 would match that too.
  // With hold 30, ramp-in 10 and ramp-out 20, a clock of 45 and a step of 1 give (46 - 10 - 30) /
  // 20 = 0.3 of the way back.
  if (hold >= 0.0f && s.m_fClock >= hold + rampIn) {
    s.m_fClock += dt;
    if (s.m_fClock <= hold + rampIn + rampOut) {
      m_xCurrent.Interpolate(&s.m_xTarget, &s.m_xStart, fraction(s.m_fClock - rampIn - hold, rampOut),
                             s.m_unFlags | WIBBLEFLAG_RAMPING_BACK);
    } else {
      const float last = alpha;
      // Without the ramping-back flag the jumping values now take the start's values as well. A
      // start that was visible belongs on screen, so the slot is dropped at once. From an
      // invisible start the alpha just shown is put back and faded, since a jumping alpha would
      // otherwise vanish in one frame.
      m_xCurrent.Interpolate(&s.m_xTarget, &s.m_xStart, 1.0f, s.m_unFlags);
      if (s.m_xStart.m_af[D::ALPHA] != 0.0f) {
        --m_nCurrentSlot;
        return;
      }
      s.m_boFadingOut = 1;
      alpha = last;
    }
  } else if (s.m_fClock <= rampIn) {
    s.m_fClock += dt;
    // A step past the end is cut to 1, so the target is met exactly before the hold, which leaves
    // the setting alone: ramp-in 10 and a clock going from 9.5 to 10.5 give 1, not 1.05.
    const float f = s.m_fClock > rampIn ? 1.0f : fraction(s.m_fClock, rampIn);
    m_xCurrent.Interpolate(&s.m_xStart, &s.m_xTarget, f, s.m_unFlags);
  } else {
    s.m_fClock += dt;
  }
  computeGrid(dt);
}

void CWibbleEffect::computeGrid(float dt) {
  float* c = m_xCurrent.m_af;
  c[D::X_PHASE] += dt * c[D::X_SPEED];
  c[D::Y_PHASE] += dt * c[D::Y_SPEED];
  const float edge = c[D::EDGE], focus = c[D::FOCUS];
  float x[kColumns], wx[kColumns];
  for (int i = 0; i < kColumns; ++i) {
    const float p = float(i) * 0.05f;
    // The X wave depends on the column alone, so its 21 values are worked out once and used for
    // all the rows.
    x[i] = bmVanillaCosApprox(c[D::X_PHASE] + kTwoPi * p * c[D::X_FREQUENCY]) * c[D::X_AMPLITUDE];
    wx[i] = weight(p, edge, focus);
  }
  for (int j = 0; j < kRows; ++j) {
    const float p = float(j) / 15.0f;
    const float y = bmVanillaSinApprox(c[D::Y_PHASE] + kTwoPi * p * c[D::Y_FREQUENCY]) * c[D::Y_AMPLITUDE];
    const float wy = weight(p, edge, focus);
    for (int i = 0; i < kColumns; ++i) {
      // Sideways shifts are weighted by column and vertical ones by row. With an edge band above 0
      // the outermost points therefore never move away from their own border, and the picture
      // keeps covering the screen.
      m_afOffsets[j][i][0] = y * wx[i];
      m_afOffsets[j][i][1] = x[i] * wy;
    }
  }
}

void CWibbleEffect::Render() {
  if (m_nCurrentSlot < 0 || !m_pxVertexBuffer || m_boSuppressed) return;
  auto* v = static_cast<_TBPrimVertex*>(bdVertexBufferLock(m_pxVertexBuffer, 0));
  if (!v) return;
  bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  // Alpha runs to 127, so anything above 126 is drawn opaque with blending off.
  bdSetRenderState(BDRENDERSTATE_BLENDING, m_xCurrent.m_af[D::ALPHA] > 126.0f ? 0 : 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, uint32_t(m_nBlendMode), 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 12, 0);
  bdSetRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 0, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
  bdSetIdentityObjectMatrix();
  m_xScreenTexture.flags = 7;
  if (bdSetScreenAsTexture(0, &m_xScreenTexture)) {
    plotStrips(v);
    bdVertexBufferUnlock(m_pxVertexBuffer);
    bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, m_pxVertexBuffer, 0, kDrawnVertices);
  } else {
    bdVertexBufferUnlock(m_pxVertexBuffer);
  }
  // Back to the depth and alpha tests of the world's drawing, also when the copy failed.
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
}

void CWibbleEffect::plotStrips(_TBPrimVertex* v) const {
  const float* c = m_xCurrent.m_af;
  const uint8_t rgba[4] = {uint8_t(int(c[D::RED])), uint8_t(int(c[D::GREEN])), uint8_t(int(c[D::BLUE])),
                           uint8_t(int(c[D::ALPHA]))};
  const float w = float(bDisplayInfo.width), h = float(bDisplayInfo.height);
  const float uMax = m_xScreenTexture.uScale, vMax = m_xScreenTexture.vScale;
  const float rowH = h / 15.0f;
  for (int j = 0; j < kRows - 1; ++j) {
    // A strip takes 44 vertices: 21 columns of a top and a bottom point, plus one repeated vertex
    // at each end.
    _TBPrimVertex* strip = v + 44 * j;
    // The origin is the centre and y counts upward: at a height of 480 the rows are 32 apart, from
    // 240 down to -240.
    const float y = h * 0.5f - float(j) * rowH;
    const float v0 = float(j) * vMax / 15.0f, v1 = float(j + 1) * vMax / 15.0f;
    for (int i = 0; i < kColumns; ++i) {
      const float x = -w * 0.5f + float(i) * w / 20.0f, u = float(i) * uMax / 20.0f;
      const float* top = m_afOffsets[j][i];
      const float* bottom = m_afOffsets[j + 1][i];
      plot(strip[1 + 2 * i], x + top[0], y + top[1], u, v0, rgba);
      plot(strip[2 + 2 * i], x + bottom[0], y - rowH + bottom[1], u, v1, rgba);
    }
    // The repeated end vertices make triangles without area, which join one row to the next in a
    // single draw call.
    strip[0] = strip[1];
    strip[43] = strip[42];
  }
  // The last drawn slot leads a strip that does not follow: a copy of the one before keeps its triangle empty.
  v[kDrawnVertices - 1] = v[kDrawnVertices - 2];
}
