/*
 * Moves floating props by building each frame's pose afresh from a base position and wave phases,
 * so errors do not pile up in the transform. PostLoadFixup draws the waves and, for a class with a
 * spline, finds the starting distance; Update then advances that distance, takes the base position
 * from the spline, advances the waves and writes the sum. The spline transform is a counted
 * reference, given up in PreShutdown or else in the destructor. The fan at the end stands apart:
 * it registers itself in the global data, and its decaying power becomes the alpha of a square.
 */
#include "game/props/CPropBobbingObject.h"

#include <cmath>
#include <cstring>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "game/entityclasses/props/CECBobbingObjectClasses.h"
#include "game/props/PropSplines.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeSpline.h"
#include "world/CFSplineTransform.h"

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kSplineSampleStep = 10.0f;

// A draw of 32767 gives exactly 1, so the upper bound of a range can be reached.
float unitDraw() { return float(bkRandomDraw()) / 32767.0f; }

/// The sum of the spline's segment lengths.
float segmentsLength(const CFWorldNodeSpline* spline) {
  float length = 0.0f;
  for (int32_t i = 0; i < spline->segmentCount; ++i) length += spline->segments[i].length;
  return length;
}
}  // namespace

CFWorldNode* NodeFactory_CPropBobbingObject() { return GAME_NEW CPropBobbingObject(); }
CFWorldNode* NodeFactory_CPropWaftingFan() { return GAME_NEW CPropWaftingFan(); }

CPropBobbingObject::~CPropBobbingObject() {
  // PreShutdown nulls the pointer after its own release, so the reference is not given up twice.
  if (m_pSplineTransform) m_pSplineTransform->Release(FREF_STRONG);
}

float CPropBobbingObject::drawAmplitude(float minimum, float maximum) {
  // The bounds describe the whole swing and the sine goes both ways, hence the half. Bounds of 4
  // and 10 with a draw of 0.5 give 3.5, which is 7 from lowest to highest.
  return 0.5f * (minimum + (maximum - minimum) * unitDraw());
}

// Needs the spline transform to exist; both callers make sure of it.
float CPropBobbingObject::splineHeading() const {
  float y = 0.0f;
  bmVanillaQuatToEulerXYZ(m_pSplineTransform->rotation, nullptr, &y, nullptr);
  return y;
}

void CPropBobbingObject::PostLoadFixup(CFMode_World* w, int pass) {
  CPropBase::PostLoadFixup(w, pass);
  if (pass != fLastFixupPassNumber) return;
  const TECBobbingObjectParameters* s = fBobbingObjectSettings(CFWorldNode::entityClass);
  if (!s || !currentTransform) return;
  // Should this pass run again, the earlier reference is given up before a new one is made.
  if (m_pSplineTransform) m_pSplineTransform->Release(FREF_STRONG);
  m_pSplineTransform = nullptr;
  std::memcpy(m_vBasePosition, currentTransform->position, sizeof m_vBasePosition);
  // Seven draws in this order, so that each copy starts somewhere else on each wave.
  m_fBobPhase = kTwoPi * unitDraw();
  m_fPitchPhase = kTwoPi * unitDraw();
  m_fRollPhase = kTwoPi * unitDraw();
  m_fBobHeight = drawAmplitude(s->bobHeightMin, s->bobHeightMax);
  m_fBobRate = s->bobRate;
  m_fPitchAngleMax = s->pitchAngleMax, m_fPitchAngleMin = s->pitchAngleMin;
  m_fRollAngleMax = s->rollAngleMax, m_fRollAngleMin = s->rollAngleMin;
  m_fPitchAngle = drawAmplitude(m_fPitchAngleMin, m_fPitchAngleMax);
  m_fPitchRate = s->pitchRate;
  m_fRollAngle = drawAmplitude(m_fRollAngleMin, m_fRollAngleMax);
  m_fRollRate = s->rollRate;
  m_pPathSpline = gSplineNodeOf(s->pathSpline.node);
  // A random part of the interval, so that copies do not all leave their decals in the same frame.
  m_fDecalTimer = s->decalInterval != 0.0f ? s->decalInterval * unitDraw() : 0.0f;
  if (!m_pPathSpline) return;
  m_fSplineSpeed = s->splineSpeed;
  m_fTurnFactor = s->turnFactor;
  // The search reads m_pPathSpline, so the spline has to be set before this call.
  m_fSplineDistance = FindNearestPointOnSpline(currentTransform->position);
  m_pSplineTransform = GAME_NEW CFSplineTransform(FTRANSFORM_HAS_ROTATION, m_pPathSpline);
  if (!m_pSplineTransform) {
    m_pPathSpline = nullptr;  // out of memory: it bobs in place
    return;
  }
  m_pSplineTransform->SetEvaluation(gSplineEvaluationMode(s->splineLoopMode), QMV_SPLINEPOS_DISTANCE, 1.0f,
                                    m_fSplineDistance);
  // Keeps the prop at its placed height while it follows the spline's rise and fall. With the
  // spline at 50 and the prop placed at 30 the offset is 20, which Update takes off again each
  // frame.
  m_fHeightOffset = m_pSplineTransform->position[1] - m_vBasePosition[1];
  if (s->faceAlongSpline) {
    // Starting from the present heading keeps the first frame from seeing a large false turn.
    m_fLastHeading = splineHeading();
    m_fTurnRate = m_fHeadingDelta = 0.0f;
    m_fTurnSmoothing = 0.01f;
    m_fMaxTurnStep = 1.0f;
    m_fHeading = 0.0f;
  }
}

