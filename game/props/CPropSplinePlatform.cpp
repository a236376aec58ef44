/*
 * Carries a platform along a spline by keeping a distance along it, evaluating the path point
 * there and setting a velocity that closes the gap to that point. Resets and teleports instead
 * write the position straight into the node's transform. The first fixup pass copies the class
 * settings and finds the path; the last one builds the spline transform, which has to exist before
 * a reset can place anything. Update() then advances time and distance, handles knots and ends,
 * and finishes in turnAndMove(). With the manager flag set, the point comes from a spline manager
 * and the platform's own advance, knot and end handling are skipped.
 */
#include "game/props/CPropSplinePlatform.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "game/cameras/CSplineManager.h"
#include "game/cameras/CSplineTriggerTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/entityclasses/props/CECPlatformClasses.h"
#include "game/props/PropSplines.h"
#include "kernel/debug.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeSpline.h"
#include "simulation/body.h"
#include "world/CFSplineTransform.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kHalfTurn = 3.14159265f;

float yawOf(const float* q) {
  float y = 0.0f;
  bmVanillaQuatToEulerZXY(q, nullptr, &y, nullptr);
  return y;
}
}  // namespace

CFWorldNode* NodeFactory_CPropSplinePlatform() { return GAME_NEW CPropSplinePlatform(); }

CPropSplinePlatform::~CPropSplinePlatform() {
  // Gives back the strong reference taken in aimTransform(). PreShutdown() nulls the pointer after
  // its own release, so the reference is not dropped twice.
  if (m_pSplineTransform) m_pSplineTransform->Release(FREF_STRONG);
}

TECSplinePlatformParameters* CPropSplinePlatform::SplineSettings() const {
  return fSplinePlatformSettings(m_pSplineClass);
}

// A missing spline counts as length zero, which degenerateRun() rejects for a timed run.
float CPropSplinePlatform::length() const { return m_pSpline ? m_pSpline->splineLength : 0.0f; }

void CPropSplinePlatform::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatform::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    // The settings are copied into members because TelportToSpline() and a loaded save replace
    // them for this one platform, while the class stays as it is.
    m_pSplineClass = CFWorldNode::entityClass;
    const TECSplinePlatformParameters* s = SplineSettings();
    if (!s) return;
    m_fSpeed = s->speed;
    m_uSplineFlags = SPLINEPLATFORM_FORWARD;
    // The low bit alone decides each of these class switches; other bits in the value are ignored.
    if (s->timedRun & 1) m_uSplineFlags |= SPLINEPLATFORM_TIMED;
    if (s->orientToPath & 1) m_uSplineFlags |= SPLINEPLATFORM_TURN;
    if (s->pathIsSplineManager & 1) m_uSplineFlags |= SPLINEPLATFORM_MANAGER;
    if (s->endZone & 1) m_uSplineFlags |= SPLINEPLATFORM_ENDZONE;
    if (s->faceBackwards & 1) m_uSplineFlags |= SPLINEPLATFORM_BACKWARDS;
    m_nLoopMode = s->loopMode;
    m_bStationary = s->stationary;
    m_nOrientMode = s->orientMode;
    m_fRunTime = s->runTime;
    // Percent becomes a fraction of the run time: 25 gives 0.25, which is 2 s of an 8 s run.
    m_fAccelShare = s->accelPercent / 100.0f;
    m_fDecelShare = s->decelPercent / 100.0f;
    m_fReserved = s->reservedFloat75;
    m_fCurrentSpeed = m_fCruiseSpeed = m_fDistance = 0.0f;
    const bool managed = (m_uSplineFlags & SPLINEPLATFORM_MANAGER) != 0;
    // The same path node is read either as a manager or as a spline, so at least one of the two
    // pointers is null after this pass.
    m_pSplineManager = managed ? gSplineManagerOf(s->pathNode.node) : nullptr;
    m_pSpline = managed ? nullptr : gSplineNodeOf(s->pathNode.node);
    // A body that may not rotate loses the turn flag here, before the last pass, because
    // aimTransform() reads the flag when it creates the transform.
    if ((m_uSplineFlags & SPLINEPLATFORM_TURN) && body && (body->flags & BBODYFLAG_NOROTATION))
      m_uSplineFlags &= ~SPLINEPLATFORM_TURN;
    if (CFTransform* next = nextTransform ? nextTransform : currentTransform)
      std::memcpy(m_qRestOrientation, next->rotation, sizeof m_qRestOrientation);
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  const TECSplinePlatformParameters* s = SplineSettings();
  if (!s) return;
  if (m_uSplineFlags & SPLINEPLATFORM_MANAGER) {
    if (m_pSplineManager) Reset();
    return;
  }
  if (!m_pSpline) return;
  // This comes before Reset(), whose teleport returns without placing anything while there is no
  // spline transform.
  aimTransform(s->distanceScale, m_fDistance);
  if (!m_pSplineTransform) return;
  Reset();
  // The phases depend on the time into the run, so they are worked out after Reset() has set it.
  CalculateAccelerationTimes();
  if (s->knotSound) {
    m_uKnotSound = s->knotSound;
    m_nNextKnot = 0;
    m_bKnotTracking = 1;
  }
}

