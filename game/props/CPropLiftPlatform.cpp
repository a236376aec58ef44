/*
 * Carries a platform along the segments of a spline and back, heading straight for one knot at a
 * time. Reset puts the state machine at LIFT_INITIALISE; Update then places the lift at its start,
 * waits for PLATFORM_ACTIVE and alternates between MovingUpdate, which sets the motion, and
 * FinishSegmentUpdate, which picks the next target. The select methods keep m_nSegmentCursor,
 * m_pSegment and m_vTarget in step. The cursor's meaning depends on the direction: one past the
 * current segment going forward, the segment itself going backward.
 */
#include "game/props/CPropLiftPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/props/PropSplines.h"
#include "kernel/debug.h"
#include "world/fSaveStream.h"

namespace {
const float kRest[4] = {0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

CFWorldNode* NodeFactory_CPropLiftPlatform() { return GAME_NEW CPropLiftPlatform(); }

void CPropLiftPlatform::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatform::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    const TECLiftPlatformParameters* s = fLiftPlatformSettings(CFWorldNode::entityClass);
    if (!s) return;
    m_fSpeed = s->speed;
    m_fPauseTime = s->pauseTime;
    m_nCompleteAt = s->completeAt;
    m_fStep = 0.0f;
    m_pPathSpline = gSplineNodeOf(s->pathSpline.node);
    m_nSegmentCount = m_pPathSpline ? m_pPathSpline->segmentCount : 0;
    return;
  }
  if (pass == fLastFixupPassNumber) Reset();
}

void CPropLiftPlatform::Reset() {
  CPropPlatform::Reset();
  m_fStep = 0.0f;
  m_nSegmentCursor = 0;
  m_nLiftState = LIFT_INITIALISE;
}

const float* CPropLiftPlatform::position() const {
  // Where the node stands once this frame's placing is done: after a jump to a segment's start that is the
  // pending position, not the one it jumped from.
  const CFTransform* t = nextTransform ? nextTransform : currentTransform;
  return t ? t->position : nullptr;
}

float* CPropLiftPlatform::motion() const {
  // The flag tells that the transform is a CFMovingTransform; without it the cast below would be
  // wrong, and callers get null for no motion.
  if (!currentTransform || !(currentTransform->flags & FTRANSFORM_MOVING)) return nullptr;
  return static_cast<CFMovingTransform*>(currentTransform)->motion[0];
}

void CPropLiftPlatform::setMotion(const float* v) {
  const float w[4] = {v[0], v[1], v[2], 1.0f};
  std::memcpy(m_vVelocity, w, sizeof w);
  if (float* m = motion()) std::memcpy(m, w, sizeof w);
}

void CPropLiftPlatform::setPendingPosition(const float* at) {
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  if (!next) return;
  std::memcpy(next->position, at, 3 * sizeof(float));
  next->position[3] = 1.0f;
  next->flags |= FTRANSFORM_CHANGED;
}

void CPropLiftPlatform::liftHalt() {
  halt();
  stopSounds();
}

void CPropLiftPlatform::selectForward() {
  if (!m_pPathSpline || m_nSegmentCount <= 0) return;
  // The cursor is clamped to a real segment and left one past it: with 3 segments, cursor 0
  // selects segment 0 and becomes 1, while cursor 3 selects segment 2 again.
  const int32_t i = std::max(std::min(m_nSegmentCursor, m_nSegmentCount - 1), 0);
  m_nSegmentCursor = i + 1;
  m_pSegment = &m_pPathSpline->segments[i];
  if (m_pSegment->endKnot) m_pPathSpline->GetTransformedExitKnot(unsigned(i), m_vTarget);
}

void CPropLiftPlatform::selectBackward() {
  if (!m_pPathSpline || m_nSegmentCount <= 0) return;
  // After a forward run over 3 segments the cursor is 3, so the way back begins with segment 2 and
  // its start knot.
  m_nSegmentCursor = std::max(m_nSegmentCursor - 1, 0);
  m_pSegment = &m_pPathSpline->segments[m_nSegmentCursor];
  if (m_pSegment->startKnot) m_pPathSpline->GetTransformedEntryKnot(unsigned(m_nSegmentCursor), m_vTarget);
}