void CPropBobbingObject::PreShutdown(int pass) {
  CPropBase::PreShutdown(pass);
  if (pass == fFirstShutdownPassNumber && m_pSplineTransform) {
    m_pSplineTransform->Release(FREF_STRONG);
    // With the pointer null, an Update after this bobs about the last base position.
    m_pSplineTransform = nullptr;
  }
}

float CPropBobbingObject::FindNearestPointOnSpline(float* position) {
  if (!position) return 0.0f;
  if (!m_pPathSpline) return -1.0f;
  float best = -1.0f, bestSq = 0.0f;
  // A spline 25 long is sampled at 0, 10 and 20; its very end is not tried.
  for (float d = 0.0f; d < m_pPathSpline->splineLength; d += kSplineSampleStep) {
    float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_pPathSpline->EvalSpline(at, nullptr, d, QMV_SPLINEPOS_DISTANCE, QMV_SPLINELOOP_CLAMP, 0, nullptr);
    const float dx = at[0] - position[0], dy = at[1] - position[1], dz = at[2] - position[2];
    const float sq = dx * dx + dy * dy + dz * dz;
    // A negative best means nothing has been sampled yet. Of equally near points the first one is
    // kept.
    if (best < 0.0f || sq < bestSq) best = d, bestSq = sq;
  }
  return best;
}

void CPropBobbingObject::turnWithSpline() {
  const float h = splineHeading();
  m_fHeadingDelta = m_fLastHeading - h;
  const float dt60 = CFSystem::deltaT60ths;
  // Makes the easing independent of the frame rate: with a smoothing of 0.01, one 60th closes
  // about 1% of the gap and two close about 1.99%.
  const float k = 1.0f - PowLookUp(1.0f - m_fTurnSmoothing, dt60);
  // The limit on the step grows with the frame time in the same way, and it holds in both
  // directions.
  const float limit = m_fMaxTurnStep * dt60;
  float step = k * (m_fHeadingDelta - m_fTurnRate);
  if (step > limit) step = limit;
  if (step < -limit) step = -limit;
  m_fTurnRate += step;
  m_fHeading += m_fTurnRate * m_fTurnFactor;
  // Leaving the range jumps to its other end and drops the remainder: 6.30 becomes 0, not 0.017.
  if (m_fHeading > kTwoPi) m_fHeading = 0.0f;
  else if (m_fHeading < 0.0f) m_fHeading = kTwoPi;
  // Stored last, because the difference above needs the previous frame's heading.
  m_fLastHeading = h;
}

