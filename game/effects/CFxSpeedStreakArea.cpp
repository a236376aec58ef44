/*
 * Moves a fixed set of streaks through a sphere and draws them as lines, or as quads when a width
 * is set. PostLoadFixup allocates the streaks and the vertex buffer and writes the colours once;
 * the first Update that has a camera places the streaks. From then on Update eases the intensity,
 * moves the area and its streaks in world space, and Render_Foreground rewrites only the vertex
 * positions. The block's flags decide whether the intensity scales the tail length, the number
 * drawn or the alpha.
 */
#include "game/effects/CFxSpeedStreakArea.h"

#include <cmath>
#include <cstring>

#include "actor/meshdraw.h"
#include "display/fog.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECTintVolumeSpeedStreakClasses.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"

TBRenderStateBlock CFxSpeedStreakArea::ms_xRenderStateBlock_SpeedStreakArea;

namespace {
constexpr int kFullAlpha = 127;

// Maps a draw of 0 to 32767 onto 0 to 1; signedFraction maps the same range onto -1 to 1.
float fraction() { return float(bkRandomDraw()) / 32767.0f; }
float signedFraction() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }

void setColour(_TBPrimVertex& v, const int* c) {
  v.r = uint8_t(c[0]), v.g = uint8_t(c[1]), v.b = uint8_t(c[2]), v.a = uint8_t(c[3]);
}

void setPosition(_TBPrimVertex& v, const float* p, const float* offset, float sign) {
  v.x = p[0] + sign * offset[0];
  v.y = p[1] + sign * offset[1];
  v.z = p[2] + sign * offset[2];
}

// The camera whose transform leads: the blended placement while the camera blends from another.
const CFTransform* effectiveCameraTransform() {
  if (!fCurrentCamera) return nullptr;
  if (fCurrentCamera->blendSource && fCurrentCamera->blendState != FCHANGE_NONE) return &CFCamera::tempTransform;
  return fCurrentCamera->transform;
}
}  // namespace

CFxSpeedStreakArea::CFxSpeedStreakArea() {
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
  TBRenderStateBlock& block = ms_xRenderStateBlock_SpeedStreakArea;
  bdInitRenderStateBlock(&block);
  bdSetRenderStateBlockState(&block, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&block, BDRENDERSTATE_DEPTHWRITE, 0, 0);
}

CFxSpeedStreakArea::~CFxSpeedStreakArea() {
  bkHeapFree(streaks);
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
}

const TECSpeedStreakAreaEffectParameters* CFxSpeedStreakArea::Values() const {
  // Without current parameters the values come from the node's entity class.
  return fSpeedStreakAreaEffectParameters(currentParameters ? currentParameters : entityClass);
}

void CFxSpeedStreakArea::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECSpeedStreakAreaEffectParameters* v = Values();
  if (!v) return;
  streakCount = v->streakCount;
  width = v->width;
  // InitVerts and Render_Foreground make the same choice from the stored width. All three must
  // agree, or the later two would write past the buffer.
  const int perStreak = width != 0.0f ? 4 : 2;
  // With no streaks the buffer is still created, with one vertex.
  const int vertices = streakCount > 0 ? perStreak * streakCount : 1;
  if (!bdVertexBufferCreate(&vertexBuffer, vertices, BVERTTYPE_SINGLE, 0, 0)) vertexBuffer = nullptr;
  radius = v->radius;
  radiusSquared = radius * radius;
  // Placing the streaks is left to Update, because the sphere's centre may depend on the camera.
  firstUpdate = 1;
  if (!v->followCamera) {
    for (int k = 0; k < 3; ++k) boundsMin[k] = -radius, boundsMax[k] = radius;
    boundingRadius = radius;
    // A fixed area has true bounds about its node, so the visibility test that the constructor
    // turned off comes back on. An area carried by the camera stays untested.
    SetPollingFlags(FPOLL_TESTVISIBILITY, FPOLL_TESTVISIBILITY);
  }
  if (streakCount > 0) {
    streaks = static_cast<SStreak*>(bkHeapAlloc(unsigned(sizeof(SStreak)) * unsigned(streakCount), __FILE__,
                                                __LINE__, 0x1001));
    // A failed allocation leaves streaks null; Update and Render_Foreground both test for it.
    if (streaks) {
      for (int i = 0; i < streakCount; ++i) {
        SStreak& s = streaks[i];
        std::memset(&s, 0, sizeof s);
        s.head[3] = s.tail[3] = 1.0f;
      }
    }
  }
  for (int k = 0; k < 3; ++k) drift[k] = v->drift[k];
  InitVerts();
}

