/*
 * Keeps a fixed pool of sprites drifting inside a sphere around a centre, which is the node's
 * position or a point held ahead of the camera. PostLoadFixup allocates the particles and a vertex
 * buffer with four vertices for each; Update moves, fades, animates and replaces them;
 * Render_Foreground writes the results into the buffer and draws it in one call. state is 0 before
 * set-up, 1 when particles outside the sphere must be placed at once, and 2 in normal running.
 * Particles are recycled in place through Faded and Rebirth, so the pool never grows.
 */
#include "game/effects/CFxParticleArea.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFResourceClient.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECParticleAreaEffect.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"

// One block serves all areas, so Render_Foreground sets its own blend mode in it before each use.
TBRenderStateBlock CFxParticleArea::ms_xRenderStateBlock_ParticleArea;

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kDegrees = 0.017453292f;

float fraction() { return float(bkRandomDraw()) / 32767.0f; }
float signedFraction() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }

/// A sheet of 0 rows or columns is taken as 1: it would divide by 0.
int sheet(uint8_t n) { return n ? n : 1; }

// n is not masked, so it must fit in DIRTY_MASK or it spills into the neighbouring flags.
uint32_t withCount(uint32_t flags, uint32_t shift, uint32_t n) {
  return (flags & ~(CFxParticleArea::DIRTY_MASK << shift)) | (n << shift);
}
uint32_t countOf(uint32_t flags, uint32_t shift) { return (flags >> shift) & CFxParticleArea::DIRTY_MASK; }

float distanceSquared(const float* a, const float* b) {
  const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}
}  // namespace

CFxParticleArea::CFxParticleArea() : CFWorldNodeEffect(0) {
  // Visibility testing starts off; PostLoadFixup turns it on for areas that do not follow the
  // camera.
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY | FPOLL_VISIBLE);
  effectFlags |= FEFFECT_LINGERING;
}

CFxParticleArea::~CFxParticleArea() {
  bkHeapFree(particles);
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
}

// Reads through currentParameters at each call, while radius, drift, colour and count keep what
// PostLoadFixup copied.
const TECParticleAreaEffectParameters& CFxParticleArea::Values() const {
  return fParticleAreaEffectParameters(currentParameters);
}

// A life of 0 means no ageing: Update then skips the countdown, and the 1 returned keeps lifeLeft
// from being 0, which would stop a particle fading back in. A life of 4 with a variation of 1
// gives 3 to 5.
float CFxParticleArea::BirthLife() {
  const TECParticleAreaEffectParameters& v = Values();
  return v.life != 0.0f ? v.life + v.lifeVariation * signedFraction() : 1.0f;
}

void CFxParticleArea::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  parameters = &fParticleAreaEffectParameters(entityClass);
  const TECParticleAreaEffectParameters& v = *parameters;
  radius = v.radius;
  radiusSquared = radius * radius;
  if (!v.followCamera) {
    SetPollingFlags(FPOLL_TESTVISIBILITY, FPOLL_TESTVISIBILITY);
    for (int c = 0; c < 3; ++c) boundsMin[c] = -radius, boundsMax[c] = radius;
    boundsMin[3] = boundsMax[3] = 1.0f;
    boundingRadius = radius;
  }
  std::memcpy(drift, v.drift, 3 * sizeof(float));
  drift[3] = 1.0f;
  std::memcpy(colour, v.colour, sizeof colour);
  count = v.count;
  // Frees what an earlier fixup made, so running it again does not leak.
  bkHeapFree(particles);
  particles = nullptr;
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
  vertexBuffer = nullptr;
  if (count > 0) {
    particles = static_cast<SParticle*>(
        bkHeapAlloc(unsigned(size_t(count) * sizeof(SParticle)), __FILE__, __LINE__, 0x1001));
    // The two allocations stand or fall together: if either fails, both pointers end up null and
    // count becomes 0, so the particle loops here and in Update do nothing.
    if (particles && !bdVertexBufferCreate(&vertexBuffer, 4 * count, BVERTTYPE_SINGLE, 0, 1)) {
      bkHeapFree(particles);
      particles = nullptr;
      vertexBuffer = nullptr;
    }
    if (!particles) {
      bkPrintf("CFxParticleArea::PostLoadFixup: ERROR - no room for %d particles, the area is empty\n", int(count));
      count = 0;
    }
  }
  // The area starts full; the ramp matters when it is switched off or back on. 100 particles over
  // 2 seconds change by 50 a second, and a time of 0 gives a rate that covers the whole count in
  // one ordinary frame.
  currentCount = targetCount = float(count);
  rampRate = v.rampTime != 0.0f ? float(count) / v.rampTime : 10000.0f * float(count);
  const int rows = sheet(v.rows), columns = sheet(v.columns);
  for (int i = 0; i < count; ++i) {
    SParticle& q = particles[i];
    q = SParticle{};
    q.position[3] = 1.0f;
    for (int c = 0; c < 3; ++c) q.velocity[c] = v.randomVelocity * signedFraction();
    q.velocity[3] = 1.0f;
    q.halfSize = v.halfSize + v.halfSizeVariation * signedFraction();
    q.angle = v.randomStartAngle ? kTwoPi * fraction() : 0.0f;
    q.spin = (v.spin + v.spinVariation * signedFraction()) * kDegrees;
    q.alpha = 0.0f;
    q.targetAlpha = 1.0f;
    q.row = bkRandomDraw() % rows;
    q.column = bkRandomDraw() % columns;
    // The sheet cell has to reach the vertices in the first draws. Alpha needs no mark, since
    // InitVerts writes the same 0 the particle starts with.
    q.flags = withCount(ALIVE, FRAME_DIRTY_SHIFT, 2);
    if (v.frameRate != 0.0f) {
      // A rate of 10 becomes a period of 0.1 seconds; one that varies to exactly 0 is not divided.
      // The random first timer keeps the particles from changing frame together.
      float period = v.frameRate + v.frameRateVariation * signedFraction();
      if (period != 0.0f) period = 1.0f / period;
      q.framePeriod = period;
      q.frameTimer = period * fraction();
    }
    q.lifeLeft = BirthLife();
  }
  state = 1;
  if (vertexBuffer) InitVerts();
  bdInitRenderStateBlock(&ms_xRenderStateBlock_ParticleArea);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock_ParticleArea, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock_ParticleArea, BDRENDERSTATE_DEPTHWRITE, 0, 0);
}