void CPropBobbingObject::Update() {
  const TECBobbingObjectParameters* s = fBobbingObjectSettings(CFWorldNode::entityClass);
  if (!s) {
    CPropBase::Update();
    return;
  }
  const float dt = CFSystem::deltaTSeconds;
  float decalAt[4];
  if (m_pPathSpline && m_pSplineTransform) {
    m_fSplineDistance += m_fSplineSpeed * dt;
    const float L = segmentsLength(m_pPathSpline);
    switch (s->splineLoopMode) {
      case BOBBING_LOOP_PINGPONG:
        // There and back is one round of twice the length: on a spline of 100, a distance of 205
        // becomes 5.
        if (m_fSplineDistance > 2.0f * L) m_fSplineDistance -= 2.0f * L;
        break;
      case BOBBING_LOOP_STOP:
        if (m_fSplineDistance > L) m_fSplineDistance = L;
        break;
      case BOBBING_LOOP_WRAP:
        if (m_fSplineDistance > L) m_fSplineDistance -= L;
        break;
      default: break;
    }
    m_pSplineTransform->Evaluate(m_fSplineDistance);
    // Taken before the height offset comes off, so decals lie at the spline's own height and do
    // not bob with the prop.
    std::memcpy(decalAt, m_pSplineTransform->position, sizeof decalAt);
    std::memcpy(m_vBasePosition, m_pSplineTransform->position, sizeof m_vBasePosition);
    m_vBasePosition[1] -= m_fHeightOffset;
    if (s->faceAlongSpline) turnWithSpline();
  } else {
    std::memcpy(decalAt, m_vBasePosition, sizeof decalAt);
  }

  m_fBobPhase += m_fBobRate * dt;
  if (m_fBobPhase > kTwoPi) m_fBobPhase = 0.0f;
  m_fPitchPhase += m_fPitchRate * dt;
  if (m_fPitchPhase > kTwoPi) {
    m_fPitchPhase = 0.0f;
    // The new amplitude comes in where the phase restarts at 0. The sine is 0 there, so the tilt
    // does not jump.
    m_fPitchAngle = drawAmplitude(m_fPitchAngleMin, m_fPitchAngleMax);
  }
  m_fRollPhase += m_fRollRate * dt;
  if (m_fRollPhase > kTwoPi) {
    m_fRollPhase = 0.0f;
    m_fRollAngle = drawAmplitude(m_fRollAngleMin, m_fRollAngleMax);
  }

  if (CFTransform* next = nextTransform ? nextTransform : currentTransform) {
    std::memcpy(next->position, m_vBasePosition, sizeof m_vBasePosition);
    next->position[1] += bmVanillaSinApprox(m_fBobPhase) * m_fBobHeight;
    next->position[3] = 1.0f;
    // The first three numbers are the axis and the fourth is the angle, turned from degrees into
    // radians.
    const float pitch[4] = {1.0f, 0.0f, 0.0f, bmVanillaSinApprox(m_fPitchPhase) * m_fPitchAngle * kDegreesToRadians};
    const float roll[4] = {0.0f, 0.0f, 1.0f, bmVanillaSinApprox(m_fRollPhase) * m_fRollAngle * kDegreesToRadians};
    float qx[4], qz[4];
    bmVanillaRotationToQuat(qx, pitch);
    bmVanillaRotationToQuat(qz, roll);
    bmVanillaQuatMultiply(next->rotation, qx, qz);
    if (m_pSplineTransform && s->faceAlongSpline) {
      const float turn[4] = {0.0f, 1.0f, 0.0f, s->reverseTurn ? m_fHeading : -m_fHeading};
      float qy[4];
      bmVanillaRotationToQuat(qy, turn);
      bmVanillaQuatMultiply(next->rotation, next->rotation, qy);
    }
    // Marks the transform as changed, since its position and rotation were written directly.
    next->flags |= FTRANSFORM_CHANGED;
  }

  if (CDecalSystemAdvanced* decals = gDecalSystemAdvancedOf(s->periodicDecalSystem.node)) {
    m_fDecalTimer -= dt;
    // The timer runs on while the prop is out of sight, so an overdue decal is left on the first
    // visible frame. Only one is left, however long the wait was.
    if (m_fDecalTimer <= 0.0f && (pollingFlags & FPOLL_VISIBLE)) {
      m_fDecalTimer = s->decalInterval;
      static const float kUp[4] = {0.0f, 1.0f, 0.0f, 1.0f};
      decals->AddDecal(decalAt, kUp, 0, 0, 0.0f, 1);
    }
  }
  CPropBase::Update();
}

CPropWaftingFan::CPropWaftingFan() {
  std::memcpy(m_mFanMatrix, bIdentityMatrix, sizeof m_mFanMatrix);
  // Other code can reach the fan through this global pointer, which the destructor clears.
  g_globalData.m_pxWaftingFan = this;
}

CPropWaftingFan::~CPropWaftingFan() { g_globalData.m_pxWaftingFan = nullptr; }

void CPropWaftingFan::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  EnableNode(0);
  ShowNode(0);
}

void CPropWaftingFan::Update() {
  m_fTime += CFSystem::deltaTSeconds;
  // At 0.5 per second a power of 1 is gone after two seconds. Stopping at 0 matters to the
  // drawing, which converts the power to an unsigned alpha.
  m_fPower -= PROPWAFTFAN_POWERDISSIPATION * CFSystem::deltaTSeconds;
  if (m_fPower < 0.0f) m_fPower = 0.0f;
  CPropGameObject::Update();
}

void CPropWaftingFan::Render_Foreground(TFRoomViewInfo* view) {
  CPropBase::Render_Foreground(view);
  bdSetObjectMatrix(m_mFanMatrix);
  // With no texture bound, the square shows only its vertex colour and alpha.
  bdSetTexture(0, nullptr);
  bdSetProjectionMode(0, 0);
  bdSetupView();
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  // The square is translucent, so it leaves the depth buffer alone and does not hide what is drawn
  // behind it later.
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, 1, 0);
  // A power of 0.5 gives 127. The power has to be 1 or less here, as only the low eight bits are
  // kept.
  const uint8_t alpha = uint8_t(unsigned(255.0f * m_fPower));
  _TBPrimVertex square[4] = {};
  // Each row holds x, y, u and v. The order of left top, left bottom, right top, right bottom lets
  // a strip of two triangles cover the square.
  const float corners[4][4] = {{-10.0f, 10.0f, 0.0f, 0.0f}, {-10.0f, -10.0f, 0.0f, 1.0f},
                               {10.0f, 10.0f, 1.0f, 0.0f}, {10.0f, -10.0f, 1.0f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    square[i].x = corners[i][0], square[i].y = corners[i][1], square[i].z = 1.0f;
    square[i].u = corners[i][2], square[i].v = corners[i][3];
    square[i].r = 0x7E, square[i].g = 0x7E, square[i].b = 0x7F, square[i].a = alpha;
  }
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, square, 4);
}