void CFxSpeedStreakArea::InitVerts() {
  const TECSpeedStreakAreaEffectParameters* v = Values();
  if (!v || !vertexBuffer) return;
  const int head[4] = {v->headColour[0], v->headColour[1], v->headColour[2], v->headColour[3]};
  int tail[4] = {v->tailColour[0], v->tailColour[1], v->tailColour[2], v->tailColour[3]};
  if (v->blendMode == 1) {
    // For blend mode 1 the tail's alpha is worked into its colour and then set to full: (200, 100,
    // 50) at alpha 63 becomes (99, 49, 24) at 127.
    for (int k = 0; k < 3; ++k) tail[k] = tail[k] * tail[3] / kFullAlpha;
    tail[3] = kFullAlpha;
  }
  auto* out = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (!out) return;
  const int perStreak = width != 0.0f ? 4 : 2;
  // Even vertices are heads and odd ones tails, for lines and quads alike. Render_Foreground
  // writes its positions in this same order.
  for (int i = 0; i < streakCount; ++i)
    for (int j = 0; j < perStreak; ++j) setColour(out[i * perStreak + j], j % 2 ? tail : head);
  bdVertexBufferUnlock(vertexBuffer);
}

void CFxSpeedStreakArea::Spawn(SStreak& s, const float* centre) {
  const TECSpeedStreakAreaEffectParameters* v = Values();
  float p[3];
  // Draws points in the enclosing cube until one falls inside the sphere, which spreads them
  // evenly through its volume. About half the tries succeed, and a radius of 0 ends at the first.
  do {
    for (float& c : p) c = -radius + 2.0f * radius * fraction();
  } while (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] > radiusSquared);
  for (int k = 0; k < 3; ++k) s.head[k] = centre[k] + p[k];
  s.head[3] = 1.0f;
  std::memcpy(s.tail, s.head, sizeof s.tail);
  const float speedDraw = signedFraction();
  const float driftDraw = signedFraction();
  // A speed of 100 with a spread of 20 gives 80 to 120.
  s.speed = (v ? v->speed : 0.0f) + (v ? v->speedSpread : 0.0f) * speedDraw;
  s.driftFactor = 1.0f + 0.5f * driftDraw;
}

