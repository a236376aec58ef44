/*
 * Runs a burst of spokes that each grow and shrink along a half sine of their phase, and draws
 * them as one triangle strip facing the camera. The first load pass binds the parameter block and
 * rolls the spokes. The first update then only finishes the setup, and nothing is drawn before it.
 * Later updates move phases, angles, fades and the pulse, and the draw reads that state to build
 * vertices in the world's shared 3D buffer. In collapse mode control also runs the other way: the
 * ray draw notices that every spoke has started and sets the pulse flags that the ray update acts
 * on.
 */
#include "game/effects/CSuperNovaEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/primitive.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECSuperNovaEffect.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegrees = 0.017453292f;
char kLabel[] = "3D Verts";

float u() { return float(bkRandomDraw()) / 32767.0f; }

float wrapAngle(float a) {
  if (a > kPi) a -= kTwoPi * float(int((a + kPi) / kTwoPi));
  else if (a < -kPi) a -= kTwoPi * float(int((a - kPi) / kTwoPi));
  return a;
}

/// A spoke's life in seconds made a rate; a life of 0 or less lasts a 60th of a second.
float rateOf(float life) { return life > 0.0f ? 1.0f / life : 60.0f; }

/// A first guess by halving the exponent, then one Newton step.
float fastSqrt(float x) {
  // Written as a negation so that NaN returns 0 too; zero must not reach the division below.
  if (!(x > 0.0f)) return 0.0f;
  uint32_t bits;
  std::memcpy(&bits, &x, 4);
  // The shift halves the exponent together with its bias of 127, and the addition puts the lost
  // half of the bias back. For x = 2 the guess is 1.5 and the Newton step gives 1.4167, against a
  // true 1.4142.
  bits = (bits >> 1) + (127u << 22);
  float g;
  std::memcpy(&g, &bits, 4);
  return 0.5f * (g + x / g);
}

/// value ^ dt60 from the shared power tables where they hold it, else exactly.
float powPerFrame(float value, float dt60) {
  // Table k stands for frame times around 0.1 * (k + 1): a dt60 of 1.0 gives 9.5, so table 9.
  // Below 0.05 k is negative and the exact power is used.
  const int k = int(std::floor((dt60 - 0.05f) / 0.1f));
  // The range test on value also bounds the index: a value of 1 reads entry 1000, so each table
  // needs 1001 entries.
  if (k >= 0 && k < POW_LOOKUP_TABLES && value >= 0.0f && value <= 1.0f)
    return g_powLookUpTables[k][int(1000.0f * value)];
  return std::pow(value, dt60);
}

// The vertex is reset first because untextured rays never write u and v. Colours are cut to 8
// bits, so callers pass 0 to 255.
void vertex(_TBPrimVertex& v, float x, float y, float z, int r, int g, int b, int a) {
  v = _TBPrimVertex{};
  v.x = x, v.y = y, v.z = z;
  v.r = uint8_t(r), v.g = uint8_t(g), v.b = uint8_t(b), v.a = uint8_t(a);
}
}  // namespace

// One block serves all instances, so each draw must set its own blend mode and depth compare
// before using it; another effect may have left different ones.
TBRenderStateBlock CSuperNovaEffect::ms_xRenderStateBlock_SuperNova;

CSuperNovaEffect::CSuperNovaEffect() : CFWorldNodeEffect(0) {
  bdInitRenderStateBlock(&ms_xRenderStateBlock_SuperNova);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock_SuperNova, BDRENDERSTATE_DEPTHWRITE, 0, 0);
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
}

bool CSuperNovaEffect::Textured() const { return block && block->texture.client; }

// Restores the block's full colours, which also undoes what an end fade has left in them; hence
// the second use when the effect is switched on. With a texture only red, green and blue are
// halved, 200 to 100, and alpha stays.
void CSuperNovaEffect::TakeColours() {
  if (!block) return;
  std::copy(block->colour1, block->colour1 + 4, colour1);
  std::copy(block->colour2, block->colour2 + 4, colour2);
  if (block->texture.nameCrc)
    for (int c = 0; c < 3; ++c) colour1[c] >>= 1, colour2[c] >>= 1;
}

