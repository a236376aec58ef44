/*
 * Draws a glow as textured discs on a camera-facing quad, in up to two passes: an optional alpha
 * ring lays a mask into the stored alpha, then the colour ring is added to the picture through it.
 * PostLoadFixup builds the rings before ApplyParameterBlock copies parameters and starts a disc in
 * each. Update ages, spins and emits discs and runs the fade timer. TestVisibility leaves the
 * on-screen size that Render_Foreground turns into a fade, so it has to run before drawing;
 * PlotDiscs then writes the vertices. Without an alpha ring the colour discs carry the fade
 * themselves.
 */
#include "game/effects/CGlowEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CLoopArray.h"
#include "game/entityclasses/effects/CECGlowEffect.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/angle.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"

TBRenderStateBlock CGlowEffect::ms_xRenderStateBlock;
uint32_t CGlowEffect::ms_xZeroAlphaColour = 0;

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kHalfRoot2 = 0.70710677f;
constexpr float kDefaultScaleFactor = 0.2f;
constexpr uint32_t kClampedBothWays = 12;
constexpr uint32_t kAlphaOnly = 16, kColourOnly = 14, kEverything = 1;
constexpr uint32_t kAddByStoredAlpha = 6, kAddByOwnAlpha = 1;

float fraction() { return float(bkRandomDraw()) / 32767.0f; }

/// A scale factor of 0 or below would divide by 0: the default stands in (the block is logged when applied).
float scaleFactorOf(float t) { return t > 0.0f ? t : kDefaultScaleFactor; }

// Packs red, green and blue from the top byte down, with 127 as the full alpha that PlotDiscs
// compares against. Doubling shifts each channel up one bit, so 100 becomes 200; the channels stay
// apart as long as each is at most 127.
uint32_t colourWord(const uint8_t* c, bool doubled) {
  const unsigned shift = doubled ? 1 : 0;
  return uint32_t(c[0]) << (24 + shift) | uint32_t(c[1]) << (16 + shift) | uint32_t(c[2]) << (8 + shift) | 127u;
}

void setColour(_TBPrimVertex& v, uint32_t word) {
  v.r = uint8_t(word >> 24), v.g = uint8_t(word >> 16), v.b = uint8_t(word >> 8), v.a = uint8_t(word);
}

/// The square root as one Newton step from the exponent-halving estimate.
float quickRoot(float x) {
  // Zero, negative and NaN input all end here, which also keeps the division below off a zero
  // estimate.
  if (!(x > 0.0f)) return 0.0f;
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // Halving the bits halves the exponent, and the constant puts back the half of the bias lost by
  // it. For 2 the estimate is 1.5, and the Newton step gives 1.4167 against a true 1.4142; for 4
  // the result is exactly 2.
  bits = (bits >> 1) + 0x1FC00000u;
  float y;
  std::memcpy(&y, &bits, sizeof y);
  return 0.5f * (y + x / y);
}

// Counts from the newest disc: k = 0 is the head and k = used - 1 the oldest, wrapping at the end
// of the buffer.
CGlowEffect::SDisc* discAt(CLoopArray* ring, int k) {
  return static_cast<CGlowEffect::SDisc*>(ring->Slot((ring->head + k) % ring->capacity));
}
}  // namespace

// The state block is static, so each new glow fills the shared one again with the same values.
// They suit the first pass, which writes alpha alone without blending; Render_Foreground switches
// states for the colour pass after applying it.
CGlowEffect::CGlowEffect() : CFWorldNodeEffect(0) {
  SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND);
  bdInitRenderStateBlock(&ms_xRenderStateBlock);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDING, 0, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_TEXTUREWRAP, kClampedBothWays, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_COLOURWRITE, kAlphaOnly, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
  ms_xZeroAlphaColour = 0;
}