// The rotation flag is chosen at creation only. A later call swaps the spline and the evaluation
// settings, so a caller that changes the turn setting must update the transform's flag itself, as
// TelportToSpline() does.
void CPropSplinePlatform::aimTransform(float scale, float at) {
  if (!m_pSplineTransform) {
    const uint32_t flags = (m_uSplineFlags & SPLINEPLATFORM_TURN) ? FTRANSFORM_HAS_ROTATION : 0u;
    m_pSplineTransform = GAME_NEW CFSplineTransform(flags, m_pSpline);
    if (!m_pSplineTransform) return;
  } else {
    m_pSplineTransform->SetSpline(m_pSpline);
  }
  m_pSplineTransform->SetEvaluation(gSplineEvaluationMode(m_nLoopMode), QMV_SPLINEPOS_DISTANCE, scale, at);
}

void CPropSplinePlatform::PreShutdown(int pass) {
  CPropPlatform::PreShutdown(pass);
  if (pass != fFirstFixupPassNumber || !m_pSplineTransform) return;
  m_pSplineTransform->Release(FREF_STRONG);
  m_pSplineTransform = nullptr;
}

void CPropSplinePlatform::Reset() {
  CPropPlatform::Reset();
  // Forward is forced before ResetSplineData(), which picks the starting end from that flag.
  m_uSplineFlags = (m_uSplineFlags | SPLINEPLATFORM_FORWARD) & ~SPLINEPLATFORM_HOLDING;
  ResetSplineData();
  // The teleport already stores this orientation, but it returns early without a path; the copy
  // here covers that case.
  if (CFTransform* next = nextTransform ? nextTransform : currentTransform)
    std::memcpy(m_qLastOrientation, next->rotation, sizeof m_qLastOrientation);
}

void CPropSplinePlatform::ResetSplineData() {
  m_fDistance = m_fElapsed = 0.0f;
  m_uSplineFlags &= ~SPLINEPLATFORM_HOLDING;
  if (m_uSplineFlags & SPLINEPLATFORM_MANAGER) {
    resetManager();
    return;
  }
  // A backward run starts just short of the far end: on a spline of 100 units the distance is
  // 99.95. For a timed run the teleport below then sets the time to match, 9.995 s of 10 s.
  if (!forward()) {
    m_fElapsed = m_fRunTime;
    m_fDistance = length() - SPLINEPLATFORM_END_MARGIN;
  }
  TelportToDistance(m_fDistance);
}

void CPropSplinePlatform::resetManager() {
  CSplineManager* m = m_pSplineManager;
  if (!m) return;
  m->ResetSplineTime(-1.0f);
  m->SetSpeed(m_fSpeed);
  m->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  m->EnableNode(1);
  const CFTransform* path = pathTransform();
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  float q[4];
  // Without a path the node keeps its position and takes the rest orientation.
  if (path && (m_uSplineFlags & SPLINEPLATFORM_TURN))
    pathOrientation(q);
  else
    std::memcpy(q, m_qRestOrientation, sizeof q);
  if (next) {
    if (path) std::memcpy(next->position, path->position, 3 * sizeof(float));
    std::memcpy(next->rotation, q, sizeof q);
    next->flags |= FTRANSFORM_CHANGED;
  }
  std::memcpy(m_qLastOrientation, q, sizeof q);
}

// Can return null, with a manager or without. followedOrientation() and turnAndMove() dereference
// the result untested, so their callers check the path first.
const CFTransform* CPropSplinePlatform::pathTransform() const {
  if (!(m_uSplineFlags & SPLINEPLATFORM_MANAGER)) return m_pSplineTransform;
  if (!m_pSplineManager) return nullptr;
  // The tracking transform is the manager's smoothed point; before it exists, the spline point itself.
  if (m_pSplineManager->trackingTransform) return m_pSplineManager->trackingTransform;
  return m_pSplineManager->splineTransform;
}

void CPropSplinePlatform::followedOrientation(float* out) const {
  std::memcpy(out, pathTransform()->rotation, 4 * sizeof(float));
  if (m_uSplineFlags & SPLINEPLATFORM_BACKWARDS) {
    float half[4];
    bmVanillaQuatYRotation(half, kHalfTurn);
    bmVanillaQuatMultiply(out, half, out);
  }
}

void CPropSplinePlatform::pathOrientation(float* out) const {
  followedOrientation(out);
  // Mode 0 drops pitch and roll, so the platform stays level where the path climbs.
  if (m_nOrientMode == 0) bmVanillaQuatYRotation(out, yawOf(out));
}