// The cast holds because PostLoadFixup installs this function on its own object only.
void CSuperNovaEffect::EffectCallback(CFWorldNodeEffect* effect, void*, EFEffectCallbackReason reason) {
  if (reason == FEFFECT_SWITCHEDON) static_cast<CSuperNovaEffect*>(effect)->TakeColours();
}

int CSuperNovaEffect::UserFunction4(void* p) {
  // 20 spokes at 0.5 give 10. The fraction is not clamped, and the result is kept modulo 256. Only
  // rays at phase 0 are held back by it; those already growing finish their life.
  activeCount = p ? uint8_t(int(std::floor(float(spokeCount) * *static_cast<const float*>(p))) & 0xFF) : 0;
  return 1;
}

// Needs a block. Everything random about the ray is rolled anew and its phase set to 0; callers
// that want it already grown set the phase afterwards.
void CSuperNovaEffect::InitialiseRaySpoke(int i, SSpoke* s, int staggered) {
  const TECSuperNovaEffectParameters* v = block;
  // The spread is centred on the base angle: 90 degrees gives up to 45 to either side.
  s->angle = baseAngle + v->spread * kDegrees * (u() - 0.5f);
  s->spin = (v->minSpin + (v->maxSpin - v->minSpin) * u()) * kDegrees;
  if (v->randomTilt) {
    // An evenly drawn cosine spreads the directions evenly over a sphere, where an evenly drawn
    // angle would crowd them at the poles. The clamp keeps rounding from giving the root a
    // negative number.
    const float c = 2.0f * u() - 1.0f;
    s->tiltCos = c;
    s->tiltSin = std::sqrt(std::max(0.0f, 1.0f - c * c));
  } else if (v->fixedTilt != 0.0f) {
    // The fixed tilt is itself the cosine, not an angle, and 0 means the flat case below.
    s->tiltCos = v->fixedTilt;
    s->tiltSin = std::sqrt(std::max(0.0f, 1.0f - v->fixedTilt * v->fixedTilt));
  } else {
    s->tiltCos = 0.0f;
    s->tiltSin = 1.0f;
  }
  s->uvPhase = u();
  if (v->spinDirection == SUPERNOVA_SPIN_REVERSED) s->spin = -s->spin;
  else if (v->spinDirection == SUPERNOVA_SPIN_RANDOM && u() > 0.5f) s->spin = -s->spin;
  if (Textured()) s->flip = u() > 0.5f ? 1 : 0;
  s->offset = v->startOffset * u();
  // Length and width share this one draw, so the longest rays are also the widest. With an outer
  // extent of 10, a start offset of 2 and a minimum fraction of 0.5, lengths run from 4 to 8.
  const float u2 = u();
  s->length = (v->outerExtent - v->startOffset) * (v->minLengthFraction * (1.0f - u2) + u2);
  s->width = (v->minRayWidth + (v->maxRayWidth - v->minRayWidth) * u2) * kDegrees;
  s->t = 0.0f;
  s->drift = 0.0f;
  s->rate = rateOf(v->minLife + (v->maxLife - v->minLife) * u());
  // At a stagger of 0.05 spoke 3 waits 0.15 seconds. A ray reborn during play passes 0 and starts
  // without a wait.
  s->delay = staggered ? float(i) * v->stagger : 0.0f;
}

void CSuperNovaEffect::RollGlowSpoke(SSpoke& s) {
  const TECSuperNovaEffectParameters* v = block;
  // The offset reaches at most 0.4 of a segment to either side, so neighbouring rim points cannot
  // change places. With 8 spokes a segment is 0.785 radians and the offset stays within 0.314.
  const float j = spokeCount ? 0.4f * kTwoPi / float(spokeCount) : 0.0f;
  s.angle = -j + 2.0f * j * u();
  s.length = u() * (v->outerExtent - v->startOffset);
  s.t = 0.0f;
  s.rate = rateOf(v->minLife + (v->maxLife - v->minLife) * u());
}

