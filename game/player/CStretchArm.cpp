/*
 * Moves one arm out from the shoulder and back, and draws it as a strip with fading copies of its
 * recent positions behind it. StartArm begins a reach, and each stepOut then bends the current
 * slot of the ring in units of arm length. PreRenderUpdate scales, turns and shifts that slot into
 * world space and places the hand and upper arm; RenderArm draws the ring through BuildStrip. The
 * order matters, because stepOut records the slot's point count that the two later steps read.
 * Reaching the idle phase clears the counts, so no old trail survives.
 */
#include "game/player/CStretchArm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFResourceClient.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/effects/UtilEffects.h"
#include "game/effects/UtilPlotting.h"
#include "game/props/CPickup.h"
#include "game/props/CPropBase.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr unsigned kAttachFlags = 0xC0000000u;
constexpr float kWaveTurns = 16.0f;
constexpr float kLeftWaveScale = 1.3f;
constexpr float kWaveWidth = 0.08f, kWaveHeight = 0.016f;
constexpr float kReachStart = 0.03f, kReachSpan = 0.94f;
constexpr float kPullSpeed = 3.0f;  // arm lengths per second
constexpr float kWiggleWidth = 0.15f, kWiggleHeight = 0.03f;
constexpr const char* kInSound = "s_grapple_in.wav";
// Squared, so vectors shorter than about 1e-6 count as having no direction.
constexpr float kDegenerate = 1e-12f;  // squared lengths at or below this give no direction

// Sets w to 1 so the result passes as a point like the other four-float vectors here;
// lengthSquared leaves w out.
void cross(float* out, const float* a, const float* b) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
  out[3] = 1.0f;
}