void CFxParticleArea::InitVerts() {
  const TECParticleAreaEffectParameters& v = Values();
  auto* out = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (!out) return;
  TFColourHSV base{};
  if (v.hsvVariation) {
    // Colours here run to 127, so they are doubled for the HSV conversion and halved again below:
    // 100 becomes 200 and comes back as 100. This changes the member itself, so InitVerts must
    // follow a fresh copy from the block, as it does in PostLoadFixup.
    for (int c = 0; c < 3; ++c) colour[c] = uint8_t(colour[c] * 2);
    TFColour rgb{colour[0], colour[1], colour[2], colour[3]};
    fuRGBtoHSV(base, rgb);
  }
  for (int i = 0; i < count; ++i) {
    uint8_t rgb[3];
    if (v.hsvVariation) {
      TFColourHSV hsv = base;
      // The ranges are in 255ths. Hue is a circle and wraps, 1.05 becoming 0.05, while saturation
      // and value stop at 0 and 1.
      hsv.h += v.hsvRanges[0] * signedFraction() / 255.0f;
      if (hsv.h < 0.0f) hsv.h += 1.0f;
      else if (hsv.h > 1.0f) hsv.h -= 1.0f;
      hsv.s = std::clamp(hsv.s + v.hsvRanges[1] * signedFraction() / 255.0f, 0.0f, 1.0f);
      hsv.v = std::clamp(hsv.v + v.hsvRanges[2] * signedFraction() / 255.0f, 0.0f, 1.0f);
      TFColour c{};
      fuHSVtoRGB(c, hsv);
      rgb[0] = uint8_t(c.r / 2), rgb[1] = uint8_t(c.g / 2), rgb[2] = uint8_t(c.b / 2);
    } else {
      for (int c = 0; c < 3; ++c) {
        const int range = v.channelVariation[c];
        int value = colour[c];
        // A range of 10 adds -10 to 9. A range of 0 is skipped because it would be the divisor.
        if (range != 0) value += bkRandomDraw() % (2 * range) - range;
        rgb[c] = uint8_t(std::clamp(value, 0, 127));
      }
    }
    for (int k = 0; k < 4; ++k) {
      _TBPrimVertex& vertex = out[4 * i + k];
      vertex = _TBPrimVertex{};
      vertex.r = rgb[0], vertex.g = rgb[1], vertex.b = rgb[2], vertex.a = 0;
    }
  }
  bdVertexBufferUnlock(vertexBuffer);
}

void CFxParticleArea::Rebirth(SParticle& q, const float* centre) {
  // The place is drawn from a cube, so it can fall in a corner outside the sphere; Update then
  // fades the particle out and places it again.
  for (int c = 0; c < 3; ++c) q.position[c] = centre[c] + radius * (2.0f * fraction() - 1.0f);
  q.position[3] = 1.0f;
  q.alpha = 0.0f;
  q.targetAlpha = 1.0f;
  q.flags = withCount(q.flags, ALPHA_DIRTY_SHIFT, 2);
  q.lifeLeft = BirthLife();
}