void CPropLiftPlatform::Update() {
  CPropPlatform::Update();
  if (!m_pPathSpline) return;
  // Placing happens even while the platform is inactive, so it waits at its start. LIFT_START is
  // handled before the switch so that an activated lift moves in the same frame.
  if (m_nLiftState == LIFT_INITIALISE) InitialiseUpdate();
  if (!(m_uPlatformFlags & PLATFORM_ACTIVE)) return;
  if (m_nLiftState == LIFT_START) StartUpdate();
  switch (m_nLiftState) {
    case LIFT_MOVING:
      MovingUpdate();
      break;
    case LIFT_SEGMENT_FINISHED:
      FinishSegmentUpdate();
      break;
    case LIFT_PAUSED:
      pauseStep();
      break;
    default:
      break;
  }
}

void CPropLiftPlatform::InitialiseUpdate() {
  liftHalt();
  selectForward();
  if (m_pSegment && m_pSegment->startKnot && m_pSegment->endKnot) {
    float at[4];
    // selectForward has already moved the cursor on, hence the - 1.
    m_pPathSpline->GetTransformedEntryKnot(unsigned(m_nSegmentCursor - 1), at);
    setPendingPosition(at);
  }
  m_nLiftState = LIFT_START;
}

void CPropLiftPlatform::StartUpdate() {
  m_bMoveSoundRequest = m_bStartSoundRequest = m_bStopSoundArmed = 1;
  m_nLiftState = LIFT_MOVING;
  m_nDirection = LIFT_FORWARD;
}

void CPropLiftPlatform::MovingUpdate() {
  const float* at = position();
  if (!at) return;
  m_fStep = m_fSpeed * CFSystem::deltaTSeconds;
  float d[3] = {m_vTarget[0] - at[0], m_vTarget[1] - at[1], m_vTarget[2] - at[2]};
  const float distanceSq = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  // Within one step the whole remaining offset becomes this frame's travel, so the lift does not
  // overshoot the knot. A distance of 0 also ends here, which keeps the division below away from
  // zero.
  if (distanceSq <= m_fStep * m_fStep) {
    m_nLiftState = LIFT_SEGMENT_FINISHED;
  } else {
    const float scale = m_fStep / std::sqrt(distanceSq);
    for (float& k : d) k *= scale;
  }
  // The motion is per 60th of a second. With speed 120 over 1/30 s the step is 4; at a distance of
  // 10, d is scaled by 0.4, and each of the 2 sixtieths carries 2 units. A delta of 0 counts as
  // one sixtieth to avoid dividing by zero.
  const float frames = CFSystem::deltaT60ths > 0.0f ? CFSystem::deltaT60ths : 1.0f;
  const float v[3] = {d[0] / frames, d[1] / frames, d[2] / frames};
  setMotion(v);
}

void CPropLiftPlatform::FinishSegmentUpdate() {
  m_nLiftState = LIFT_MOVING;
  m_fStep = 0.0f;
  // The arrival's motion would carry the lift past its knot for this frame; m_vVelocity keeps it for a fall.
  if (float* m = motion()) std::memcpy(m, kRest, sizeof kRest);
  // m_nCompleteAt picks where finishRun is called: 0 at the far end, 1 back at the start, 2 at
  // every knot reached. At either end a nonzero m_nCompletionKind then returns without turning
  // round, while 0 sends the lift the other way.
  const bool endRun = m_nCompleteAt == 2;
  if (m_nDirection == LIFT_FORWARD) {
    if (m_nSegmentCursor < m_nSegmentCount) {
      selectForward();
      // The next target is chosen before the run is finished, since pauseStep goes back to
      // LIFT_MOVING without selecting one.
      if (endRun) finishRun();
      return;
    }
    if (m_nCompleteAt == 0 || m_nCompleteAt == 2) {
      finishRun();
      if (m_nCompletionKind != 0) return;
    }
    m_nDirection = LIFT_BACKWARD;
    selectBackward();
    return;
  }
  if (m_nSegmentCursor != 0) {
    selectBackward();
    if (endRun) finishRun();
    return;
  }
  if (m_nCompleteAt == 1 || m_nCompleteAt == 2) {
    finishRun();
    if (m_nCompletionKind != 0) return;
  }
  m_nDirection = LIFT_FORWARD;
  selectForward();
}

