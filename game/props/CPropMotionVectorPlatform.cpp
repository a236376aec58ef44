/*
 * Moves a platform in timed runs, each a share of a fixed translation and rotation measured from
 * the pose the run began at. Reset and ContinueMovement only raise m_bStartRun; the next Update of
 * an active platform records the start pose, picks the direction and begins to count time. While
 * running, ApplyPlatformMotion turns the elapsed share into a velocity or a final pose, and
 * UpdateEndAction then decides whether to stop, pause or go straight on. m_nRunPhase carries that
 * decision to the next frame.
 */
#include "game/props/CPropMotionVectorPlatform.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kDegrees = 0.017453292f;
constexpr float kPi = 3.14159265f;
const float kRest[4] = {0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

CFWorldNode* NodeFactory_CPropMotionVectorPlatform() { return GAME_NEW CPropMotionVectorPlatform(); }

// The cast is valid only for a transform flagged as moving; any other gives null, so users of the
// result must test it.
float* CPropMotionVectorPlatform::motion() const {
  if (!currentTransform || !(currentTransform->flags & FTRANSFORM_MOVING)) return nullptr;
  return static_cast<CFMovingTransform*>(currentTransform)->motion[0];
}

void CPropMotionVectorPlatform::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatform::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    m_pMotionClass = fMotionVectorPlatformSettings(CFWorldNode::entityClass);
    if (currentTransform) {
      // The start pose has to be taken in the first pass because the Reset at the last pass writes
      // it back to the node.
      std::memcpy(m_qStartOrientation, currentTransform->rotation, sizeof m_qStartOrientation);
      std::memcpy(m_vStartPosition, currentTransform->position, sizeof m_vStartPosition);
    }
    return;
  }
  if (pass == fLastFixupPassNumber) Reset();
}

void CPropMotionVectorPlatform::Reset() {
  CPropPlatform::Reset();
  if (CFTransform* t = currentTransform) {
    std::memcpy(t->rotation, m_qStartOrientation, sizeof t->rotation);
    std::memcpy(t->position, m_vStartPosition, sizeof t->position);
    t->flags |= FTRANSFORM_CHANGED;
    // Both transforms get the start pose; otherwise the next one would still hold the old place.
    // The body is then moved to match.
    if (nextTransform && nextTransform != t) {
      std::memcpy(nextTransform->rotation, m_qStartOrientation, sizeof nextTransform->rotation);
      std::memcpy(nextTransform->position, m_vStartPosition, sizeof nextTransform->position);
      nextTransform->flags |= FTRANSFORM_CHANGED;
    }
    if (body) UpdatePositionInSimulation(1, 1, -1.0f);
  }
  m_nRunCount = 0;
  m_bAtEndOfRun = 0;
  m_bStartRun = 1;
}

void CPropMotionVectorPlatform::runHalt() {
  halt();
  stopSounds();
}

// Clearing m_bAtEndOfRun lets Update past its early return. The new run starts from wherever the
// platform stands, and in run modes 1 and 2 it goes the other way.
void CPropMotionVectorPlatform::ContinueMovement() {
  m_nRunCount = 0;
  m_bAtEndOfRun = 0;
  m_bStartRun = 1;
  m_nRunPhase = MVPLATFORM_RUNNING;
  m_bMoveSoundRequest = m_bStartSoundRequest = m_bStopSoundArmed = 1;
}