void CSuperNovaEffect::InitialiseGlowSpokes() {
  const TECSuperNovaEffectParameters* v = block;
  baseAngle = kTwoPi * u();
  glowSpin = (v->minSpin + (v->maxSpin - v->minSpin) * u()) * kDegrees;
  if (v->spinDirection == SUPERNOVA_SPIN_REVERSED) glowSpin = -glowSpin;
  else if (v->spinDirection == SUPERNOVA_SPIN_RANDOM && u() > 0.5f) glowSpin = -glowSpin;
  for (int i = 0; i < spokeCount; ++i) {
    RollGlowSpoke(spokes[i]);
    // Starting between mid-life and the end shows the glow already spread out, at different stages
    // around the rim.
    spokes[i].t = 0.5f + 0.5f * u();
  }
  // A centre and a rim vertex per spoke, plus one pair that closes the ring: 8 spokes take 18.
  vertexCount = 2 * (spokeCount + 1);
}

void CSuperNovaEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  effectCallback = EffectCallback;
  effectCallbackData = nullptr;
  block = fSuperNovaEffectParameters(currentParameters);
  if (!block) return;
  // A collapse needs rays that stay at full length and start one after another, so both settings
  // are forced here, in the block itself.
  if (block->collapse) {
    block->hold = 1;
    if (block->stagger == 0.0f) block->stagger = 0.05f;
  }
  scrollSpan = block->scrollSpan;
  scrollSpeed = block->scrollSpeed;
  type = block->type;
  spokeCount = activeCount = block->spokeCount;
  delete[] spokes;
  spokes = spokeCount ? GAME_NEW SSpoke[spokeCount]() : nullptr;
  // Without the array the counts drop to 0, so every loop over the spokes does nothing.
  if (!spokes) spokeCount = activeCount = 0;
  TakeColours();
  // Makes the next update run its one-time setup again.
  flags &= ~INITIALISED;
  baseAngle = 0.0f;
  if (type == SUPERNOVA_RAYS) {
    for (int i = 0; i < spokeCount; ++i) {
      InitialiseRaySpoke(i, &spokes[i], 1);
      spokes[i].t = 0.5f + 0.5f * u();
    }
    // Four corners and two joining vertices per ray. The strip itself needs two fewer, 28 for 5
    // rays, so this is an upper bound for the buffer check.
    vertexCount = 6 * spokeCount;
  } else if (type == SUPERNOVA_GLOW) {
    InitialiseGlowSpokes();
  }
  if (effectFlags & FEFFECT_NOLIFETIME) effectFlags |= FEFFECT_LINGERING;
}

void CSuperNovaEffect::PreShutdown(int pass) {
  CFWorldNodeEffect::PreShutdown(pass);
  if (pass != fLastShutdownPassNumber) return;
  delete[] spokes;
  spokes = nullptr;
}

void CSuperNovaEffect::Reset() {
  CFWorldNodeEffect::Reset();
  widthFactor = 1.0f;
  // Both transforms are set, since the pulse scales the next one when there is one while the draw
  // reads the current one.
  for (CFTransform* t : {currentTransform, nextTransform})
    if (t) std::fill(t->scale, t->scale + 4, 1.0f);
  fade = 1.0f;
  if (block && spokes) {
    if (type == SUPERNOVA_RAYS) {
      // Unlike at load, the phases stay at 0 here, so the burst grows from nothing, each ray after
      // its delay.
      for (int i = 0; i < spokeCount; ++i) InitialiseRaySpoke(i, &spokes[i], 1);
    } else if (type == SUPERNOVA_GLOW) {
      for (int i = 0; i < spokeCount; ++i) RollGlowSpoke(spokes[i]);
    }
  }
  shrinking = pulsing = 0;
}