CGlowEffect::~CGlowEffect() {
  for (CLoopArray* ring : {alphaDiscs, colourDiscs}) {
    if (!ring) continue;
    // Buffer and ring are separate heap blocks, and the ring was built by placement new, so its
    // destructor is called by hand between the two frees. The pointer is cleared first so that the
    // destructor does not see the freed buffer.
    bkHeapFree(ring->data);
    ring->data = nullptr;
    ring->~CLoopArray();
    bkHeapFree(ring);
  }
}

const TECGlowEffectParameters& CGlowEffect::Values() const { return fGlowEffectParameters(currentParameters); }

// Sets the brightness multiplier PlotDiscs puts on the disc alphas; a null pointer turns it to 0.
int CGlowEffect::UserFunction4(void* value) {
  intensity = value ? *static_cast<const float*>(value) : 0.0f;
  return 1;
}

void CGlowEffect::EffectCallback(CFWorldNodeEffect* node, void*, EFEffectCallbackReason reason) {
  // The destroyed report comes from the base's destructor, when the glow is gone.
  if (reason != FEFFECT_SWITCHEDON && reason != FEFFECT_SWITCHINGOFFREASON) return;
  auto* glow = static_cast<CGlowEffect*>(node);
  const TECGlowEffectParameters& v = glow->Values();
  if (reason == FEFFECT_SWITCHEDON) {
    // Starts the smoothed position at the node, or the glow would slide in from where it was last
    // drawn.
    if (glow->currentTransform) std::memcpy(glow->drawnPosition, glow->currentTransform->position, 3 * sizeof(float));
    if (glow->fadeEnabled && v.fadeIn != 0.0f) {
      glow->fadeTimer = 0.0f;
      glow->fadingIn = 1;
    } else {
      glow->fadingIn = 0;
    }
  } else if (reason == FEFFECT_SWITCHINGOFFREASON) {
    // Switching off counts the timer down from fadeOut in Update. With no fade it starts at 0, so
    // the next update with time passing finishes the glow.
    glow->fadeTimer = glow->fadeEnabled ? v.fadeOut : 0.0f;
  }
}

int CGlowEffect::CalculateBounds() {
  // The quad is a diamond whose half diagonal is the radius, and the circle that fits inside it
  // has 0.707 of that radius: 100 gives bounds of 70. The radius has to be set before this is
  // called.
  const float r = 0.7f * radius;
  for (int c = 0; c < 3; ++c) boundsMin[c] = -r, boundsMax[c] = r;
  boundsMin[3] = 0.0f;
  boundsMax[3] = 1.0f;
  boundingRadius = r;
  return 1;
}

void CGlowEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != 0) return;
  const TECGlowEffectParameters& v = Values();
  ringAngle = kTwoPi * fraction();
  // A ring draws from 16 vertices: more discs than fit are not kept.
  const int most = v.wedge ? GLOW_MAX_WEDGES : GLOW_MAX_DISCS;
  auto capacityOf = [&](int32_t asked, const char* what) {
    const int kept = std::clamp(int(asked), 0, most);
    if (kept != asked)
      bkPrintf("CGlowEffect::PostLoadFixup: WARNING - %d %s, %d kept\n", int(asked), what, kept);
    return kept;
  };
  auto makeRing = [&](int capacity, const char* name) -> CLoopArray* {
    void* at = bkHeapAlloc(sizeof(CLoopArray), __FILE__, __LINE__, 0x1001);
    return at ? new (at) CLoopArray(uint8_t(sizeof(SDisc)), capacity, "%s", name) : nullptr;
  };
  const int alphaCount = capacityOf(v.alphaDiscs, "alpha discs");
  const int colourCount = capacityOf(v.colourDiscs, "colour discs");
  // A null alpha ring, from a count of 0 or a failed allocation, is what selects the single-pass
  // drawing later. The colour ring is asked for even with a count of 0.
  if (alphaCount > 0) alphaDiscs = makeRing(alphaCount, "alpha discs");
  colourDiscs = makeRing(colourCount, "rgb discs");
  if (alphaDiscs && alphaDiscs->data) {
    for (int i = 0; i < alphaDiscs->capacity; ++i) {
      auto* d = static_cast<SDisc*>(alphaDiscs->Slot(i));
      *d = SDisc{};
      d->textureAngle = kTwoPi * fraction();
      // EmitDisc does not touch the orbit angle, so the angle given to a slot here is where its
      // first disc starts.
      d->orbitAngle = ringAngle;
    }
  }
  if (colourDiscs && colourDiscs->data) {
    for (int i = 0; i < colourDiscs->capacity; ++i) {
      auto* d = static_cast<SDisc*>(colourDiscs->Slot(i));
      *d = SDisc{};
      d->textureAngle = kTwoPi * fraction();
      d->orbitAngle = v.randomOrbit ? kTwoPi * fraction() : ringAngle - v.orbitOffset;
    }
  }
  effectCallback = EffectCallback;
  effectCallbackData = nullptr;
  if (currentTransform) std::memcpy(drawnPosition, currentTransform->position, 3 * sizeof(float));
  if (v.alphaScaleFactor <= 0.0f || v.colourScaleFactor <= 0.0f)
    bkPrintf("CGlowEffect::PostLoadFixup: WARNING - disc scale factors %g and %g, %g used for those at or below 0\n",
             double(v.alphaScaleFactor), double(v.colourScaleFactor), double(kDefaultScaleFactor));
  // Comes last because it restarts the rings, which have to exist and have their slots filled by
  // then.
  ApplyParameterBlock();
}