void CPropLiftPlatform::pauseStep() {
  // The two are equal only until time is first taken off, so the lift is halted at the start of
  // the pause and not on each step.
  if (m_fPauseTimer == m_fPauseTime) liftHalt();
  m_fPauseTimer -= CFSystem::deltaTSeconds;
  if (m_fPauseTimer > 0.0f) return;
  m_fPauseTimer = 0.0f;
  m_bMoveSoundRequest = m_bStartSoundRequest = m_bStopSoundArmed = 1;
  m_nLiftState = LIFT_MOVING;
}

void CPropLiftPlatform::GetVelocity(float* out, CFTransform*) {
  const float* m = motion();
  std::memcpy(out, m ? m : kRest, 4 * sizeof(float));
  out[3] = 1.0f;
}

int CPropLiftPlatform::UserFunction1(void* cursor) {
  CPropPlatform::UserFunction1(cursor);
  SaveGraphicStatus(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  out->Align();
  out->PutInt(static_cast<uint32_t>(m_nSegmentCursor));
  out->PutFloat(m_fSpeed);
  out->PutFloat(m_fStep);
  out->PutFloat(m_fPauseTimer);
  for (uint32_t r : m_auReserved) out->PutInt(r);
  out->PutInt(static_cast<uint32_t>(m_nLiftState));
  out->PutInt(static_cast<uint32_t>(m_nDirection));
  const float* at = position();
  UtilWriteShortVector(out, at ? at : kRest, false);
  return 0;
}

int CPropLiftPlatform::UserFunction2(void* cursor) {
  liftHalt();
  CPropPlatform::UserFunction2(cursor);
  LoadGraphicStatus(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const int32_t segmentCursor = static_cast<int32_t>(in->GetInt());
  const float speed = in->GetFloat();
  const float step = in->GetFloat();
  const float pauseTimer = in->GetFloat();
  uint32_t reserved[3];
  for (uint32_t& r : reserved) r = in->GetInt();
  const int32_t state = static_cast<int32_t>(in->GetInt());
  const int32_t direction = static_cast<int32_t>(in->GetInt());
  float at[4];
  UtilReadShortVector(in, at, false);
  if (!in->ok()) return 0;
  const bool travelling = state > LIFT_INITIALISE && state < LIFT_CONSTRUCTED;
  // The backward branch below uses the cursor as an index with no upper clamp, so 3 in a path of 3
  // segments must be refused here; selectForward clamps its own.
  if (travelling && direction == LIFT_BACKWARD && segmentCursor >= m_nSegmentCount) {
    bkPrintf("CPropLiftPlatform: ERROR - node 0x%08X: segment %d of a path of %d segments; the lift resets\n",
             nameCrc, int(segmentCursor), int(m_nSegmentCount));
    Reset();
    return 0;
  }
  m_nSegmentCursor = segmentCursor;
  m_fSpeed = speed;
  m_fStep = step;
  m_fPauseTimer = pauseTimer;
  std::memcpy(m_auReserved, reserved, sizeof reserved);
  m_nLiftState = state;
  m_nDirection = direction;
  // The record holds neither the segment pointer nor the target, so both are rebuilt from the
  // cursor.
  if (travelling) {
    if (direction == LIFT_BACKWARD) {
      m_nSegmentCursor = std::max(m_nSegmentCursor, 0);
      if (m_pPathSpline && m_nSegmentCount > 0) {
        m_pSegment = &m_pPathSpline->segments[m_nSegmentCursor];
        if (m_pSegment->startKnot) m_pPathSpline->GetTransformedEntryKnot(unsigned(m_nSegmentCursor), m_vTarget);
      }
    } else {
      // selectForward adds one again: a saved 2 becomes 1, selects segment 1 and ends as 2.
      if (m_nSegmentCursor > 0) --m_nSegmentCursor;
      selectForward();
    }
  }
  setPendingPosition(at);
  return 0;
}