void CSuperNovaEffect::Update() {
  if (!block) {
    CFWorldNodeEffect::Update();
    return;
  }
  if (!(flags & INITIALISED)) {
    // A fan needs its direction on the screen, which takes a projection through the view. A full
    // circle has no direction and keeps the rays rolled at load.
    if (type == SUPERNOVA_RAYS && block->spread != 360.0f && currentTransform) {
      float p[2][4], screen[2][4], fw[4];
      bmVanillaQuatToForwardVector(fw, currentTransform->rotation);
      for (int c = 0; c < 3; ++c) {
        p[0][c] = currentTransform->position[c];
        // A second point one unit behind the node; the step from it to the node, once projected,
        // is the forward direction on the screen.
        p[1][c] = currentTransform->position[c] - fw[c];
      }
      p[0][3] = p[1][3] = 1.0f;
      bdProjectVertices(&screen[0][0], &p[0][0], 2);
      const float dx = screen[0][0] - screen[1][0], dy = screen[0][1] - screen[1][1];
      // Swapping the arguments measures the angle from the y axis, and taking it from a quarter
      // turn measures it from x: dx 1, dy 0 gives 0, and dx 0, dy 1 gives pi / 2.
      baseAngle = wrapAngle(0.5f * kPi - std::atan2(dx, dy));
      for (int i = 0; i < spokeCount; ++i) {
        // The rays are rolled again because those from load were spread around a base angle of 0.
        InitialiseRaySpoke(i, &spokes[i], 1);
        if (block->stagger == 0.0f) spokes[i].t = 0.5f + 0.5f * u();
      }
      vertexCount = 6 * spokeCount;
    }
    flags |= INITIALISED;
    return;
  }
  if (type == SUPERNOVA_RAYS) UpdateTypeRay();
  else UpdateTypeGlow();
  CFWorldNodeEffect::Update();
}