// Drops the live discs and starts a single new one, so a ring that can take a disc is not left
// empty. A missing ring is skipped.
void CGlowEffect::Restart(CLoopArray* ring, int growing, float scaleFactor) {
  if (!ring) return;
  ring->used = 0;
  EmitDisc(ring, growing, scaleFactor);
}

// Copies the values that are kept in members: spins, alpha reference, radius and colour words. A
// changed parameter block needs this call before those take effect, while the rest is read through
// Values() at each use.
void CGlowEffect::ApplyParameterBlock() {
  const TECGlowEffectParameters& v = Values();
  alphaSpin = v.alphaSpin;
  colourSpin = v.colourSpin;
  alphaReference = 2 * v.alphaThreshold;
  // A growing alpha ring gets a reference of at least 2, which also makes Render_Foreground clear
  // the stored alpha before the discs are drawn.
  if (v.alphaGrowth != 0.0f) alphaReference = std::max(alphaReference, 2);
  float largest = 1.0f;
  if (currentTransform)
    largest = std::max({currentTransform->scale[0], currentTransform->scale[1], currentTransform->scale[2]});
  radius = drawnRadius = v.radius * largest;
  firstColour = colourWord(v.colour, v.doubleBrightness != 0);
  secondColour = colourWord(v.secondColour, v.doubleBrightness != 0);
  currentColour = &firstColour;
  if (v.alternateColours) currentColour = (bkRandomDraw() & 1) ? &firstColour : &secondColour;
  if (v.oneShot)
    effectFlags &= ~FEFFECT_LINGERING;
  else
    effectFlags |= FEFFECT_LINGERING;
  CalculateBounds();
  // The spins and the current colour have to be set by now, as EmitDisc copies them into the first
  // disc.
  Restart(alphaDiscs, v.alphaGrowth > 0.0f, v.alphaScaleFactor);
  Restart(colourDiscs, v.colourGrowth > 0.0f, v.colourScaleFactor);
  if (!v.oneShot && (effectFlags & FEFFECT_NOLIFETIME)) nodeFlags |= FNODE_SKIPUNLESSVISIBLE;
}

void CGlowEffect::Reset() {
  CFWorldNodeEffect::Reset();
  const TECGlowEffectParameters& v = Values();
  Restart(alphaDiscs, v.alphaGrowth > 0.0f, v.alphaScaleFactor);
  Restart(colourDiscs, v.colourGrowth > 0.0f, v.colourScaleFactor);
  fadingIn = 0;
  // Until TestVisibility measures the size again, a minimum size of 0 or more gives a fade of 0.
  onScreenSize = 0.0f;
}