void CFxSpeedStreakArea::Update() {
  const float dt = CFSystem::deltaTSeconds;
  const float step = intensityRate * dt;
  // Snapping when closer than one step makes the intensity land exactly on its target; otherwise
  // it would swing around it and the test for 0 below could be missed. With a step of 0.02 and a
  // target of 0, 0.03 goes to 0.01 and then to 0.
  if (std::fabs(targetIntensity - intensity) < step)
    intensity = targetIntensity;
  else
    intensity += targetIntensity > intensity ? step : -step;
  if (intensity == 0.0f) effectFlags |= FEFFECT_FINISHED;

  const TECSpeedStreakAreaEffectParameters* v = Values();
  CFTransform* local = nextTransform ? nextTransform : currentTransform;
  // Without a camera there is no way toward it: the streaks keep still until one comes.
  if (v && local && fCurrentCamera && fCurrentCamera->transform) {
    const CFTransform* camera = fCurrentCamera->transform;
    float f[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    if (v->followCamera) {
      bmVanillaQuatToForwardVector(f, camera->rotation);
      // The distance mixes units and radii: 10 units plus 0.5 radii of a 20-unit sphere puts the
      // centre 20 units ahead of the camera.
      const float ahead = v->aheadDistance + radius * v->aheadRadii;
      for (int k = 0; k < 3; ++k) local->position[k] = camera->position[k] + f[k] * ahead;
    } else {
      // For a fixed area f points from the camera to the node, so the minus sign in the velocity
      // sends the streaks toward the camera in both cases.
      const float* at = currentTransform ? currentTransform->position : local->position;
      const float d[4] = {at[0] - camera->position[0], at[1] - camera->position[1], at[2] - camera->position[2],
                          0.0f};
      bmVanillaVectorNorm(f, d);
    }
    const float* centre = local->position;
    if (streaks) {
      if (firstUpdate) {
        firstUpdate = 0;
        for (int i = 0; i < streakCount; ++i) Spawn(streaks[i], centre);
      }
      // Despite its name this is a time in seconds: 0.1 at a speed of 100 draws a tail 10 units
      // long.
      const float length = (v->flags & SPEEDSTREAK_FADELENGTH) ? v->tailTime * intensity : v->tailTime;
      for (int i = 0; i < streakCount; ++i) {
        SStreak& s = streaks[i];
        float velocity[3];
        for (int k = 0; k < 3; ++k) velocity[k] = -s.speed * f[k] + s.driftFactor * drift[k];
        for (int k = 0; k < 3; ++k) s.head[k] += velocity[k] * dt;
        // The streaks are not carried along with the sphere, so one is also born again when the
        // moving sphere leaves it behind.
        if (bmVanillaVectorSquaredDistance(s.head, centre) > radiusSquared) Spawn(s, centre);
        // The tail follows the velocity of this frame, also behind a head just born again.
        for (int k = 0; k < 3; ++k) s.tail[k] = s.head[k] - velocity[k] * length;
      }
    }
  }
  CFWorldNodeEffect::Update();
}

int CFxSpeedStreakArea::UserFunction4(void* data) {
  targetIntensity = data ? *static_cast<const float*>(data) : 0.0f;
  // A target of 0 does not switch the effect off here; Update runs the intensity down first and
  // then marks the effect finished.
  if (targetIntensity != 0.0f) SwitchOn();
  return 1;
}

int CFxSpeedStreakArea::DrawnCount() const {
  const TECSpeedStreakAreaEffectParameters* v = Values();
  int n = streakCount;
  // 100 streaks at an intensity of 0.25 draw the first 25. Update still moves the others, so they
  // are in place when the intensity rises.
  if (v && (v->flags & SPEEDSTREAK_FADECOUNT)) n = int(float(streakCount) * intensity);
  // The target intensity is taken without limits, so the count is held between 0 and the streaks
  // the buffer has room for.
  if (n > streakCount) n = streakCount;
  return n > 0 ? n : 0;
}

void CFxSpeedStreakArea::Render_Foreground(TFRoomViewInfo*) {
  const TECSpeedStreakAreaEffectParameters* v = Values();
  const CFTransform* camera = effectiveCameraTransform();
  if (!v || !vertexBuffer || !streaks || !camera) return;
  const bool quads = width != 0.0f;
  const bool fog = quads && v->fogOn;
  TBRenderStateBlock& block = ms_xRenderStateBlock_SpeedStreakArea;
  bdSetRenderStateBlockState(&block, BDRENDERSTATE_BLENDMODE, unsigned(v->blendMode), 0);
  bdSetRenderStateBlockState(&block, BDRENDERSTATE_FOG, fog ? 1 : 0, 0);
  bdSetRenderStateBlock(&block);
  bdSetProjectionMode(1, 0);
  // Heads and tails are already in world space, so the node's own transform must not be applied
  // again.
  bdSetIdentityObjectMatrix();
  auto* out = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (!out) return;
  const int n = DrawnCount();
  const bool fadeAlpha = (v->flags & SPEEDSTREAK_FADEALPHA) != 0;
  if (quads) {
    if (fog) {
      bdSetFogColour(v->fogColour[0], v->fogColour[1], v->fogColour[2]);
      // The fog ends at the far side of a carried sphere: 10 + 20 * (1 + 0.5) = 40, which is the
      // centre at 20 plus the radius of 20.
      bdSetFogRange(0.0f, v->aheadDistance + radius * (1.0f + v->aheadRadii));
    }
    float f[4];
    bmVanillaQuatToForwardVector(f, camera->rotation);
    for (int i = 0; i < n; ++i) {
      const SStreak& s = streaks[i];
      float d[4] = {s.tail[0] - s.head[0], s.tail[1] - s.head[1], s.tail[2] - s.head[2], 0.0f};
      bmVanillaVectorNorm(d, d);
      float side[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      // The side is at right angles to both the view direction and the streak, which turns the
      // quad's face to the camera.
      bmVanillaVectorCross(side, f, d);
      bmVanillaVectorScaleToLength(side, width * 0.5f);
      _TBPrimVertex* q = out + 4 * i;
      setPosition(q[0], s.head, side, 1.0f);
      setPosition(q[1], s.tail, side, 1.0f);
      setPosition(q[2], s.head, side, -1.0f);
      setPosition(q[3], s.tail, side, -1.0f);
    }
  } else {
    const float none[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < n; ++i) {
      setPosition(out[2 * i], streaks[i].head, none, 1.0f);
      setPosition(out[2 * i + 1], streaks[i].tail, none, 1.0f);
    }
  }
  bdVertexBufferUnlock(vertexBuffer);
  bdSetTexture(0, nullptr);
  if (fadeAlpha) {
    const int alpha = int(float(kFullAlpha) * intensity);
    bSetGlobalAlpha(alpha);
    bGlobalActorAlphaScale = alpha;
  }
  if (n > 0) bdDrawPrimitiveVB(quads ? BDPRIMTYPE_QUADLIST : BDPRIMTYPE_LINELIST, vertexBuffer, 0, (quads ? 4 : 2) * n);
  if (fog) bdSetRenderState(BDRENDERSTATE_FOG, 0, 0);
  if (fadeAlpha) {
    // Both alpha values are global and are put back to full for later draws, as the fog state is
    // above.
    bSetGlobalAlpha(kFullAlpha);
    bGlobalActorAlphaScale = kFullAlpha;
  }
}

CFWorldNode* NodeFactory_CFxSpeedStreakArea() { return gNodeFactory<CFxSpeedStreakArea>(); }