void CSuperNovaEffect::UpdateTypeRay() {
  const TECSuperNovaEffectParameters* v = block;
  const float dt = CFSystem::deltaTSeconds, dt60 = CFSystem::deltaT60ths;
  if (scrollSpeed != 0.0f) {
    scrollPhase += scrollSpeed * dt;
    if (scrollPhase > 1.0f) scrollPhase -= 1.0f;
    else if (scrollPhase < -1.0f) scrollPhase += 1.0f;
  }
  // With a lifetime of 4 the fade starts at 2 and lasts 2 seconds, so at 3 the factor is 0.5.
  const float fadeStart = lifetime * g_SUPER_NOVA_EFFECT_FADE_TIME;
  if (v->fadeAtEnd && phaseTimer + dt > fadeStart) {
    const float span = lifetime * (1.0f - g_SUPER_NOVA_EFFECT_FADE_TIME);
    const float k = span > 0.0f ? std::clamp(1.0f - (phaseTimer + dt - fadeStart) / span, 0.0f, 1.0f) : 0.0f;
    fade = k;
    for (int c = 0; c < 3; ++c) {
      // Scaled from the block's colours, not the current ones, so the fade does not compound from
      // frame to frame. The halving for a texture must then be repeated.
      colour1[c] = uint8_t(std::floor(float(v->colour1[c]) * k));
      colour2[c] = uint8_t(std::floor(float(v->colour2[c]) * k));
      if (Textured()) colour1[c] >>= 1, colour2[c] >>= 1;
    }
  }
  // Tells whether any ray moved this frame; once none does while switching off, the effect is
  // finished.
  bool advanced = false;
  const bool switchingOff = effectFlags & FEFFECT_SWITCHINGOFF;
  for (int i = 0; i < spokeCount; ++i) {
    SSpoke& s = spokes[i];
    if (s.delay >= dt) {
      s.delay -= dt;
      continue;
    }
    // Only the time left after the delay counts. With a delay of 0.05 and frames of 0.033 the
    // first frame leaves 0.017, and the second moves the ray by 0.016.
    const float step = dt - s.delay;
    s.delay = 0.0f;
    if (s.t >= 1.0f) {
      InitialiseRaySpoke(i, &s, 0);
      continue;
    }
    // A ray at phase 0 starts only below the active count and not while switching off, but one
    // that has started always runs on. That lets the burst die out instead of vanishing.
    if (s.t > 0.0f || (i < activeCount && !switchingOff)) {
      s.t += s.rate * step;
      advanced = true;
    }
    // Phase 0.5 is the peak of the sine, so a held ray stays at full length and is never reborn.
    s.t = std::min(s.t, v->hold ? 0.5f : 1.0f);
    if (s.t >= g_SUPER_NOVA_EFFECT_SPRAY_TIME) s.drift += step;
    // The turn follows the growth, fastest at mid-life and still at both ends.
    if (s.spin != 0.0f) s.angle = wrapAngle(s.angle + bmVanillaSinApprox(kPi * s.t) * s.spin * step);
  }
  if (pulsing) {
    CFTransform* local = nextTransform ? nextTransform : currentTransform;
    // Raising the factor to the frame time in 60ths keeps the pace the same at any frame rate:
    // 1.02 over two 60ths gives 1.0404. Widening goes on through shrinking and growing alike, up
    // to its limit.
    widthFactor = std::min(widthFactor * std::pow(v->widenFactor, dt60), v->maxWidening);
    if (local) {
      if (shrinking) {
        local->scale[0] *= powPerFrame(v->shrinkFactor, dt60);
        if (local->scale[0] <= v->shrinkEndScale) {
          shrinking = 0;
          if (pulseCallback) pulseCallback(pulseData, 1);
        }
      } else if (!(effectFlags & FEFFECT_SWITCHINGOFF)) {
        // Computed directly, since the shared tables only hold bases from 0 to 1 and a growth
        // factor lies above that.
        local->scale[0] *= std::pow(v->growthFactor, dt60);
        // The pulse ends the effect once: its held rays would never finish, and the growth would go on.
        if (local->scale[0] >= v->growthEndScale) {
          SwitchOff();
          effectFlags |= FEFFECT_FINISHED;
          if (pulseCallback) pulseCallback(pulseData, 2);
        }
      }
      // Only the first component is driven; the others copy it so the figure keeps its
      // proportions.
      local->scale[1] = local->scale[2] = local->scale[0];
    }
  }
  if (!advanced && (effectFlags & FEFFECT_SWITCHINGOFF)) effectFlags |= FEFFECT_FINISHED;
}

void CSuperNovaEffect::UpdateTypeGlow() {
  const TECSuperNovaEffectParameters* v = block;
  const float dt = CFSystem::deltaTSeconds;
  baseAngle = wrapAngle(baseAngle + glowSpin * dt);
  for (int i = 0; i < spokeCount; ++i) {
    SSpoke& s = spokes[i];
    // The sine is about 0 at both phase 1 and phase 0, so the new length comes in without a jump
    // in radius.
    if (s.t >= 1.0f) RollGlowSpoke(s);
    else s.t = std::min(s.t + s.rate * dt, 1.0f);
  }
  const float fadeStart = lifetime * g_SUPER_NOVA_EFFECT_FADE_TIME;
  if (v->fadeAtEnd && phaseTimer + dt > fadeStart) {
    const float span = lifetime * (1.0f - g_SUPER_NOVA_EFFECT_FADE_TIME);
    const float k = span > 0.0f ? std::clamp(1.0f - (phaseTimer + dt - fadeStart) / span, 0.0f, 1.0f) : 0.0f;
    fade = k;
    // The glow fades through alpha alone, in 16-bit fixed point: a factor of 0.5 is 32768 and
    // turns an alpha of 100 into 50.
    const int scaled = int(std::floor(65536.0f * k));
    colour1[3] = uint8_t((int(v->colour1[3]) * scaled) >> 16);
    colour2[3] = uint8_t((int(v->colour2[3]) * scaled) >> 16);
  }
}

