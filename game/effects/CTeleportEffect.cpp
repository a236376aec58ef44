/*
 * Steps a node through timed stages and builds up to three textured quads for the current one.
 * PostLoadFixup checks the block, turns its atlas rectangles into texture coordinates and looks
 * for ground below; the later calls rely on those results. Update moves stage and clock forward by
 * the times from StageTime, and Render_Foreground draws what PlotQuads makes of the pair. The
 * fraction of the stage that has passed drives size and alpha.
 */
#include "game/effects/CTeleportEffect.h"

#include <algorithm>
#include <cmath>

#include "display/primitive.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/FxQuads.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECTeleportTwisterSkyFireClasses.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"

namespace {
constexpr float kChargeTimes[3] = {0.2f, 1.5f, 0.2f};
constexpr float kFixedOne = 65536.0f;
constexpr float kNearMargin = 10.0f;

// Gives u and v of one corner, then of the opposite one. The width is its own argument so that
// half a rectangle can be cut: {64, 0, 32, 128} with width 32 in a 256 by 256 atlas gives 0.25, 0,
// 0.375, 0.5.
void rectUV(float* out, const uint8_t* rect, float w, float h, float width) {
  out[0] = float(rect[0]) / w;
  out[1] = float(rect[1]) / h;
  out[2] = (float(rect[0]) + width) / w;
  out[3] = (float(rect[1]) + float(rect[3])) / h;
}

// Clamped before the cast, because converting a float outside the range of uint8_t is undefined:
// 200 scaled by 2 gives 255.
uint8_t scaled(uint8_t alpha, float f) { return uint8_t(std::clamp(float(alpha) * f, 0.0f, 255.0f)); }

/// A quad of half sizes a (across) and b (along) on axes r and u about p, corners in strip order.
void axialQuad(_TBPrimVertex* q, const float* p, const float* r, const float* u, float a, float b) {
  const float signs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (int i = 0; i < 4; ++i) {
    q[i].x = p[0] + signs[i][0] * a * r[0] + signs[i][1] * b * u[0];
    q[i].y = p[1] + signs[i][0] * a * r[1] + signs[i][1] * b * u[1];
    q[i].z = p[2] + signs[i][0] * a * r[2] + signs[i][1] * b * u[2];
    q[i].nx = q[i].ny = 0.0f, q[i].nz = 1.0f;
    q[i].u = signs[i][0] > 0 ? 1.0f : 0.0f;
    q[i].v = signs[i][1] > 0 ? 1.0f : 0.0f;
  }
}

void colourQuad(_TBPrimVertex* q, const uint8_t* c, uint8_t alpha) {
  for (int i = 0; i < 4; ++i) q[i].r = c[0], q[i].g = c[1], q[i].b = c[2], q[i].a = alpha;
}
}  // namespace

CTeleportEffect::CTeleportEffect() {
  SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND);
  effectFlags |= FEFFECT_LINGERING;
}

TECTeleportEffectParameters* CTeleportEffect::Values() const {
  return gFxParameters<TECTeleportEffectParameters>(currentParameters, FENTCLASS_TELEPORTEFFECT);
}

float CTeleportEffect::StageTime(const TECTeleportEffectParameters& v, int s) {
  switch (s) {
    case TELEPORT_WAITING: return TELEPORT_DELAYED_START;
    case TELEPORT_CHARGE_GROW:
    case TELEPORT_CHARGE_FLICKER:
    case TELEPORT_CHARGE_SHRINK: return kChargeTimes[s - TELEPORT_CHARGE_GROW];
    case TELEPORT_BEAM: return v.holdTime;
    case TELEPORT_WINDDOWN: return TELEPORT_WINDDOWN_TIME;
    case TELEPORT_PAUSE: return TELEPORT_PAUSE_TIME;
    default: return 0.0f;
  }
}

int CTeleportEffect::FirstStage() const {
  const TECTeleportEffectParameters* v = Values();
  return v && v->cycle ? TELEPORT_CHARGE_GROW : TELEPORT_BEAM;
}

void CTeleportEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  TECTeleportEffectParameters* v = Values();
  if (!v) return;
  // The atlas sides become divisors in rectUV. A hold time above 0 also means that each turn of
  // the loop in Update uses up some time.
  if (!(v->size > 0.0f) || !(v->holdTime > 0.0f) || v->atlasSize[0] == 0 || v->atlasSize[1] == 0) {
    refused = 1;
    gFxRefuse(this, "CTeleportEffect", "a size, hold time or atlas side of 0 or less");
    return;
  }
  // This writes into the parameter block itself, and must come before burstUV and the burst's
  // aspect are worked out from the width.
  if (v->burstRect[2] == 0) v->burstRect[2] = v->burstRect[3];
  const float w = v->atlasSize[0], h = v->atlasSize[1];
  rectUV(beamUV, v->beamRect, w, h, v->beamRect[2]);
  const uint8_t glow[4] = {v->glowSquare[0], v->glowSquare[1], v->glowSquare[2], v->glowSquare[2]};
  rectUV(glowUV, glow, w, h, glow[2]);
  rectUV(burstUV, v->burstRect, w, h, v->halfBurst ? 0.5f * v->burstRect[2] : v->burstRect[2]);
  // The cube's corners lie 0.6 times the square root of 3, about 1.04 sizes, from the centre, so
  // the radius of 1.1 sizes holds them.
  const float b = 0.6f * v->size;
  for (int c = 0; c < 3; ++c) boundsMin[c] = -b, boundsMax[c] = b;
  boundsMin[3] = boundsMax[3] = 1.0f;
  boundingRadius = 1.1f * v->size;
  // Looked up once, from the position at load. Reset and Update don't repeat it, so the glow stays
  // at this point even if the node moves.
  if (currentTransform) groundFound = gFxGroundBelow(this, currentTransform->position, ground) ? 1 : 0;
  stage = v->delayedStart ? TELEPORT_WAITING : FirstStage();
}

void CTeleportEffect::Reset() {
  CFWorldNodeEffect::Reset();
  const TECTeleportEffectParameters* v = Values();
  stage = v && v->delayedStart ? TELEPORT_WAITING : FirstStage();
  clock = 0.0f;
}

void CTeleportEffect::Update() {
  const TECTeleportEffectParameters* v = Values();
  if (refused) effectFlags |= FEFFECT_FINISHED;
  if (v && !refused && !(effectFlags & FEFFECT_FINISHED)) {
    clock += CFSystem::deltaTSeconds;
    // Taking off the stage's time keeps the remainder, and one long frame can cross several
    // stages. At 0.15 s into the first charge stage, a frame of 0.1 s leads to the second with
    // 0.05 s on the clock.
    while (stage != TELEPORT_DONE && clock >= StageTime(*v, stage)) {
      clock -= StageTime(*v, stage);
      // Without the cycle the first stage shown is also the last. With it, switching off is acted
      // on only when the pause ends, so the round under way is played out.
      if (stage == TELEPORT_WAITING)
        stage = FirstStage();
      else if (!v->cycle)
        stage = TELEPORT_DONE;
      else if (stage == TELEPORT_PAUSE)
        stage = (effectFlags & FEFFECT_SWITCHINGOFF) ? TELEPORT_DONE : TELEPORT_CHARGE_GROW;
      else
        ++stage;
    }
    if (stage == TELEPORT_DONE) effectFlags |= FEFFECT_FINISHED;
  }
  CFWorldNodeEffect::Update();
}