void CPropSplinePlatform::TelportToDistance(float d) {
  if (!m_pSpline || !m_pSplineTransform) return;
  m_fDistance = d;
  const float L = length();
  // Time follows distance in proportion: at 50 of 200 units, a 10 s run stands at 2.5 s. A run by
  // speed keeps no time, and a spline without length counts as finished.
  if (!(m_uSplineFlags & SPLINEPLATFORM_TIMED))
    m_fElapsed = 0.0f;
  else
    m_fElapsed = L > 0.0f ? m_fRunTime * d / L : m_fRunTime;
  // Evaluated before the orientation is built, since pathOrientation() reads the transform this
  // call fills.
  MyEvaluate(d);
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  float q[4];
  if (m_uSplineFlags & SPLINEPLATFORM_TURN)
    pathOrientation(q);
  else
    std::memcpy(q, m_qRestOrientation, sizeof q);
  if (next) {
    std::memcpy(next->position, m_pSplineTransform->position, 3 * sizeof(float));
    std::memcpy(next->rotation, q, sizeof q);
    next->flags |= FTRANSFORM_CHANGED;
  }
  // Storing the new orientation as the last one keeps the jump from being handed to riders as a
  // turn on the next frame.
  std::memcpy(m_qLastOrientation, q, sizeof q);
  halt();
  m_nLastKnotPlayed = -1;
  int32_t k = 0;
  float sum = 0.0f;
  while (k < m_pSpline->segmentCount && sum + m_pSpline->segments[k].length <= d) sum += m_pSpline->segments[k++].length;
  // Counts the segments that lie wholly behind d. With lengths 10, 20 and 30 and d at 30, the sums
  // 10 and 30 pass and 60 does not, so the next knot is 2, the one the platform stands on.
  m_nNextKnot = k;
}

void CPropSplinePlatform::MyEvaluate(float d) {
  CFSplineTransform* t = m_pSplineTransform;
  if (!t || !m_pSpline) return;
  const EQMVEvalSplineLoopMode loop = gSplineEvaluationMode(m_nLoopMode);
  t->parameter = d * t->splineScale;
  m_pSpline->EvalSpline(t->position, &t->twist, t->parameter, QMV_SPLINEPOS_DISTANCE, loop, 1, nullptr);
  t->flags |= FTRANSFORM_CHANGED;
  if (!(t->flags & FTRANSFORM_HAS_ROTATION)) return;
  const float L = length();
  // Mode 0 looks towards the higher distance in both directions, so a platform on its way back
  // keeps its facing and travels in reverse. The other modes look the way they travel.
  float ahead = forward() || m_nLoopMode == 0 ? t->parameter + SPLINEPLATFORM_LOOK_AHEAD
                                              : t->parameter - SPLINEPLATFORM_LOOK_AHEAD;
  // Modes 0 and 1 do not wrap, so the look-ahead is held on the spline: from 98 on a length of 100
  // it becomes 100, not 103. In other modes the value may lie outside and the loop mode passed to
  // EvalSpline() deals with it.
  if (m_nLoopMode == 0 || m_nLoopMode == 1) ahead = std::fmin(std::fmax(ahead, 0.0f), L);
  float at[4] = {t->position[0], t->position[1], t->position[2], 1.0f};
  m_pSpline->EvalSpline(at, nullptr, ahead, QMV_SPLINEPOS_DISTANCE, loop, 1, nullptr);
  // The vector runs from the look-ahead point back to the platform, against the direction looked
  // in; swapping the operands would turn the platform round.
  const float direction[4] = {t->position[0] - at[0], t->position[1] - at[1], t->position[2] - at[2], 1.0f};
  // At the very end the look-ahead meets the point: the facing stays as it was.
  if (direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2] > 0.0f)
    bmVanillaDirectionToQuat(t->rotation, direction, -t->twist);
}

// More than a test: when it returns true it has already set distance, time and speed, so callers
// must not compute them again.
bool CPropSplinePlatform::degenerateRun() {
  const float T = m_fRunTime, L = length();
  // Written as negated comparisons so that a NaN also counts as bad.
  bool bad = !(T > 0.0f) || !(L > 0.0f);
  if (!bad && (m_fAccelShare != 0.0f || m_fDecelShare != 0.0f)) {
    const float accel = m_fAccelShare != 0.0f ? m_fAccelShare * T : 0.0f;
    const float decel = m_fDecelShare != 0.0f ? m_fDecelShare * T : 0.0f;
    // A phase at changing speed covers half the ground of cruising for the same time. With T at 10
    // and shares of 0.25 each, 1.25 + 5 + 1.25 = 7.5 is fine; with both shares at 1, 5 - 10 + 5 =
    // 0 leaves nothing to divide by.
    bad = !(0.5f * accel + (T - (accel + decel)) + 0.5f * decel > 0.0f);
  }
  if (!bad) return false;
  if (!m_bDegenerateLogged)
    bkPrintf("CPropSplinePlatform: ERROR - node 0x%08X: a timed run of %g s over %g units with shares %g and %g "
             "cannot be timed; it is placed at its end\n",
             nameCrc, double(T), double(L), double(m_fAccelShare), double(m_fDecelShare));
  m_bDegenerateLogged = 1;
  m_fElapsed = forward() ? std::fmax(T, 0.0f) : 0.0f;
  m_fDistance = forward() ? L : 0.0f;
  m_fCurrentSpeed = 0.0f;
  return true;
}