bool CGlowEffect::EmitDisc(CLoopArray* ring, int growing, float scaleFactor) {
  auto* d = static_cast<SDisc*>(ring->GetNew(1));
  if (!d) return false;
  const TECGlowEffectParameters& v = Values();
  d->progress = 0.0f;
  // The scale applies to texture coordinates, so a larger one draws a smaller disc. A growing disc
  // with factor 0.2 starts at 5, a fifth of its normal size.
  d->scale = growing ? 1.0f / scaleFactorOf(scaleFactor) : 1.0f;
  d->textureAngle = kTwoPi * fraction();
  float& spin = ring == alphaDiscs ? alphaSpin : colourSpin;
  if (ring == colourDiscs) {
    // The disc keeps a pointer to one of the glow's two colour words, not the colour itself, so
    // the glow has to stay where it is in memory while discs are live.
    d->colour = currentColour;
    if (v.alternateColours) currentColour = currentColour == &firstColour ? &secondColour : &firstColour;
  }
  d->spin = spin;
  // Flips the member and not the parameter, so successive discs of this ring turn in opposite
  // directions.
  if (v.alternateSpin) spin = -spin;
  return true;
}

// Walks from the newest disc to the oldest. For the alpha ring x is the orbit angle itself, shared
// by its discs; for the colour ring it is the step taken off each disc's own angle. The spin
// switch is tested against 0 alone, since the rate comes from the disc.
void CGlowEffect::UpdateDiscs(CLoopArray* ring, float spinSwitch, float growth, float scaleFactor, float x, int n) {
  const TECGlowEffectParameters& v = Values();
  const float dt = CFSystem::deltaTSeconds;
  const float t = scaleFactorOf(scaleFactor);
  // Emitting moves the head, so the walk keeps the old head and count to go on addressing the same
  // discs.
  const int startHead = ring->head;
  const int startUsed = ring->used;
  int emitted = 0;
  for (int k = 0; k < startUsed; ++k) {
    // A disc emitted into a full ring took the oldest one's slot: that one is gone.
    if (k >= ring->used - emitted) break;
    auto* d = static_cast<SDisc*>(ring->Slot((startHead + k) % ring->capacity));
    if (spinSwitch != 0.0f) d->textureAngle += d->spin * dt;
    if (ring == alphaDiscs)
      d->orbitAngle = x;
    else
      d->orbitAngle -= x;
    if (growth == 0.0f) continue;
    d->progress += dt * growth;
    if (d->progress >= 1.0f) {
      if (v.oneShot) {
        effectFlags |= FEFFECT_FINISHED;
        return;
      }
      // Discs past this one are older, so they are dropped along with it. With one disc emitted in
      // this call and the end reached at k = 2, three stay: the new one and the two before this.
      // If none stay, a fresh disc keeps the glow alive.
      ring->used = emitted + k;
      if (ring->used > 0) ring->tail = (ring->head + ring->used - 1) % ring->capacity;
      if (ring->used == 0) EmitDisc(ring, 1, scaleFactor);
      return;
    }
    // Eases out, fast at first: at progress 0.5, e is 0.75, and with factor 0.2 the scale has gone
    // from 5 to 1.4 on its way to 0.2.
    const float e = 1.0f - (1.0f - d->progress) * (1.0f - d->progress);
    d->scale = (1.0f - e) / t + t * e;
    // The newest disc alone can bring on the next, once its scale is below capacity - 1. With
    // three slots and factor 0.2 that is at a progress of about 0.39; with one slot the limit is
    // 0, so no second disc overlaps the first.
    if (d->scale < float(n - 1) && k == 0 && EmitDisc(ring, 1, scaleFactor)) ++emitted;
  }
}