int CTeleportEffect::PlotQuads(_TBPrimVertex* out) {
  const TECTeleportEffectParameters* v = Values();
  if (!v || refused || !currentTransform || stage == TELEPORT_WAITING || stage >= TELEPORT_PAUSE) return 0;
  float p[3] = {currentTransform->position[0], currentTransform->position[1], currentTransform->position[2]};
  // The camera pull: along the camera's line, never nearer than just beyond the near plane, the size kept.
  float scale = 1.0f;
  const float* eye = bViewInfo.position;
  float d[3] = {p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]};
  const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (v->cameraPull != 0.0f && dist > 0.0f) {
    // At a distance of 100 a pull of -40 gives 60 and a scale of 0.6; the size shrinks by the same
    // factor, so the quad looks as large as before. The lower limit keeps the centre beyond the
    // near plane.
    const float moved = std::max(dist + v->cameraPull, bViewInfo.nearClip + kNearMargin);
    scale = moved / dist;
    for (int c = 0; c < 3; ++c) p[c] = eye[c] + d[c] * scale;
  }
  const float t = StageTime(*v, stage) > 0.0f ? clock / StageTime(*v, stage) : 1.0f;
  float beam = 0.0f, beamAlpha = 1.0f, fade = 1.0f;
  bool burst = false;
  switch (stage) {
    case TELEPORT_CHARGE_GROW: beam = TELEPORT_CHARGE_SIZE * t; break;
    // A new draw on each call makes the size jump about between 0.21 and 0.3 of the full beam.
    case TELEPORT_CHARGE_FLICKER: beam = TELEPORT_CHARGE_SIZE * (0.7f + 0.3f * float(bkRandomDraw()) / 32767.0f); break;
    case TELEPORT_CHARGE_SHRINK: beam = TELEPORT_CHARGE_SIZE * (1.0f - t); break;
    case TELEPORT_BEAM:
      if (v->growMode) {
        // Grows to just under half size, jumps to full size at the halfway point, where the burst
        // may join, and then shrinks: t of 0.25, 0.5 and 0.75 give 0.25, 1 and 0.5.
        beam = t < 0.5f ? t : 2.0f * (1.0f - t);
        burst = v->burst && t >= 0.5f;
      } else {
        // Size falls faster than alpha: at t = 0.5 a quarter of the size is left but three
        // quarters of the alpha.
        beam = (1.0f - t) * (1.0f - t);
        beamAlpha = 1.0f - t * t;
        burst = v->burst;
      }
      break;
    case TELEPORT_WINDDOWN:
      fade = 1.0f - t;
      burst = v->burst;
      break;
    default: break;
  }
  const float size = v->size * scale;
  // The quads' axes: the camera's, or across and along the node's forward direction as the camera sees it.
  const float* right = bViewInfo.cameraOrientation[0];
  const float* up = bViewInfo.cameraOrientation[1];
  float axisR[3] = {right[0], right[1], right[2]}, axisU[3] = {up[0], up[1], up[2]};
  if (v->axial) {
    float f[4];
    bmVanillaQuatToForwardVector(f, currentTransform->rotation);
    const float* view = bViewInfo.cameraOrientation[2];
    const float k = f[0] * view[0] + f[1] * view[1] + f[2] * view[2];
    float along[3] = {f[0] - k * view[0], f[1] - k * view[1], f[2] - k * view[2]};
    const float l = std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
    // Looking straight along the node's forward direction leaves almost nothing to normalise, so
    // the camera's axes stay in use.
    if (l > 1e-4f) {
      for (int c = 0; c < 3; ++c) axisU[c] = along[c] / l;
      bmVanillaVectorCross(axisR, axisU, view);
    }
  }
  int n = 0;
  if (v->beam && beam > 0.0f && stage != TELEPORT_WINDDOWN) {
    float at[3] = {p[0], p[1], p[2]};
    if (v->useCentreColumn && v->beamRect[2] > 0) {
      const float shift = size * beam * (float(v->centreColumn) - float(v->beamRect[0])) / (0.5f * v->beamRect[2]);
      for (int c = 0; c < 3; ++c) at[c] -= shift * axisR[c];
    }
    axialQuad(out, at, axisR, axisU, size * beam, size * beam);
    gFxMapQuadUV(out, beamUV[0], beamUV[3], beamUV[2], beamUV[1]);
    colourQuad(out, v->colour, scaled(v->colour[3], beamAlpha));
    ++n;
  }
  if (burst) {
    _TBPrimVertex* q = out + 4 * n++;
    const float aspect = v->burstRect[3] > 0 ? float(v->burstRect[2]) / float(v->burstRect[3]) : 1.0f;
    axialQuad(q, p, axisR, axisU, size * aspect * (v->halfBurst ? 0.5f : 1.0f), size);
    if (v->halfBurst) {
      q[0].x = 0.5f * (q[0].x + q[1].x), q[0].y = 0.5f * (q[0].y + q[1].y), q[0].z = 0.5f * (q[0].z + q[1].z);
    }
    gFxMapQuadUV(q, burstUV[0], burstUV[3], burstUV[2], burstUV[1]);
    colourQuad(q, v->colour, scaled(v->colour[3], fade * float(v->burstAlphaScale) / kFixedOne));
  }
  if (stage == TELEPORT_BEAM || stage == TELEPORT_WINDDOWN) {
    _TBPrimVertex* q = out + 4 * n;
    const float glowAlpha = fade * float(v->glowAlphaScale) / kFixedOne;
    if (v->axial) {
      float across[3];
      bmVanillaVectorCross(across, axisU, bViewInfo.cameraOrientation[2]);
      axialQuad(q, p, axisR, across, v->size * scale, v->size * scale);
      ++n;
    } else if (groundFound) {
      const float flatR[3] = {1.0f, 0.0f, 0.0f}, flatU[3] = {0.0f, 0.0f, 1.0f};
      // Uses v->size rather than the pulled size, since this quad lies at the ground point and
      // isn't moved along the camera's line. The added unit of height keeps it off the surface.
      float g[3] = {ground[0] + v->glowShift * 1.1f * v->size, ground[1] + 1.0f, ground[2]};
      axialQuad(q, g, flatR, flatU, 1.1f * v->size, 1.1f * v->size);
      ++n;
    }
    // True only if a branch above added the glow; otherwise nothing was written at q.
    if (q != out + 4 * n) {
      gFxMapQuadUV(q, glowUV[0], glowUV[1], glowUV[2], glowUV[3]);
      colourQuad(q, v->colour, scaled(v->colour[3], glowAlpha));
    }
  }
  return n;
}

void CTeleportEffect::Render_Foreground(TFRoomViewInfo*) {
  const TECTeleportEffectParameters* v = Values();
  if (!v) return;
  // Room for beam, burst and glow at four corners each.
  _TBPrimVertex quads[12];
  const int n = PlotQuads(quads);
  if (n == 0) return;
  gFxBeginQuads(fEffectTexture(v->atlas), 1);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quads, 4 * n);
}

CFWorldNode* NodeFactory_CTeleportEffect() { return gNodeFactory<CTeleportEffect>(); }