// Works for timed runs with at least one share; others leave the phase members untouched. The run
// time, shares, spline and elapsed time must be set beforehand.
void CPropSplinePlatform::CalculateAccelerationTimes() {
  if (!(m_uSplineFlags & SPLINEPLATFORM_TIMED) || (m_fAccelShare == 0.0f && m_fDecelShare == 0.0f)) return;
  if (degenerateRun()) return;
  const float T = m_fRunTime, t = m_fElapsed, L = length();
  float o = 0.0f;
  // o is the time already spent speeding up, and is taken off that phase below. The test uses
  // m_fAccelTime as the previous call left it, so it has to stay above the line that replaces it.
  if (forward() && t <= m_fAccelTime)
    o = t;
  else if (t > T - m_fAccelTime)
    o = T - t;
  m_fAccelTime = m_fAccelShare != 0.0f ? m_fAccelShare * T - o : 0.0f;
  m_fDecelTime = m_fDecelShare != 0.0f ? m_fDecelShare * T : 0.0f;
  const float cruise = T - (m_fAccelTime + m_fDecelTime);
  const float span = 0.5f * m_fAccelTime + cruise + 0.5f * m_fDecelTime;
  // The cruise speed is the one that makes the phases add up to the length. From time 0, with T
  // 10, shares 0.2 and 0.3 and length 150, the span is 1 + 5 + 1.5 = 7.5 and the speed 20: the
  // phases cover 20, 100 and 30 units.
  m_fCruiseSpeed = span > 0.0f ? L / span : 0.0f;
  m_fAcceleration = m_fAccelShare != 0.0f && m_fAccelTime > 0.0f ? m_fCruiseSpeed / m_fAccelTime : 0.0f;
  m_fDeceleration = m_fDecelShare != 0.0f && m_fDecelTime > 0.0f ? -m_fCruiseSpeed / m_fDecelTime : 0.0f;
  m_fCurrentSpeed = m_fAcceleration * t / T;
}

float CPropSplinePlatform::UpdateDistance() {
  const float dt = CFSystem::deltaTSeconds;
  const float T = m_fRunTime, t = m_fElapsed;
  // Elapsed time falls on a backward run, so the phases are mirrored. With T 10, 2 s of speeding
  // up and 3 s of slowing down, forward speeds up to 2 and slows from 7; backward speeds up above
  // 8 and slows from 3 down. Update() must have advanced the time already.
  const bool accelerating = m_fAccelShare > 0.0f && (forward() ? t <= m_fAccelTime : t > T - m_fAccelTime);
  const bool decelerating = m_fDecelShare > 0.0f && (forward() ? t >= T - m_fDecelTime : t <= m_fDecelTime);
  if (accelerating)
    m_fCurrentSpeed += m_fAcceleration * dt;
  else if (decelerating)
    m_fCurrentSpeed = std::fmax(m_fCurrentSpeed + m_fDeceleration * dt, SPLINEPLATFORM_MIN_SPEED);
  else
    m_fCurrentSpeed = m_fCruiseSpeed;
  return forward() ? m_fDistance + m_fCurrentSpeed * dt : m_fDistance - m_fCurrentSpeed * dt;
}

void CPropSplinePlatform::PlayKnotSoundAndEffect() {
  const TECSplinePlatformParameters* s = SplineSettings();
  CFWorldNode* effect = s ? s->knotEffect.node : nullptr;
  // An effect alone is enough to follow the knots; the tracking flag is needed just for the sound.
  if ((!m_bKnotTracking && !effect) || !m_pSpline) return;
  if (!CSplineManager::IsDistancePastSplineKnot(m_pSpline, unsigned(m_nNextKnot), m_fDistance, forward())) return;
  // The last-played test keeps a knot from sounding twice in a row, for instance when the platform
  // turns round on it. The index moves on below even when nothing is played.
  if (m_nNextKnot >= 0 && m_nNextKnot < m_pSpline->knotCount && m_nNextKnot != m_nLastKnotPlayed) {
    m_nLastKnotPlayed = m_nNextKnot;
    if (m_bKnotTracking) playOneShot(m_uKnotSound);
    if (effect && currentTransform) {
      float at[4] = {currentTransform->position[0], currentTransform->position[1] + s->knotEffectHeight,
                     currentTransform->position[2], 1.0f};
      gStartPooledEffect(effect->nameCrc, at, nullptr, this, 1, 0, 1, 0);
    }
  }
  m_nNextKnot += forward() ? 1 : -1;
  // The index may rest at knotCount, one past the last knot; the range test above keeps that
  // position silent.
  m_nNextKnot = m_nNextKnot < 0 ? 0 : m_nNextKnot > m_pSpline->knotCount ? m_pSpline->knotCount : m_nNextKnot;
}