void CGlowEffect::Update() {
  if (effectFlags & FEFFECT_FINISHED) {
    CFWorldNodeEffect::Update();
    return;
  }
  const TECGlowEffectParameters& v = Values();
  const float dt = CFSystem::deltaTSeconds;
  const bool rotating = v.ringSpeed != 0.0f && v.orbitRadius != 0.0f;
  float step = 0.0f;
  if (rotating) {
    step = dt * v.ringSpeed;
    ringAngle += v.forwards ? step : -step;
  }
  if (alphaDiscs && (v.alphaSpin != 0.0f || v.alphaGrowth != 0.0f || rotating))
    UpdateDiscs(alphaDiscs, v.alphaSpin, v.alphaGrowth, v.alphaScaleFactor, ringAngle, alphaDiscs->capacity);
  if (colourDiscs && (v.colourSpin != 0.0f || v.colourGrowth != 0.0f || rotating))
    UpdateDiscs(colourDiscs, v.colourSpin, v.colourGrowth, v.colourScaleFactor, step, colourDiscs->capacity);
  if (effectFlags & FEFFECT_SWITCHINGOFF) {
    fadeTimer -= dt;
    if (fadeTimer < 0.0f) effectFlags |= FEFFECT_FINISHED;
  } else if (fadingIn) {
    fadeTimer += dt;
    if (fadeTimer > v.fadeIn) fadingIn = 0;
  }
  // Runs after the discs and the timer so that the base sees a finished flag raised in this same
  // update.
  CFWorldNodeEffect::Update();
}

int CGlowEffect::TestVisibility(const CFFrustum*, const TFRoomViewInfo*) {
  const TECGlowEffectParameters& v = Values();
  const float* at = currentTransform ? currentTransform->position : drawnPosition;
  float depth = 0.0f;
  for (int c = 0; c < 3; ++c) depth += (at[c] - bViewInfo.position[c]) * bViewInfo.cameraOrientation[2][c];
  // A node level with or behind the camera gets a tiny positive depth, hence a huge size: it
  // passes the size test and is left to the sphere test. In front, radius 50 at depth 500 with a
  // sine of 0.5 gives 0.2.
  depth = std::max(depth * bViewInfo.sinHalfH, 1e-8f);
  onScreenSize = radius / depth;
  if (onScreenSize < v.minSize) return 0;
  float centre[4] = {at[0], at[1], at[2], 1.0f};
  bdSetIdentityObjectMatrix();
  return bdTestSphereVisibility(centre, boundingRadius) ? 1 : 0;
}