void CSuperNovaEffect::Render_Foreground(TFRoomViewInfo*) {
  if (!(flags & INITIALISED) || !block || !currentTransform) return;
  bdSetZBias(-0.1f);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock_SuperNova, BDRENDERSTATE_BLENDMODE, uint32_t(block->blendMode), 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock_SuperNova, BDRENDERSTATE_DEPTHCOMPARE,
                             block->depthTest ? BDCOMPARE_LESS : BDCOMPARE_ALWAYS, 0);
  bdSetRenderStateBlock(&ms_xRenderStateBlock_SuperNova);
  float m[4][4];
  const float* eye = bViewInfo.position;
  if (fCurrentCamera && fCurrentCamera->transform) {
    // Taking the camera's rotation as the object's turns the local xy plane, in which the spokes
    // are built, towards the viewer.
    bmVanillaQuatToMatrix(m, fCurrentCamera->transform->rotation);
    eye = fCurrentCamera->transform->position;
  } else {
    std::memcpy(m, bIdentityMatrix, sizeof m);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r][c] = bViewInfo.cameraOrientation[r][c];
  }
  if (pulsing) {
    float s[4][4];
    const float* k = currentTransform->scale;
    bmVanillaMatScale(s, k[0], k[1], k[2]);
    bmGCMatMultiply44(m, m, s);
  }
  float p[3] = {currentTransform->position[0], currentTransform->position[1], currentTransform->position[2]};
  // Moves the centre along the line from the eye: at distance 10 a push of 2 puts it at 12, and a
  // negative one brings it nearer. An eye exactly at the centre gives no direction, so nothing
  // moves.
  if (block->pushBack != 0.0f) {
    const float d[3] = {p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]};
    const float l = fastSqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (l > 0.0f)
      for (int c = 0; c < 3; ++c) p[c] += d[c] * block->pushBack / l;
  }
  // The position is written after rotation and scale, so the pulse resizes the figure about its
  // centre without shifting it.
  m[3][0] = p[0], m[3][1] = p[1], m[3][2] = p[2], m[3][3] = 1.0f;
  bdSetObjectMatrix(m);
  bdSetTexture(0, fEffectTexture(block->texture));
  if (type == SUPERNOVA_RAYS) RenderTypeRay();
  else RenderTypeGlow();
  // Bias, depth compare and object matrix go back to plain values so that later draws do not
  // inherit them.
  bdSetZBias(0.0f);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
  bdSetIdentityObjectMatrix();
}