void CPropMotionVectorPlatform::Update() {
  CPropPlatform::Update();
  const TECMotionVectorPlatformParameters* s = m_pMotionClass;
  if (!s || !(m_uPlatformFlags & PLATFORM_ACTIVE) || m_bAtEndOfRun) return;
  if (m_bStartRun) {
    m_bStartRun = 0;
    // Time left over from the last run counts towards this one: a 2 second run that ended at 2.01
    // starts the next at 0.01, so repeated runs keep their timing at any frame rate.
    m_fRunElapsed = m_fCarryTime;
    m_fPauseTimer = 0.0f;
    m_nRunPhase = MVPLATFORM_RUNNING;
    if (currentTransform) {
      std::memcpy(m_vRunStartPosition, currentTransform->position, sizeof m_vRunStartPosition);
      std::memcpy(m_qRunStartOrientation, currentTransform->rotation, sizeof m_qRunStartOrientation);
    }
    // The first run goes forward. After that modes 1 and 2 turn round at each start, and other
    // modes go forward again from the place they reached.
    if (m_nDirection == MVPLATFORM_NO_DIRECTION)
      m_nDirection = MVPLATFORM_FORWARD;
    else if (s->runMode == 1 || s->runMode == 2)
      m_nDirection = m_nDirection == MVPLATFORM_FORWARD ? MVPLATFORM_BACKWARD : MVPLATFORM_FORWARD;
    else
      m_nDirection = MVPLATFORM_FORWARD;
  }
  switch (m_nRunPhase) {
    case MVPLATFORM_RUNNING: {
      // A run of no length ends at once on its target.
      const float duration = s->runDuration;
      m_fRunElapsed += CFSystem::deltaTSeconds;
      // A duration of zero or less is caught here, before the division in the other branch.
      if (duration <= 0.0f || m_fRunElapsed >= duration) {
        m_fCarryTime = duration > 0.0f ? m_fRunElapsed - duration : 0.0f;
        m_fRunElapsed = duration > 0.0f ? duration : 0.0f;
        // The share is passed as exactly 1, so the platform lands on its target however far the
        // frame overshot.
        ApplyPlatformMotion(1.0f);
        UpdateEndAction();
      } else {
        ApplyPlatformMotion(m_fRunElapsed / duration);
      }
      break;
    }
    case MVPLATFORM_PAUSING:
      runHalt();
      m_fPauseTimer -= CFSystem::deltaTSeconds;
      if (m_fPauseTimer <= 0.0f) {
        // Counting starts afresh, so that mode 2 again makes two runs before its next pause.
        m_nRunCount = 0;
        m_fPauseTimer = 0.0f;
        m_bStartRun = 1;
        m_nRunPhase = MVPLATFORM_RUNNING;
        m_bMoveSoundRequest = m_bStartSoundRequest = m_bStopSoundArmed = 1;
      }
      break;
    case MVPLATFORM_STOPPING:
      runHalt();
      m_nRunCount = 0;
      // This closes Update's early return until Reset or ContinueMovement clears it.
      m_bAtEndOfRun = 1;
      break;
    default:
      break;
  }
}

void CPropMotionVectorPlatform::UpdateEndAction() {
  const TECMotionVectorPlatformParameters* s = m_pMotionClass;
  ++m_nRunCount;
  // Modes 0 and 1 may stop or pause after each run, mode 2 only after going out and back: its
  // first run counts 1 and goes on, its second counts 2 and is due. In other modes neither setting
  // has an effect.
  const bool due = s && (s->runMode == 0 || s->runMode == 1 || (s->runMode == 2 && m_nRunCount > 1));
  // Stopping is tested first, so it wins when a pause is set as well.
  if (due && s->stopAtEndOfRun) {
    m_nRunPhase = MVPLATFORM_STOPPING;
    return;
  }
  if (due && s->pauseBetweenRuns > 0.0f) {
    m_fPauseTimer = s->pauseBetweenRuns;
    m_nRunPhase = MVPLATFORM_PAUSING;
    // Leftover time is dropped, since the pause separates the two runs.
    m_fCarryTime = 0.0f;
    return;
  }
  m_bStartRun = 1;
}