// Writes four vertices per live disc, or three for a wedge, and returns their number. The caller's
// 16-vertex array is enough because PostLoadFixup limits the ring capacities.
int CGlowEffect::PlotDiscs(CLoopArray* ring, const float (*corners)[4], _TBPrimVertex* out) {
  const TECGlowEffectParameters& v = Values();
  const bool wedge = v.wedge != 0;
  // At scale 1 one side of the diamond spans the texture once. The orbit term matches the
  // enlargement of the quad in Render_Foreground, so orbiting discs get room to move without
  // changing size.
  const float k = kHalfRoot2 * (1.0f + 2.0f * v.orbitRadius);
  const bool alphaRing = ring == alphaDiscs;
  const float t = scaleFactorOf(v.alphaScaleFactor);
  int written = 0;
  // Oldest first, so the newest disc is drawn last.
  for (int i = ring->used - 1; i >= 0; --i) {
    const SDisc& d = *discAt(ring, i);
    const float s = k * d.scale;
    const float theta = d.textureAngle;
    float a = 0.0f, c = -s;
    if (theta != 0.0f) a = s * bmVanillaSinApprox(theta), c = -s * bmVanillaCosApprox(theta);
    float cu = 0.5f, cv = 0.5f;
    if (v.orbitRadius != 0.0f) {
      cu += v.orbitRadius * bmVanillaCosApprox(d.orbitAngle - theta);
      cv += v.orbitRadius * bmVanillaSinApprox(d.orbitAngle - theta);
    }
    const float uv[4][2] = {{cu - a, cv - c}, {cu - c, cv + a}, {cu + c, cv - a}, {cu + a, cv + c}};
    uint32_t word;
    if (alphaRing) {
      // The fade is 16.16 fixed point with 65536 as full: an alpha of 100 at 32768 gives 50,
      // before intensity.
      int alpha = int(float((uint32_t(v.colour[3]) * uint32_t(fade)) >> 16) * intensity);
      if (v.alphaGrowth > 0.0f && v.colourGrowth > 0.0f) {
        if (d.scale < 1.0f) {
          alpha = 0;
        } else {
          // When both rings grow, a mask disc is strongest when it is emitted and gone by the time
          // its scale falls to 1. With factor 0.2 and scale 3, r is 0.5 and w 0.75, so an alpha of
          // 100 becomes 75. A factor of 1 has no span, and r stays 0 to avoid dividing by it.
          const float span = 1.0f / t - 1.0f;
          const float r = span != 0.0f ? 1.0f - (d.scale - 1.0f) / span : 0.0f;
          const float w = 1.0f - r * r;
          alpha = int(float((uint32_t(int(w * float(v.colour[3]))) * uint32_t(fade)) >> 16) * intensity);
        }
      }
      word = 0x7F7F7F00u | uint8_t(alpha);
    } else {
      const uint32_t own = d.colour ? *d.colour : firstColour;
      int alpha;
      bool unchanged;
      // With a mask the fade is already in the stored alpha, and applying it here too would count
      // it twice; the colour discs then carry the intensity alone.
      if (alphaDiscs) {
        alpha = int(127.0f * intensity);
        unchanged = alpha == 127;
      } else {
        alpha = fade >= 65536 ? 127 : fade > 0 ? (fade >> 9) - 1 : 0;
        alpha = int(float(alpha) * intensity);
        unchanged = fade >= 65536 && alpha == 127;
      }
      word = unchanged ? own : (own & 0xFFFFFF00u) | uint8_t(alpha);
    }
    static const int kWedgeCorners[3] = {0, 1, 3};
    const int n = wedge ? 3 : 4;
    for (int j = 0; j < n; ++j) {
      const int corner = wedge ? kWedgeCorners[j] : j;
      _TBPrimVertex& p = out[written++];
      p = _TBPrimVertex{};
      p.x = corners[corner][0], p.y = corners[corner][1], p.z = corners[corner][2];
      p.u = uv[corner][0], p.v = uv[corner][1];
      setColour(p, word);
      // A wedge is opaque at its top corner and runs out to nothing at the other two.
      if (wedge && corner != 1) p.a = 0;
    }
  }
  return written;
}