// Called once alpha is 0. A live particle starts again; one taken out by the ramp stays invisible.
// The ramp removes the highest index first, so particle 0 is the last to go and its end finishes
// the effect.
void CFxParticleArea::Faded(int index, const float* centre) {
  SParticle& q = particles[index];
  if (q.flags & ALIVE)
    Rebirth(q, centre);
  else if (index == 0)
    effectFlags |= FEFFECT_FINISHED;
}

void CFxParticleArea::Update() {
  if (state == 0 || !g_globalData.m_pxCurrentWorld || !fCurrentCamera || !fCurrentCamera->transform) return;
  const TECParticleAreaEffectParameters& v = Values();
  const float dt = CFSystem::deltaTSeconds;
  targetCount = (effectFlags & FEFFECT_SWITCHINGOFF) ? 0.0f : float(count);

  CFTransform* local = nextTransform ? nextTransform : currentTransform;
  const float* eye = fCurrentCamera->transform->position;
  float d[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float centre[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (v.followCamera) {
    bmVanillaQuatToForwardVector(d, fCurrentCamera->transform->rotation);
    const float reach = v.ahead + radius * PARTICLE_AREA_EFFECT_CAM_OFFSET_FAC;
    if (local)
      for (int c = 0; c < 3; ++c) local->position[c] = eye[c] + d[c] * reach;
  } else if (currentTransform) {
    // d points away from the camera, as the forward vector does in the other branch, which is why
    // towardsCamera is subtracted below. At zero distance d stays 0 and there is no pull.
    for (int c = 0; c < 3; ++c) d[c] = currentTransform->position[c] - eye[c];
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0.0f)
      for (int c = 0; c < 3; ++c) d[c] /= length;
  }
  if (local) std::memcpy(centre, local->position, 3 * sizeof(float));

  // previousCentre[3] is a marker, not a coordinate: below 0 there is no earlier centre to compare
  // with. With a jumpDistance of 10, a move of 11 gives 121 against 100, and state 1 then places
  // stray particles at once instead of fading them.
  if (previousCentre[3] >= 0.0f && distanceSquared(centre, previousCentre) > v.jumpDistance * v.jumpDistance)
    state = 1;
  std::memcpy(previousCentre, centre, 3 * sizeof(float));

  const bool moving = v.randomVelocity != 0.0f || v.towardsCamera != 0.0f || drift[0] != 0.0f ||
                      drift[1] != 0.0f || drift[2] != 0.0f;

  // Particles below the whole part of currentCount are alive: going from 50.4 to 49.4 takes out
  // particle 49. Snapping to a near target keeps the value between 0 and count, so both loops stay
  // inside the array.
  const int before = int(std::floor(currentCount));
  const float step = rampRate * dt;
  if (std::fabs(targetCount - currentCount) < step)
    currentCount = targetCount;
  else
    currentCount += targetCount > currentCount ? step : -step;
  const int after = int(std::floor(currentCount));
  for (int i = after; i < before; ++i) {
    particles[i].flags &= ~ALIVE;
    particles[i].targetAlpha = 0.0f;
    // If particle 0 is already invisible, no fade will bring it to Faded, so the effect is
    // finished here.
    if (i == 0 && particles[0].alpha == 0.0f) effectFlags |= FEFFECT_FINISHED;
  }
  for (int i = before; i < after; ++i) {
    particles[i].flags |= ALIVE;
    particles[i].targetAlpha = 1.0f;
    particles[i].lifeLeft = BirthLife();
  }

  if (state == 2) {
    if (v.life != 0.0f) {
      for (int i = 0; i < count; ++i) {
        SParticle& q = particles[i];
        q.lifeLeft -= dt;
        if (q.lifeLeft > 0.0f) continue;
        // Set again in each Update, because the sphere test below puts an expired particle's
        // target back to 1. This loop must run before the fade step, or such a particle would
        // brighten again.
        q.targetAlpha = 0.0f;
        if (q.alpha == 0.0f) Faded(i, centre);
      }
    }
    const int rows = sheet(v.rows), columns = sheet(v.columns);
    for (int i = 0; i < count; ++i) {
      SParticle& q = particles[i];
      if (moving) {
        for (int c = 0; c < 3; ++c) {
          float velocity = drift[c] + q.velocity[c];
          if (v.towardsCamera != 0.0f) velocity -= d[c] * v.towardsCamera;
          q.position[c] += velocity * dt;
        }
      }
      if (v.frameRate != 0.0f) {
        q.frameTimer -= dt;
        if (q.frameTimer <= 0.0f) {
          q.frameTimer = q.framePeriod;
          q.flags = withCount(q.flags, FRAME_DIRTY_SHIFT, 2);
          // With 4 columns and 2 rows, row 0 column 3 leads to row 1 column 0, or back to row 0
          // column 0 with stayOnRow.
          if (++q.column >= columns) {
            q.column = 0;
            if (!v.stayOnRow) q.row = (q.row + 1) % rows;
          }
        }
      }
      if (q.spin != 0.0f) q.angle = std::fmod(q.angle + q.spin * dt, kTwoPi);
      if (q.alpha != q.targetAlpha) {
        if (q.targetAlpha > q.alpha) {
          q.alpha = std::min(q.alpha + v.fadeSpeed * dt, q.targetAlpha);
        } else {
          // An expired particle fades at the block's speed; one that left the sphere or was taken
          // out by the ramp fades at the fixed speed.
          const float speed = q.lifeLeft <= 0.0f ? v.fadeSpeed : PARTICLE_AREA_EFFECT_FADE_OFF_SPEED;
          q.alpha -= speed * dt;
          if (q.alpha <= q.targetAlpha) {
            q.alpha = q.targetAlpha;
            if (q.targetAlpha == 0.0f) Faded(i, centre);
          }
        }
        q.flags = withCount(q.flags, ALPHA_DIRTY_SHIFT, 2);
      }
      // Tested after the move. A particle outside fades out and is then placed anew; if it is
      // inside again before that, it fades back in.
      if (distanceSquared(q.position, centre) > radiusSquared) {
        q.targetAlpha = 0.0f;
        if (q.alpha == 0.0f) Faded(i, centre);
      } else if ((q.flags & ALIVE) && q.lifeLeft != 0.0f) {
        q.targetAlpha = 1.0f;
      }
    }
  } else if (state == 1) {
    for (int i = 0; i < count; ++i) {
      SParticle& q = particles[i];
      if (!(q.flags & ALIVE) || distanceSquared(q.position, centre) <= radiusSquared) continue;
      Rebirth(q, centre);
      // Placed particles get full alpha at once, so an area that jumps does not fade in from
      // empty. Those already inside keep the alpha they had.
      q.alpha = 1.0f;
    }
  }
  state = 2;
  // From now on there is an earlier centre to compare with.
  previousCentre[3] = 1.0f;
  CFWorldNodeEffect::Update();
}

void CFxParticleArea::Render_Foreground(TFRoomViewInfo*) {
  if (!vertexBuffer || count == 0) return;
  const TECParticleAreaEffectParameters& v = Values();
  bdPushProjectionMode(1);
  bdSetIdentityObjectMatrix();
  bdSetRenderStateBlockState(&ms_xRenderStateBlock_ParticleArea, BDRENDERSTATE_BLENDMODE, uint32_t(v.blendMode), 0);
  bdSetRenderStateBlock(&ms_xRenderStateBlock_ParticleArea);
  auto* out = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (out) {
    const float columns = float(sheet(v.columns)), rows = float(sheet(v.rows));
    for (int i = 0; i < count; ++i) {
      SParticle& q = particles[i];
      _TBPrimVertex* quad = out + 4 * i;
      UtilPlotFlatSprite3D_Reduced(q.position, q.halfSize, q.angle, quad);
      // A count of 2 means the value is written in the next two draws and then left alone in the
      // buffer.
      if (const uint32_t n = countOf(q.flags, ALPHA_DIRTY_SHIFT)) {
        q.flags = withCount(q.flags, ALPHA_DIRTY_SHIFT, n - 1);
        // colour[3] is the alpha of a fully shown particle: 100 at half fade gives 50.
        const uint8_t alpha = uint8_t(float(colour[3]) * q.alpha);
        for (int k = 0; k < 4; ++k) quad[k].a = alpha;
      }
      if (const uint32_t n = countOf(q.flags, FRAME_DIRTY_SHIFT)) {
        q.flags = withCount(q.flags, FRAME_DIRTY_SHIFT, n - 1);
        // Column 1 of 4 spans 0.25 to 0.5. The corner order below must match the one
        // UtilPlotFlatSprite3D_Reduced uses for positions.
        const float left = float(q.column) / columns, right = float(q.column + 1) / columns;
        const float top = float(q.row) / rows, bottom = float(q.row + 1) / rows;
        quad[0].u = right, quad[0].v = bottom;
        quad[1].u = left, quad[1].v = bottom;
        quad[2].u = right, quad[2].v = top;
        quad[3].u = left, quad[3].v = top;
      }
    }
    bdVertexBufferUnlock(vertexBuffer);
    CFResourceClient* client = v.texture.client;
    bdSetTexture(0, client && client->type == FRESCLIENT_TEXTURE ? fEffectTexture(v.texture) : nullptr);
    // Faded particles are drawn too, with alpha 0, which keeps a particle's index and its place in
    // the buffer tied together.
    bdDrawPrimitiveVB(BDPRIMTYPE_QUADLIST, vertexBuffer, 0, 4 * count);
  }
  // Stands outside the lock test, so a failed lock still undoes the push.
  bdPopProjectionMode();
}

CFWorldNode* NodeFactory_CFxParticleArea() { return gNodeFactory<CFxParticleArea>(); }