void CSuperNovaEffect::RenderTypeRay() {
  const TECSuperNovaEffectParameters* v = block;
  CFMode_World* world = g_globalData.m_pxCurrentWorld;
  int available = 0;
  auto* out = world ? static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 0)) : nullptr;
  if (!out) return;
  // A locked buffer has to be released even when nothing fits, hence the draw of 0 vertices.
  if (available < vertexCount || vertexCount <= 0) {
    world->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_TRIANGLESTRIP, kLabel);
    return;
  }
  const bool textured = Textured();
  int mid[3];
  for (int c = 0; c < 3; ++c) mid[c] = (int(colour1[c]) + int(colour2[c])) >> 1;
  int drawn = 0, empty = 0;
  for (int i = 0; i < spokeCount; ++i) {
    const SSpoke& s = spokes[i];
    if (!(s.t > 0.0f)) continue;
    // Growth factor for length, width and alpha alike: 0.71 at phase 0.25, 1 at 0.5, 0.71 again at
    // 0.75.
    const float g = bmVanillaSinApprox(kPi * s.t);
    const float w = fade * g * s.width;
    const float l = g * s.length;
    float r0 = v->innerRadius != 0.0f ? v->innerRadius : g * s.offset;
    if (v->sprayDrift != 0.0f && s.t >= g_SUPER_NOVA_EFFECT_SPRAY_TIME) r0 += s.drift * v->sprayDrift;
    // The tilt splits the ray into a radius in the facing plane and a depth along its normal. A
    // tilt cosine of 0 leaves Z at 0 and the ray flat.
    const float R0 = r0 * s.tiltSin, R1 = R0 + l * s.tiltSin, Z = s.tiltCos * (l + r0);
    const int a1 = int(std::floor(float(colour1[3]) * g)), a2 = int(std::floor(float(colour2[3]) * g));
    // A rim radius of 0 shows nothing and would divide by zero in the constant-width case. It is
    // still counted, so that the collapse test knows the ray has started.
    if (R1 == 0.0f) {
      ++empty;
      continue;
    }
    _TBPrimVertex quad[4];
    if (v->constantWidth) {
      // Dividing by the rim radius turns the angle into a steady width: at twice the radius the
      // half-angle is half as large.
      const float h = 0.5f * w * widthFactor * s.length / R1;
      const float t1 = s.angle - h, t2 = s.angle + h;
      const float cx = 0.5f * (bmVanillaCosApprox(t1) + bmVanillaCosApprox(t2)), cy = 0.5f * (bmVanillaSinApprox(t1) + bmVanillaSinApprox(t2));
      const float Rm = 0.5f * (R0 + R1);
      // A kite: inner tip, two side points halfway out, outer tip. The tips use the mean of both
      // edge directions, which centres them between the sides.
      vertex(quad[0], R0 * cx, R0 * cy, 0.0f, colour1[0], colour1[1], colour1[2], a1);
      vertex(quad[1], Rm * bmVanillaCosApprox(t1), Rm * bmVanillaSinApprox(t1), 0.5f * Z, mid[0], mid[1], mid[2], (a1 + a2) >> 1);
      vertex(quad[2], Rm * bmVanillaCosApprox(t2), Rm * bmVanillaSinApprox(t2), 0.5f * Z, mid[0], mid[1], mid[2], (a1 + a2) >> 1);
      vertex(quad[3], R1 * cx, R1 * cy, Z, colour2[0], colour2[1], colour2[2], a2);
    } else {
      const float h = 0.5f * w * widthFactor;
      const float t1 = s.angle - h, t2 = s.angle + h;
      // A wedge keeps the same two angles at both radii, so it widens outwards. The outer edge
      // comes first, and the texture coordinates below follow this order.
      vertex(quad[0], R1 * bmVanillaCosApprox(t1), R1 * bmVanillaSinApprox(t1), Z, colour2[0], colour2[1], colour2[2], a2);
      vertex(quad[1], R1 * bmVanillaCosApprox(t2), R1 * bmVanillaSinApprox(t2), Z, colour2[0], colour2[1], colour2[2], a2);
      vertex(quad[2], R0 * bmVanillaCosApprox(t1), R0 * bmVanillaSinApprox(t1), 0.0f, colour1[0], colour1[1], colour1[2], a1);
      vertex(quad[3], R0 * bmVanillaCosApprox(t2), R0 * bmVanillaSinApprox(t2), 0.0f, colour1[0], colour1[1], colour1[2], a1);
    }
    if (textured) {
      // The random phase of each spoke keeps the rays from scrolling in step.
      const float V = s.uvPhase + scrollPhase, span = scrollSpan;
      float uv[4][2];
      if (v->constantWidth) {
        if (scrollSpeed != 0.0f) {
          const float t[4][2] = {{0.5f, V + span}, {0.0f, V + 0.5f * span}, {1.0f, V + 0.5f * span}, {0.5f, V}};
          std::memcpy(uv, t, sizeof uv);
        } else if (s.flip) {
          const float t[4][2] = {{0.5f, 1.0f}, {0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.0f}};
          std::memcpy(uv, t, sizeof uv);
        } else {
          const float t[4][2] = {{0.5f, 1.0f}, {1.0f, 0.5f}, {0.0f, 0.5f}, {0.5f, 0.0f}};
          std::memcpy(uv, t, sizeof uv);
        }
      } else if (scrollSpeed != 0.0f) {
        const float t[4][2] = {{0.0f, V}, {1.0f, V}, {0.0f, V + span}, {1.0f, V + span}};
        std::memcpy(uv, t, sizeof uv);
      } else if (s.flip) {
        const float t[4][2] = {{1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        std::memcpy(uv, t, sizeof uv);
      } else {
        const float t[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
        std::memcpy(uv, t, sizeof uv);
      }
      for (int k = 0; k < 4; ++k) quad[k].u = uv[k][0], quad[k].v = uv[k][1];
    }
    // From the second spoke on, two unseen places join the strips: the previous spoke's last vertex, then
    // this one's first.
    _TBPrimVertex* at = out + (drawn > 0 ? 6 * drawn - 2 : 0);
    if (drawn > 0) {
      // For the second ray this fills places 4 and 5 and its corners go to 6 to 9, ten vertices in
      // all. Repeating a vertex on each side gives the joining triangles no area.
      at[0] = at[-1];
      at[1] = quad[0];
      at[0].a = at[1].a = 0;
      at += 2;
    }
    std::copy(quad, quad + 4, at);
    ++drawn;
  }
  const int count = drawn > 0 ? 6 * drawn - 2 : 0;
  world->UnlockAndDraw3DVertexBuffer(count > 2 ? count : 0, BDPRIMTYPE_TRIANGLESTRIP, kLabel);
  // True once no ray is left at phase 0. The pulsing flag stays set until a reset, so the pulse
  // starts only once.
  if (block->collapse && drawn + empty >= spokeCount && !pulsing) {
    shrinking = pulsing = 1;
    for (CFTransform* t : {currentTransform, nextTransform})
      if (t) std::fill(t->scale, t->scale + 4, 1.0f);
    if (pulseCallback) pulseCallback(pulseData, 0);
  }
}

void CSuperNovaEffect::RenderTypeGlow() {
  CFMode_World* world = g_globalData.m_pxCurrentWorld;
  int available = 0;
  auto* out = world ? static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 0)) : nullptr;
  if (!out) return;
  vertexCount = 2 * (spokeCount + 1);
  // With no spokes there is no first pair to copy for the closing one.
  if (spokeCount == 0 || available < vertexCount) {
    world->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_TRIANGLESTRIP, kLabel);
    return;
  }
  float a = baseAngle;
  const float r0 = block->startOffset;
  for (int i = 0; i < spokeCount; ++i) {
    const SSpoke& s = spokes[i];
    const float g = bmVanillaSinApprox(kPi * s.t);
    const float theta = a + s.angle;
    const float R = r0 + g * s.length;
    // Centre and rim alternate, so every second triangle repeats the centre and has no area; the
    // others form the fan.
    _TBPrimVertex* q = out + 2 * i;
    vertex(q[0], 0.0f, 0.0f, 0.0f, colour1[0], colour1[1], colour1[2], colour1[3]);
    q[0].u = q[0].v = 0.5f;
    vertex(q[1], R * bmVanillaCosApprox(theta), R * bmVanillaSinApprox(theta), 0.0f, colour2[0], colour2[1], colour2[2], colour2[3]);
    // The rim is mapped to a circle of radius 0.5 around the middle of the texture whatever its
    // real radius, so the picture stretches as the rim breathes.
    q[1].u = 0.5f + 0.5f * bmVanillaCosApprox(theta);
    q[1].v = 0.5f + 0.5f * bmVanillaSinApprox(theta);
    a += kTwoPi / float(spokeCount);
  }
  // Repeating the first pair draws the last segment back to the start. Copying it, rather than
  // computing it a full turn later, makes the edges meet exactly.
  out[2 * spokeCount] = out[0];
  out[2 * spokeCount + 1] = out[1];
  world->UnlockAndDraw3DVertexBuffer(vertexCount, BDPRIMTYPE_TRIANGLESTRIP, kLabel);
}

CFWorldNode* NodeFactory_CSuperNovaEffect() { return gNodeFactory<CSuperNovaEffect>(); }