void CGlowEffect::Render_Foreground(TFRoomViewInfo*) {
  const TECGlowEffectParameters& v = Values();
  const float* at = currentTransform ? currentTransform->position : drawnPosition;
  if (v.smoothing == 1.0f) {
    std::memcpy(drawnPosition, at, 3 * sizeof(float));
  } else {
    float away[3], length2 = 0.0f;
    for (int c = 0; c < 3; ++c) {
      drawnPosition[c] += (at[c] - drawnPosition[c]) * v.smoothing;
      away[c] = drawnPosition[c] - at[c];
      length2 += away[c] * away[c];
    }
    // The smoothed position moves a share of the gap per drawn frame and may trail by half the
    // radius parameter at most. With smoothing 0.25 a gap of 40 shrinks to 30; a radius of 40 then
    // pulls it in to 20.
    const float most = 0.5f * v.radius;
    if (length2 > most * most) {
      const float k = most / quickRoot(length2);
      for (int c = 0; c < 3; ++c) drawnPosition[c] = at[c] + away[c] * k;
    }
  }
  const float over = onScreenSize - v.minSize;
  // Fades in over the first 0.05 above the minimum size, so a distant glow does not pop: with a
  // minimum of 0.1, a size of 0.125 gives about half.
  fade = over > 0.05f ? 65536 : int(65536.0f * over / 0.05f);
  if (!v.oneShot) {
    if (fadingIn && v.fadeIn != 0.0f) {
      fade = int(float(fade) * fadeTimer / v.fadeIn);
    } else if (effectFlags & FEFFECT_SWITCHINGOFF) {
      // Leaves before the division; a glow without a fade-out is not drawn once it is switching
      // off.
      if (v.fadeOut == 0.0f) return;
      fade = int(float(fade) * fadeTimer / v.fadeOut);
    }
  }
  // The fade timer and the size margin can both go below 0, and PlotDiscs converts the fade to
  // unsigned.
  fade = std::max(fade, 0);
  float centre[3];
  std::memcpy(centre, drawnPosition, sizeof centre);
  drawnRadius = radius;
  if (v.push != 0.0f) {
    float ray[3], length2 = 0.0f;
    for (int c = 0; c < 3; ++c) {
      ray[c] = drawnPosition[c] - bViewInfo.position[c];
      length2 += ray[c] * ray[c];
    }
    const float length = quickRoot(length2);
    if (length > 0.0f) {
      // Moves the centre along the view ray and scales the radius by the same ratio, so the
      // apparent size holds while the depth changes. A push of 20 at distance 100 gives a radius
      // 1.2 times as large; a negative push brings the glow nearer.
      const float k = v.push / length;
      for (int c = 0; c < 3; ++c) centre[c] += ray[c] * k;
      drawnRadius = radius * (1.0f + k);
    }
  }
  const float h = drawnRadius * (1.0f + 2.0f * v.orbitRadius);
  const float* right = bViewInfo.cameraOrientation[0];
  const float* up = bViewInfo.cameraOrientation[1];
  float corners[4][4];
  for (int c = 0; c < 3; ++c) {
    corners[0][c] = centre[c] - right[c] * h;
    corners[1][c] = centre[c] + up[c] * h;
    corners[2][c] = centre[c] - up[c] * h;
    corners[3][c] = centre[c] + right[c] * h;
  }
  for (auto& corner : corners) corner[3] = 1.0f;

  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetIdentityObjectMatrix();
  bdSetRenderStateBlock(&ms_xRenderStateBlock);
  bdSetTexture(0, fEffectTexture(v.texture));
  const unsigned kind = v.wedge ? BDPRIMTYPE_TRIANGLESTRIP : BDPRIMTYPE_QUADLIST;
  _TBPrimVertex discs[16];
  if (alphaDiscs) {
    // Pixels that fail the alpha test keep whatever alpha was there and would let colour through
    // outside the discs, so the quad is zeroed first. With a reference of 0 no pixel fails, and
    // the clear is left out.
    if (alphaReference != 0) {
      _TBPrimVertex clear[4];
      for (int i = 0; i < 4; ++i) {
        clear[i] = _TBPrimVertex{};
        clear[i].x = corners[i][0], clear[i].y = corners[i][1], clear[i].z = corners[i][2];
        setColour(clear[i], ms_xZeroAlphaColour);
      }
      bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, clear, 4);
    }
    if (alphaDiscs->used > 0) {
      bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_GREATEREQUAL, uint32_t(alphaReference));
      const int n = PlotDiscs(alphaDiscs, corners, discs);
      bdDrawPrimitive(kind, discs, n);
    }
  }
  // Alpha writes go off here so that the colour discs cannot alter the mask they are being blended
  // through.
  bdSetRenderState(BDRENDERSTATE_COLOURWRITE, kColourOnly, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, alphaDiscs ? kAddByStoredAlpha : kAddByOwnAlpha, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_GREATEREQUAL, uint32_t(2 * v.colourThreshold));
  // A ring that could take no disc draws none.
  if (colourDiscs && colourDiscs->used > 0) {
    const int n = PlotDiscs(colourDiscs, corners, discs);
    bdDrawPrimitive(kind, discs, n);
  }
  // These states outlive the call, so the write mask is opened again for whatever is drawn next.
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_COLOURWRITE, kEverything, 0);
}

CFWorldNode* NodeFactory_CGlowEffect() { return gNodeFactory<CGlowEffect>(); }