void CPropMotionVectorPlatform::ApplyPlatformMotion(float t) {
  const TECMotionVectorPlatformParameters* s = m_pMotionClass;
  if (!s || !currentTransform) return;
  const bool end = t >= 1.0f;
  // The sine slows both ends and leaves the middle in place: 0.25 becomes about 0.146, 0.5 stays
  // 0.5 and 0.75 becomes about 0.854.
  if (s->easeInOut) t = 0.5f + 0.5f * std::sin(kPi * (t - 0.5f));
  if (end) t = 1.0f;  // the eased curve's end as well, whatever the sine's rounding
  const float sign = m_nDirection == MVPLATFORM_FORWARD ? 1.0f : -1.0f;
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  float* m = motion();
  if (s->translate) {
    float v[4] = {sign * s->motionVector[0], sign * s->motionVector[1], sign * s->motionVector[2], 1.0f};
    // The motion vector is given relative to the platform's start orientation, so it is turned by
    // that and not by the orientation of the current run.
    bmVanillaQuatRotateVector(m_qStartOrientation, v);
    float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The position comes from the run's start and the share, so errors of single frames do not
    // build up.
    for (int k = 0; k < 3; ++k) p[k] = m_vRunStartPosition[k] + t * v[k];
    // The end is set as a position with the motion at rest; a velocity would carry the platform
    // past it.
    if (t == 1.0f) {
      std::memcpy(next->position, p, sizeof p);
      next->flags |= FTRANSFORM_CHANGED;
      if (m) std::memcpy(m, kRest, sizeof kRest);
    } else if (m) {
      // The velocity is the gap to this frame's point per 60th: 3 units with a delta of 2 give
      // 1.5. A delta of 0 counts as 1 to avoid dividing by zero.
      const float frames = CFSystem::deltaT60ths > 0.0f ? CFSystem::deltaT60ths : 1.0f;
      for (int k = 0; k < 3; ++k) m[k] = (p[k] - currentTransform->position[k]) / frames;
      m[3] = 1.0f;
    }
  } else if (m) {
    std::memcpy(m, kRest, sizeof kRest);
  }
  std::memcpy(m_vVelocity, m ? m : kRest, sizeof m_vVelocity);
  m_vVelocity[3] = 1.0f;
  float spin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!s->rotate) {
    // A platform that does not rotate has any spin its body picked up cleared each time.
    if (body) bcBodySetAngularVelocity(body, spin, BBODYAXES_WORLD);
    return;
  }
  float e[4], q[4];
  bmVanillaEulerToQuatXYZ(e, t * sign * s->rotation[0] * kDegrees, t * sign * s->rotation[1] * kDegrees,
                          t * sign * s->rotation[2] * kDegrees);
  bmVanillaQuatMultiply(q, e, m_qRunStartOrientation);
  const bool fixed = !body || !(body->flags & BBODYFLAG_DYNAMIC);
  if (t == 1.0f) {
    if (body) {
      bcBodySetOrientation(body, q, BBODYPOS_ORIGIN);
      bcBodySetAngularVelocity(body, spin, BBODYAXES_WORLD);
    }
  } else if (body) {
    const float* c = currentTransform->rotation;
    const float conj[4] = {-c[0], -c[1], -c[2], c[3]};
    float d[4];
    bmVanillaQuatMultiply(d, conj, q);
    bmVanillaQuatToEulerXYZ(d, &spin[0], &spin[1], &spin[2]);
    const float frames = CFSystem::deltaT60ths > 0.0f ? CFSystem::deltaT60ths : 1.0f;
    for (int k = 0; k < 3; ++k) spin[k] = spin[k] / frames * 60.0f;
    bcBodySetAngularVelocity(body, spin, BBODYAXES_WORLD);
  }
  // A fixed body goes where its node is put: the node takes this frame's orientation on the run itself.
  if (fixed) {
    std::memcpy(next->rotation, q, sizeof q);
    next->flags |= FTRANSFORM_CHANGED;
  }
}

int CPropMotionVectorPlatform::UserFunction1(void* cursor) {
  CPropPlatform::UserFunction1(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  // The order and types written here are the format UserFunction2 reads, so the two must change
  // together.
  out->Align();
  out->PutFloat(m_fRunElapsed);
  out->PutFloat(m_fPauseTimer);
  out->PutInt(static_cast<uint32_t>(m_nRunCount));
  out->PutInt(static_cast<uint32_t>(m_bAtEndOfRun));
  out->PutInt(static_cast<uint32_t>(m_bStartRun));
  out->PutInt(static_cast<uint32_t>(m_nRunPhase));
  out->PutInt(static_cast<uint32_t>(m_nDirection));
  UtilWriteShortVector(out, m_vRunStartPosition, false);
  UtilWriteShortVector(out, m_qRunStartOrientation, true);
  return 0;
}

int CPropMotionVectorPlatform::UserFunction2(void* cursor) {
  CPropPlatform::UserFunction2(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const float elapsed = in->GetFloat();
  const float pause = in->GetFloat();
  const int32_t count = static_cast<int32_t>(in->GetInt());
  const int32_t atEnd = static_cast<int32_t>(in->GetInt());
  const int32_t startRun = static_cast<int32_t>(in->GetInt());
  const int32_t phase = static_cast<int32_t>(in->GetInt());
  const int32_t direction = static_cast<int32_t>(in->GetInt());
  float at[4], q[4];
  UtilReadShortVector(in, at, false);
  UtilReadShortVector(in, q, true);
  // The values sit in locals until the whole record has read well, so a failed read leaves this
  // class's run state untouched, though the platform's part has already been loaded.
  if (!in->ok()) return 0;
  m_fRunElapsed = elapsed;
  m_fPauseTimer = pause;
  m_nRunCount = count;
  m_bAtEndOfRun = atEnd;
  m_bStartRun = startRun;
  m_nRunPhase = phase;
  m_nDirection = direction;
  std::memcpy(m_vRunStartPosition, at, sizeof at);
  std::memcpy(m_qRunStartOrientation, q, sizeof q);
  return 0;
}