float lengthSquared(const float* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

char kLabel[] = "Arm";
// Yellow, or with the progress's arm-colour bonus a dark olive.
constexpr int kStripColour[3] = {127, 127, 0};
constexpr int kBonusStripColour[3] = {60, 68, 42};

/// The rotation looking along dir with up (right × dir), turned by turn about y; false (out untouched) when the
/// two are parallel or dir is none.
bool lookAlong(float* out, const float* orientation, const float* dir, float turn) {
  float right[4], up[4];
  const float x[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  bmVanillaQuatRotateVector2(right, orientation, x);
  cross(up, right, dir);
  if (lengthSquared(up) <= kDegenerate) return false;
  float look[4], spin[4];
  bmVanillaDirectionToQuat(look, dir, up);
  bmVanillaQuatYRotation(spin, turn);
  bmVanillaQuatMultiply(out, look, spin);
  return true;
}
}  // namespace

// Points 0 and 1 of each slot are written only here: extend and retract work from point 2 upward,
// so the arm's root relies on this having run. The side, texture and props are left as they are.
void CStretchArm::reset() {
  phase = STRETCHARM_IDLE;
  time = extendTime = length = 0.0f;
  frameIndex = pointCount = 0;
  hasTarget = 0;
  pickup = nullptr;
  wiggleSign = 1;
  for (int f = 0; f < STRETCHARM_FRAMES; ++f) {
    frameCounts[f] = 0;
    const float fixed[2][4] = {{0.0f, 0.0f, 0.0f, 1.0f}, {Offset(), 0.0f, kReachStart, 1.0f}};
    std::memcpy(shape[f], fixed, sizeof fixed);
  }
}

void CStretchArm::GlobalInit(CFWorldNodeAdvanced* owner, CPropBase* handProp, CPropBase* upperArmProp,
                             CFResource* armTexture, int armSide) {
  // Side values other than 1 fall back to 0, the arm hung on "rshoulder".
  side = armSide == 1 ? 1 : 0;
  texture = armTexture;
  hand = handProp;
  upperArm = upperArmProp;
  reset();
  if (upperArm && owner) {
    // The offset the arm turns each frame; the attachment holds its own reference.
    CFTransform* offset = GAME_NEW CFTransform(FTRANSFORM_HAS_ROTATION);
    upperArm->MakeAttachment(owner, bkStringCRC(side == 0 ? "rshoulder" : "lshoulder", 0), kAttachFlags, offset);
    if (offset) offset->Release(FREF_STRONG);
  }
}

// A target point takes precedence over the pickup's position for aiming. Only a given point sets
// hasTarget, so a reach for a pickup alone goes straight from extending to retracting. The length
// matters only when there is neither; otherwise PreRenderUpdate uses the distance to the target.
void CStretchArm::StartArm(float armLength, const float* targetPoint, CPickup* fetched) {
  pickup = fetched;
  phase = STRETCHARM_EXTENDING;
  extendTime = STRETCHARM_EXTEND_TIME;
  time = 0.0f;
  hasTarget = targetPoint ? 1 : 0;
  length = armLength;
  pointCount = 0;
  frameIndex = 0;
  // Cleared counts keep the last reach's slots from being drawn as trails, and hold the hand back
  // until this reach has filled the ring.
  for (int32_t& c : frameCounts) c = 0;
  const float* at = targetPoint;
  if (!at && fetched && fetched->node && fetched->node->currentTransform) at = fetched->node->currentTransform->position;
  if (at) std::memcpy(target, at, 3 * sizeof(float));
  target[3] = 1.0f;
  if (hand) {
    hand->EnableNode(1);
    hand->ShowNode(1);
    UtilSwitchEffectsRecursive(hand, true);
  }
}

void CStretchArm::extend() {
  const float s = Offset();
  // Starts slowly and speeds up: halfway through the time e is about 0.29, and at the end it is 1.
  // The cap matters when the last frame overshoots extendTime, where the cosine turns negative.
  const float e = std::fmin(1.0f, 1.0f - std::cos(0.5f * kPi * time / extendTime));
  float(*points)[4] = shape[frameIndex];
  for (int i = 2; i < STRETCHARM_POINTS; ++i) {
    float a = kWaveTurns * float(i - 1) * e / float(STRETCHARM_POINTS - 1);
    // The left arm starts half a turn round and winds 1.3 times as fast, so the two arms don't
    // wave in step.
    if (side == 1) a = kPi + kLeftWaveScale * a;
    points[i][0] = s + kWaveWidth * std::sin(a);
    points[i][1] = kWaveHeight * std::sin(0.75f * a * time / extendTime);
    points[i][2] = kReachStart + kReachSpan * float(i) * e / float(STRETCHARM_POINTS);
    points[i][3] = 1.0f;
  }
  pointCount = STRETCHARM_POINTS;
  // Tested after the shape is built, so the fully extended shape is still shown for its frame.
  if (time >= extendTime) endPhase();
}

void CStretchArm::retract() {
  // Nothing drawn yet: nothing to pull back.
  if (pointCount <= 2) {
    endPhase();
    return;
  }
  // Flipping the sign on each call makes the arm shake from side to side frame by frame, while f
  // fades the shake out linearly over STRETCHARM_WIGGLE_TIME.
  wiggleSign = -wiggleSign;
  const float s = Offset();
  const float f = std::fmax(0.0f, 1.0f - time / STRETCHARM_WIGGLE_TIME);
  float(*points)[4] = shape[frameIndex];
  // The current slot still holds its shape from a full turn of the ring ago, so the pull has to
  // continue from the previous slot. Adding STRETCHARM_FRAMES - 1 steps back one without going
  // negative: slot 0 reads the last slot.
  std::memcpy(points, shape[(frameIndex + STRETCHARM_FRAMES - 1) % STRETCHARM_FRAMES], sizeof shape[0]);
  const float n = float(pointCount);
  for (int i = 2; i < pointCount; ++i) {
    // Points further out move faster: with a frame of 1/60 s, one halfway along comes in by 0.025.
    // None passes point 2, which stepOut's averaging draws towards the fixed point 1. With z at
    // 0.03, 0.10 and 0.10, point 2 drops to about 0.077, and the floor for the next frame drops
    // with it.
    points[i][2] = std::fmax(points[i][2] - kPullSpeed * CFSystem::deltaTSeconds / n * float(i), points[2][2]);
    const float w = std::sin(kPi * float(i - 1) / (n - 1.0f));
    points[i][0] = s + kWiggleWidth * float(wiggleSign) * f * w;
    points[i][1] = kWiggleHeight * float(wiggleSign) * f * w;
  }
  if (points[pointCount - 1][2] <= STRETCHARM_RETRACTED) endPhase();
}

// Ends whichever phase is running. Extending leads to holding only for a target point without a
// pickup, and otherwise to retracting; the other phases lead to idle, where the hand and upper arm
// are switched off.
void CStretchArm::endPhase() {
  if (phase == STRETCHARM_EXTENDING) {
    phase = hasTarget && !pickup ? STRETCHARM_HOLDING : STRETCHARM_RETRACTING;
    // Only side 1 plays the sound, so a pair of arms doesn't double it. The elapsed time is
    // checked here because it is zeroed just below.
    if (phase == STRETCHARM_RETRACTING && side == 1 && time > STRETCHARM_SOUND_AFTER) {
      CGameMode_World* w = g_globalData.m_pxCurrentWorld;
      if (w && w->m_pxSFXManager)
        w->m_pxSFXManager->PlayAdvancedSound(bkStringCRC(kInSound, 0), 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
    }
    time = 0.0f;
    return;
  }
  phase = STRETCHARM_IDLE;
  time = 0.0f;
  pointCount = 0;
  for (int32_t& c : frameCounts) c = 0;
  if (hand) UtilSwitchEffectsRecursive(hand, false);
  showHand(false);
  if (upperArm) {
    upperArm->EnableNode(0);
    upperArm->ShowNode(0);
  }
}

void CStretchArm::showHand(bool show) {
  if (!hand) return;
  hand->EnableNode(show ? 1 : 0);
  hand->ShowNode(show ? 1 : 0);
}

// Returns 0 once the arm is idle, including on the call that finishes the retraction. While
// holding, no new shape is built and the slots keep the ones they have.
int CStretchArm::stepOut() {
  if (phase == STRETCHARM_EXTENDING)
    extend();
  else if (phase == STRETCHARM_RETRACTING)
    retract();
  if (phase != STRETCHARM_IDLE) {
    // The count this ring slot kept four frames ago: the hand shows once the arm has been out that long.
    showHand(frameCounts[frameIndex] >= 2);
    // Averaging point 2 with its neighbours softens the bend where the moving points meet the
    // fixed root.
    float(*points)[4] = shape[frameIndex];
    if (pointCount > 3)
      for (int k = 0; k < 3; ++k) points[2][k] = (points[1][k] + points[2][k] + points[3][k]) / 3.0f;
    time += CFSystem::deltaTSeconds;
    // Written last, because the hand test above needs the slot's old count.
    frameCounts[frameIndex] = pointCount;
  }
  return phase != STRETCHARM_IDLE;
}

// Converts only the current slot. Older slots keep the world points of their own frames, which is
// why the trails stay where the arm was when the player moves.
void CStretchArm::PreRenderUpdate(const float* orientation, const float* shoulder) {
  if (phase == STRETCHARM_IDLE) return;
  float scale = length;
  float half[4];
  if (!hasTarget && !pickup) {
    bmVanillaQuatYRotation(half, kPi);
    bmVanillaQuatMultiply(rotation, orientation, half);
  } else {
    const float v[4] = {target[0] - shoulder[0], target[1] - shoulder[1], target[2] - shoulder[2], 1.0f};
    // The distance replaces the arm length as the scale: for a target 2 units away, the fixed
    // point at z 0.03 lands 0.06 from the shoulder along the arm.
    scale = std::sqrt(lengthSquared(v));
    float right[4], u[4];
    const float x[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    bmVanillaQuatRotateVector2(right, orientation, x);
    cross(u, right, v);
    // Along the right vector, or at the shoulder, there is no frame to look along: the last one stays.
    if (lengthSquared(u) > kDegenerate) {
      float look[4];
      bmVanillaDirectionToQuat(look, v, u);
      bmVanillaQuatYRotation(half, side == 0 ? kPi : -kPi);
      bmVanillaQuatMultiply(rotation, look, half);
    }
  }
  const int count = frameCounts[frameIndex];
  for (int k = 0; k < count && k < STRETCHARM_POINTS; ++k) {
    const float p[4] = {shape[frameIndex][k][0] * scale, shape[frameIndex][k][1] * scale,
                        shape[frameIndex][k][2] * scale, 1.0f};
    bmVanillaQuatRotateVector2(world[frameIndex][k], rotation, p);
    for (int c = 0; c < 3; ++c) world[frameIndex][k][c] += shoulder[c];
    world[frameIndex][k][3] = 1.0f;
  }
  const float(*w)[4] = world[frameIndex];
  if (count >= 2 && hand) {
    const float d[4] = {w[count - 1][0] - w[count - 2][0], w[count - 1][1] - w[count - 2][1],
                        w[count - 1][2] - w[count - 2][2], 1.0f};
    float handRotation[4];
    const bool turned = lookAlong(handRotation, orientation, d, side == 0 ? 0.5f * kPi : -0.5f * kPi);
    // The hand sits on the last point but one and faces along the final segment. If that segment
    // gives no direction, no rotation is passed.
    hand->TeleportToPoint(w[count - 2], turned ? handRotation : nullptr,
                          upperArm && upperArm->room ? upperArm->room : nullptr);
  }
  if (count >= 2 && upperArm && upperArm->attachment && upperArm->attachment->offset) {
    const float d[4] = {w[1][0] - w[0][0], w[1][1] - w[0][1], w[1][2] - w[0][2], 1.0f};
    float offsetRotation[4];
    // The upper arm follows the first segment through its attachment's offset; the changed flag
    // goes with the new rotation, and a segment without direction leaves the old one in place.
    if (lookAlong(offsetRotation, orientation, d, 0.5f * kPi)) {
      CFTransform* offset = upperArm->attachment->offset;
      std::memcpy(offset->rotation, offsetRotation, sizeof offsetRotation);
      offset->flags |= FTRANSFORM_CHANGED;
    }
  }
}

// Pass 0 is the current slot and each later pass is one slot older, at half the alpha of the pass
// before. The caller must provide room for two vertices per point.
int CStretchArm::BuildStrip(int pass, const float* up, _TBPrimVertex* out) const {
  const int frame = (frameIndex + STRETCHARM_FRAMES - pass % STRETCHARM_FRAMES) % STRETCHARM_FRAMES;
  const int count = std::min(frameCounts[frame], STRETCHARM_POINTS);
  const float width = STRETCHARM_WIDTH;
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  const int* rgb = progress && progress->m_bArmColourBonus ? kBonusStripColour : kStripColour;
  const int colour[1][4] = {{rgb[0], rgb[1], rgb[2], STRETCHARM_ALPHA >> pass}};
  const int n = UtilPlotMultiStreak3D(count, world[frame], &width, colour, out, 1, 0, 0, 0);
  for (int i = 0; i < n; ++i) {
    _TBPrimVertex& v = out[i];
    v.nx = up[0], v.ny = up[1], v.nz = up[2];
    const bool even = (i & 1) == 0;
    v.u = i < 2 ? 0.0f : i >= n - 2 ? 1.0f : 0.5f;
    v.v = even ? 1.0f : 0.0f;
    // Matters when n is odd: the alternation would then end the wrong way round, so the last two
    // vertices are set outright.
    if (i == n - 1) v.v = 0.0f;
    if (i == n - 2) v.v = 1.0f;
    if (pass == 0) continue;
    // A trail's ends fade in and out.
    const int left = n - 1 - i;
    int scale = STRETCHARM_FADE_VERTICES;
    // Clearing the low bit gives both vertices of a pair the same fade: 0 and 1 become fully
    // transparent, 2 and 3 get 2 / STRETCHARM_FADE_VERTICES. The far end mirrors this, and the
    // smaller scale wins on short strips.
    if (i < STRETCHARM_FADE_VERTICES) scale = i & ~1;
    if (left < STRETCHARM_FADE_VERTICES) scale = std::min(scale, left & ~1);
    v.a = uint8_t(int(v.a) * scale / STRETCHARM_FADE_VERTICES);
  }
  return n;
}

void CStretchArm::RenderArm(CFTransform* playerTransform) {
  if (phase == STRETCHARM_IDLE || frameCounts[frameIndex] < 2) return;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!w) return;
  float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  if (playerTransform) {
    const float y[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    bmVanillaQuatRotateVector2(up, playerTransform->rotation, y);
    const float l = std::sqrt(lengthSquared(up));
    if (l > 0.0f)
      for (int k = 0; k < 3; ++k) up[k] /= l;
  }
  // A texture client of the kernel's texture type: its resource record begins the texture's.
  _TBTexture* armTexture =
      texture && texture->IsLoaded() && texture->resource ? reinterpret_cast<_TBTexture*>(texture->resource) : nullptr;
  for (int pass = 0; pass < STRETCHARM_FRAMES; ++pass) {
    int available = 0;
    auto* v = static_cast<_TBPrimVertex*>(w->Lock3DVertexBuffer(&available, 2 * STRETCHARM_POINTS));
    if (!v) return;
    int n = available >= 2 * STRETCHARM_POINTS ? BuildStrip(pass, up, v) : 0;
    // Fewer than four vertices make no full quad. The buffer is still unlocked below with a count
    // of 0, so each successful lock is paired.
    if (n < 4) n = 0;
    bdSetTexture(0, armTexture);
    bdSetIdentityObjectMatrix();
    bdSetProjectionMode(1, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    // The arm itself goes first, opaque and writing depth. The trails then blend over the scene
    // and test against that depth without writing their own, so they don't hide one another.
    if (pass == 0) {
      bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
    } else {
      bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
      bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    }
    w->UnlockAndDraw3DVertexBuffer(n, BDPRIMTYPE_TRIANGLESTRIP, kLabel);
  }
}