// A result of 1 makes Update() halt the platform for this frame; 0 lets it evaluate the distance
// left here and move there.
int CPropSplinePlatform::handleEnd() {
  const float L = length(), T = m_fRunTime;
  const bool fwd = forward();
  const bool timed = (m_uSplineFlags & SPLINEPLATFORM_TIMED) != 0;
  switch (m_nLoopMode) {
    case 0:
      // Turning back takes two frames. The arriving frame clamps the distance, sets the flag and
      // still moves, so the platform gets to the end point; the next call finds the flag, flips
      // the direction and applies the completion.
      if (m_uSplineFlags & SPLINEPLATFORM_END_REACHED) {
        m_uSplineFlags = (m_uSplineFlags & ~SPLINEPLATFORM_END_REACHED) ^ SPLINEPLATFORM_FORWARD;
        m_fCurrentSpeed = 0.0f;
        if (ApplyCompletion()) return 1;
        return 0;
      }
      if (fwd && m_fDistance >= L - SPLINEPLATFORM_END_MARGIN) {
        m_fDistance = L - SPLINEPLATFORM_END_MARGIN;
        m_fElapsed = T;
        m_uSplineFlags |= SPLINEPLATFORM_END_REACHED;
      } else if (!fwd && m_fDistance <= 0.0f) {
        m_fDistance = m_fElapsed = 0.0f;
        m_uSplineFlags |= SPLINEPLATFORM_END_REACHED;
      }
      return 0;
    case 1:
      if (m_uSplineFlags & SPLINEPLATFORM_END_REACHED) {
        // Read before ApplyCompletion(), so the test below uses the kind that was in force when
        // the end was reached.
        const int32_t kind = m_nCompletionKind;
        ApplyCompletion();
        // While the holding flag is set, Update() halts without calling handleEnd() again, so the
        // completion is not applied a second time. ResetSplineData() clears the flag.
        m_uSplineFlags = (m_uSplineFlags & ~SPLINEPLATFORM_END_REACHED) | SPLINEPLATFORM_HOLDING;
        if (kind == 0) stopSounds();  // halted where it is, still active and listed
        return 1;
      }
      if (fwd && m_fDistance >= L - SPLINEPLATFORM_END_MARGIN) {
        m_fDistance = L - SPLINEPLATFORM_END_MARGIN;
        m_uSplineFlags |= SPLINEPLATFORM_END_REACHED;
      } else if (!fwd && m_fDistance <= SPLINEPLATFORM_END_MARGIN) {
        m_fDistance = SPLINEPLATFORM_END_MARGIN;
        m_uSplineFlags |= SPLINEPLATFORM_END_REACHED;
      }
      return 0;
    case 2:
      if (m_uSplineFlags & SPLINEPLATFORM_ENDZONE) {
        // The end zone wraps early: with a length of 100, forward travel ends at 95 and backward
        // travel at 5.
        if (fwd ? m_fDistance < L - SPLINEPLATFORM_END_ZONE : m_fDistance > SPLINEPLATFORM_END_ZONE) return 0;
        m_uSplineFlags &= ~SPLINEPLATFORM_END_REACHED;
        if (m_nCompletionKind == 0) {
          ResetSplineData();
          // The reset has put the time back to the start, so the phases are worked out again from
          // there.
          CalculateAccelerationTimes();
          return 1;
        }
        ApplyCompletion();
        return 1;
      }
      if (fwd ? m_fDistance < L : m_fDistance > 0.0f) return 0;
      if (!timed) {
        // Forward travel carries the excess over: 103 on a length of 100 continues at 3. Backward
        // travel restarts at the full length.
        m_fDistance = fwd ? m_fDistance - L : L;
      } else if (m_fAccelShare > 0.0f) {
        m_fDistance += fwd ? -L : L;
        // Distance was summed from speeds here, so the time is derived from it: 3 of 100 units in
        // a 10 s run gives 0.3 s, and the phases are rebuilt from that.
        m_fElapsed = T * m_fDistance / L;
        CalculateAccelerationTimes();
      } else {
        // The time cut off by Update() starts the next lap, so laps do not lose part of a frame.
        // With T 10, length 100 and 0.2 s over, forward resumes at 0.2 s and 2 units, backward at
        // 9.8 s and 98 units.
        m_fElapsed = fwd ? m_fOvershoot : T - m_fOvershoot;
        m_fDistance = L * m_fElapsed / T;
      }
      m_uSplineFlags |= SPLINEPLATFORM_END_REACHED;
      return ApplyCompletion();
    // Other modes, including the member's initial value 3, have no end handling here, and the
    // distance runs on.
    default:
      return 0;
  }
}

void CPropSplinePlatform::Update() {
  CPropPlatform::Update();
  // Start and end of the turn are made equal before any early return. Otherwise a halted platform
  // would go on giving its riders the last frame's turn through GetVelocity().
  std::memcpy(m_qTurnFrom, m_qTurnTo, sizeof m_qTurnFrom);
  const bool managed = (m_uSplineFlags & SPLINEPLATFORM_MANAGER) != 0;
  const bool path = managed ? pathTransform() != nullptr : m_pSplineTransform && m_pSpline;
  if (!path || !(m_uPlatformFlags & PLATFORM_ACTIVE)) {
    halt();
    return;
  }
  // A manager drives its own time: the platform only follows its point.
  if (!managed && !m_bStationary) {
    const float dt = CFSystem::deltaTSeconds;
    if (m_uSplineFlags & SPLINEPLATFORM_TIMED) {
      const float T = m_fRunTime;
      m_fOvershoot = 0.0f;
      if (forward()) {
        m_fElapsed += dt;
        // Time is held inside the run and the excess kept for a wrap: 10.2 s of a 10 s run becomes
        // 10 with 0.2 over.
        if (m_fElapsed > T) m_fOvershoot = m_fElapsed - T, m_fElapsed = T;
      } else {
        m_fElapsed -= dt;
        if (m_fElapsed < 0.0f) m_fOvershoot = -m_fElapsed, m_fElapsed = 0.0f;
      }
      // Without phases the distance comes straight from the time, so rounding does not build up;
      // with phases it is summed frame by frame. A run that cannot be timed has had its distance
      // set by the test itself.
      if (!degenerateRun())
        m_fDistance = m_fAccelShare == 0.0f && m_fDecelShare == 0.0f ? length() * m_fElapsed / T : UpdateDistance();
    } else if (m_fSpeed != 0.0f) {
      m_fCurrentSpeed = m_fSpeed;
      m_fDistance += forward() ? m_fSpeed * dt : -m_fSpeed * dt;
    }
    // Knots are checked before handleEnd(), which may wrap the distance or flip the direction and
    // so hide a knot just passed.
    PlayKnotSoundAndEffect();
    // The active flag is tested a second time, after handleEnd(), to catch a completion that
    // switched the platform off.
    if ((m_uSplineFlags & SPLINEPLATFORM_HOLDING) || handleEnd() || !(m_uPlatformFlags & PLATFORM_ACTIVE)) {
      halt();
      return;
    }
    MyEvaluate(m_fDistance);
  }
  // A stationary or managed platform gets here too, without an advance of its own, and still
  // closes any gap to its path point.
  turnAndMove();
}

void CPropSplinePlatform::turnAndMove() {
  CFTransform* current = currentTransform;
  if (!current) return;
  CFTransform* next = nextTransform ? nextTransform : current;
  // Frame length in 60ths of a second; a zero or negative value counts as one, which keeps the
  // divisions below valid.
  const float frames = CFSystem::deltaT60ths > 0.0f ? CFSystem::deltaT60ths : 1.0f;
  if (m_uSplineFlags & SPLINEPLATFORM_TURN) {
    float cx, cy, cz, tx, ty, tz;
    bmVanillaQuatToEulerZXY(current->rotation, &cx, &cy, &cz);
    float target[4];
    followedOrientation(target);
    bmVanillaQuatToEulerZXY(target, &tx, &ty, &tz);
    // Holds this frame's turn about each axis. Mode 1 fills all three, mode 0 just y, and any
    // other mode leaves zeros, so the platform keeps its orientation.
    float w[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (m_nOrientMode == 1) {
      w[0] = bmVanillaFindShortestAngleSigned(cx, tx);
      // The shorter way round is taken: from 3.0 to -3.0 radians is about +0.28, not -6.
      w[1] = bmVanillaFindShortestAngleSigned(cy, ty);
      w[2] = bmVanillaFindShortestAngleSigned(cz, tz);
    } else if (m_nOrientMode == 0) {
      w[1] = bmVanillaFindShortestAngleSigned(cy, ty);
    }
    if (body) {
      // Converts the frame's turn to a rate per second: 0.1 radians over 2 sixtieths is 3 radians
      // per second.
      float spin[4] = {w[0] * 60.0f / frames, w[1] * 60.0f / frames, w[2] * 60.0f / frames, 1.0f};
      bcBodySetAngularVelocity(body, spin, BBODYAXES_WORLD);
    }
    // The turn is made within the frame: the node takes it too, as a fixed body's spin moves nothing.
    std::memcpy(m_qTurnFrom, current->rotation, sizeof m_qTurnFrom);
    // Start and end begin equal, so a frame with no turn leaves riders where they are.
    std::memcpy(m_qTurnTo, current->rotation, sizeof m_qTurnTo);
    if (w[0] != 0.0f || w[1] != 0.0f || w[2] != 0.0f) {
      bmVanillaEulerToQuatZXY(next->rotation, cx + w[0], cy + w[1], cz + w[2]);
      next->flags |= FTRANSFORM_CHANGED;
      std::memcpy(m_qTurnTo, next->rotation, sizeof m_qTurnTo);
    }
    // The riders' yaw is measured from the stored orientation, so it has to be taken before the
    // next line overwrites that.
    bmVanillaQuatYRotation(m_qRiderOrientation,
                           bmVanillaFindShortestAngleSigned(yawOf(m_qLastOrientation), yawOf(current->rotation)));
    std::memcpy(m_qLastOrientation, current->rotation, sizeof m_qLastOrientation);
  }
  const CFTransform* path = pathTransform();
  // The velocity is the gap spread over the frame, in units per 60th: 6 units in a frame of 2
  // sixtieths gives 3.
  for (int k = 0; k < 3; ++k) m_vVelocity[k] = (path->position[k] - current->position[k]) / frames;
  m_vVelocity[3] = 1.0f;
  // The flag guards the cast, as motion belongs to CFMovingTransform.
  if (current->flags & FTRANSFORM_MOVING)
    std::memcpy(static_cast<CFMovingTransform*>(current)->motion[0], m_vVelocity, sizeof m_vVelocity);
}

void CPropSplinePlatform::GetVelocity(float* out, CFTransform* rider) {
  std::memcpy(out, m_vVelocity, 4 * sizeof(float));
  out[3] = 1.0f;
  if (!rider || !currentTransform) return;
  // The offset turned as the platform's mesh is: into the platform's frame at the turn's start, out at its end.
  // The spin's cross product is only the tangent, too long for the large turn of a frame at a sharp knot.
  const float r[4] = {rider->position[0] - currentTransform->position[0],
                      rider->position[1] - currentTransform->position[1],
                      rider->position[2] - currentTransform->position[2], 1.0f};
  // For a unit quaternion the conjugate is the inverse, so this undoes the orientation at the
  // start of the turn.
  const float back[4] = {-m_qTurnFrom[0], -m_qTurnFrom[1], -m_qTurnFrom[2], m_qTurnFrom[3]};
  float turned[4];
  bmVanillaQuatRotateVector2(turned, back, r);
  bmVanillaQuatRotateVector(m_qTurnTo, turned);
  const float frames = CFSystem::deltaT60ths > 0.0f ? CFSystem::deltaT60ths : 1.0f;
  // Adds how far the turn carries the rider. An offset of 2 along x under a half turn about y ends
  // at -2, a change of -4, or -2 per 60th over 2 sixtieths. Without a turn the two rotations
  // cancel.
  for (int k = 0; k < 3; ++k) out[k] += (turned[k] - r[k]) / frames;
}

int CPropSplinePlatform::IsPlatformAtEndOfSpline() {
  if (m_uSplineFlags & SPLINEPLATFORM_MANAGER) {
    const CSplineManager* m = m_pSplineManager;
    if (!m || !m->splineTransform) return 0;
    const CSplineManager* followed = m->FollowedSpline();
    // A manager's progress is judged by its own time against the followed spline's length, since
    // the platform's distance does not advance in that mode.
    return followed->forward ? (m->time >= followed->Length() ? 1 : 0) : (m->time <= 0.0f ? 1 : 0);
  }
  if (!m_pSpline || !m_pSplineTransform) return 0;
  return forward() ? (m_fDistance >= length() ? 1 : 0) : (m_fDistance <= 0.0f ? 1 : 0);
}

void CPropSplinePlatform::TelportToSplineKnot(uint32_t knot) {
  // Shares are refused because the teleport sets time in proportion to distance, which matches a
  // run at constant speed but not one with phases.
  if (m_fAccelShare > 0.0f || m_fDecelShare > 0.0f || (m_uSplineFlags & SPLINEPLATFORM_MANAGER) || !m_pSpline ||
      !m_pSplineTransform || knot >= uint32_t(m_pSpline->knotCount))
    return;
  float d = 0.0f;
  // A knot's distance is the sum of the segments before it: with lengths 10, 20 and 30, knot 2
  // lies at 30.
  for (uint32_t k = 0; k < knot && int32_t(k) < m_pSpline->segmentCount; ++k) d += m_pSpline->segments[k].length;
  TelportToDistance(d);
  if (m_bKnotTracking) {
    // Sets the knot by index, since the count made from distances in TelportToDistance() would
    // step past it if a segment of zero length followed.
    m_nNextKnot = int32_t(knot);
    m_nLastKnotPlayed = -1;
  }
}

// The settings come from the data, from the class when ignoreData and useClass are both set, or
// stay as they are. A managed platform refuses the call.
void CPropSplinePlatform::TelportToSpline(CSplineData* data, int ignoreData, int useClass) {
  if ((m_uSplineFlags & SPLINEPLATFORM_MANAGER) || !data || !data->spline) return;
  m_pSpline = data->spline;
  const TECSplinePlatformParameters* s = SplineSettings();
  if (!ignoreData)
    m_nLoopMode = data->loopMode;
  else if (useClass && s)
    m_nLoopMode = s->loopMode;
  // Called after the loop mode is chosen, because aimTransform() passes that mode on to the
  // transform.
  aimTransform(1.0f, 0.0f);
  if (!m_pSplineTransform) return;
  m_uSplineFlags |= SPLINEPLATFORM_FORWARD;
  auto flag = [this](uint32_t bit, bool on) { m_uSplineFlags = on ? m_uSplineFlags | bit : m_uSplineFlags & ~bit; };
  if (!ignoreData) {
    flag(SPLINEPLATFORM_TIMED, data->timedRun != 0);
    m_fRunTime = data->runTime;
    m_fSpeed = data->speed;
    flag(SPLINEPLATFORM_BACKWARDS, data->faceBackwards != 0);
    flag(SPLINEPLATFORM_ENDZONE, data->endZone != 0);
    flag(SPLINEPLATFORM_TURN, data->turnWithPath != 0);
    m_nOrientMode = data->orientMode;
    m_fAccelShare = data->accelShare;
    m_fDecelShare = data->decelShare;
  } else if (useClass && s) {
    flag(SPLINEPLATFORM_TIMED, s->timedRun & 1);
    m_fRunTime = s->runTime;
    m_fSpeed = s->speed;
    flag(SPLINEPLATFORM_BACKWARDS, s->faceBackwards & 1);
    flag(SPLINEPLATFORM_ENDZONE, s->endZone & 1);
    flag(SPLINEPLATFORM_TURN, s->orientToPath & 1);
    m_nOrientMode = s->orientMode;
    m_fAccelShare = s->accelPercent / 100.0f;
    m_fDecelShare = s->decelPercent / 100.0f;
  }
  // An existing transform keeps the flag it was created with, and MyEvaluate() turns it only when
  // the flag is set, so the flag is matched to the new setting before the reset evaluates it.
  if (m_uSplineFlags & SPLINEPLATFORM_TURN)
    m_pSplineTransform->flags |= FTRANSFORM_HAS_ROTATION;
  else
    m_pSplineTransform->flags &= ~FTRANSFORM_HAS_ROTATION;
  ResetSplineData();
  if (data->startKnot != 0 && m_fAccelShare == 0.0f && m_fDecelShare == 0.0f) {
    TelportToSplineKnot(data->startKnot);
  } else {
    m_nLastKnotPlayed = -1;
    m_nNextKnot = 0;
  }
  // Comes last because the phases depend on the time that the reset or the knot teleport has just
  // set.
  CalculateAccelerationTimes();
}

// Writes a fixed layout that UserFunction2() reads by position. The zeros hold places: sixteen
// floats in the loop and one after it make the seventeen read back, so a change here needs the
// same change there.
int CPropSplinePlatform::UserFunction1(void* cursor) {
  CPropPlatform::UserFunction1(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  out->Align();
  // The spline is stored by its name's checksum, with 0 for none, and looked up again in the world
  // on loading.
  out->PutInt(m_pSpline ? m_pSpline->nameCrc : 0u);
  UtilWriteShortVector(out, m_qLastOrientation, true);
  out->Align();
  for (float v : {m_fSpeed, m_fCurrentSpeed, m_fCruiseSpeed, m_fDistance, m_fReserved, 0.0f, m_fElapsed, m_fRunTime,
                  m_fAcceleration, m_fDeceleration, 0.0f, 0.0f, 0.0f, m_fAccelTime, m_fDecelTime, 0.0f})
    out->PutFloat(v);
  out->PutFloat(0.0f);
  out->PutInt(m_uSplineFlags);
  out->PutInt(static_cast<uint32_t>(m_nLoopMode));
  out->PutInt(static_cast<uint32_t>(m_nOrientMode));
  return 0;
}

int CPropSplinePlatform::UserFunction2(void* cursor) {
  CPropPlatform::UserFunction2(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const uint32_t splineCrc = in->GetInt();
  float q[4];
  UtilReadShortVector(in, q, true);
  in->Align();
  float f[17];
  for (float& v : f) v = in->GetFloat();
  const uint32_t flags = in->GetInt();
  const int32_t loopMode = static_cast<int32_t>(in->GetInt());
  const int32_t orientMode = static_cast<int32_t>(in->GetInt());
  // Everything is read into locals first, so a record that fails to read leaves this class's
  // members unchanged.
  if (!in->ok()) return 0;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CFWorldNode* found = w && splineCrc ? w->FindNodeByCrc(splineCrc, nullptr, 0) : nullptr;
  if (!(flags & SPLINEPLATFORM_MANAGER)) m_pSpline = gSplineNodeOf(found);
  std::memcpy(m_qLastOrientation, q, sizeof q);
  // The indexes follow the writing order. f[4], the reserved float, is read to keep the position
  // but not restored, as are the zero places.
  m_fSpeed = f[0], m_fCurrentSpeed = f[1], m_fCruiseSpeed = f[2], m_fDistance = f[3];
  m_fElapsed = f[6], m_fRunTime = f[7], m_fAcceleration = f[8], m_fDeceleration = f[9];
  m_fAccelTime = f[13], m_fDecelTime = f[14];
  m_uSplineFlags = flags;
  m_nLoopMode = loopMode;
  m_nOrientMode = orientMode;
  if ((m_uSplineFlags & SPLINEPLATFORM_MANAGER) || !m_pSpline) return 0;
  // The transform is aimed at the restored spline before the teleport, which evaluates it; the
  // phases follow from the time the teleport sets.
  aimTransform(1.0f, 0.0f);
  TelportToDistance(m_fDistance);
  CalculateAccelerationTimes();
  return 0;
}
