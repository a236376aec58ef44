/*
 * Slows a lift as it nears its target by scaling the velocity the lift already has. Each moving
 * frame runs the lift's own step first, then works out a factor from the squared distance left.
 * Starting and finishing a segment both clear the factor, so the next one begins at the lift's own
 * speed.
 */
#include "game/props/CPropSlowdownLiftPlatform.h"

#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECLiftPlatformClasses.h"

CFWorldNode* NodeFactory_CPropSlowdownLiftPlatform() { return GAME_NEW CPropSlowdownLiftPlatform(); }

void CPropSlowdownLiftPlatform::PostLoadFixup(CFMode_World* w, int pass) {
  CPropLiftPlatform::PostLoadFixup(w, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECSlowdownLiftPlatformParameters* s = fSlowdownLiftPlatformSettings(CFWorldNode::entityClass);
  if (!s) return;
  m_fSlowdownDistance = s->slowdownDistance;
  m_fSlowdownAmount = s->slowdownAmount;
  m_fSlowdownDistanceSq = s->slowdownDistance * s->slowdownDistance;
}

void CPropSlowdownLiftPlatform::StartUpdate() {
  CPropLiftPlatform::StartUpdate();
  m_fSpeedFactor = 0.0f;
  m_bSlowing = 0;
}

void CPropSlowdownLiftPlatform::MovingUpdate() {
  CPropLiftPlatform::MovingUpdate();
  const float* at = position();
  if (!at) return;
  const float d[3] = {m_vTarget[0] - at[0], m_vTarget[1] - at[1], m_vTarget[2] - at[2]};
  const float distanceSq = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (m_bSlowing) {
    // A slowdown begun on the knot itself has no distance left to share out.
    const float share = m_fStartDistanceSq > 0.0f ? distanceSq / m_fStartDistanceSq : 0.0f;
    // With a start distance of 10 and an amount of 0.8, at distance 5 the share is 25/100 = 0.25
    // and the factor 1 - 0.8 * 0.75 = 0.4.
    m_fSpeedFactor = 1.0f - m_fSlowdownAmount * (1.0f - share - m_fSlowdownOffset);
  } else if (distanceSq < m_fSlowdownDistanceSq) {
    // The frame that comes within range only records where the slowdown begins; scaling starts
    // with the next one.
    m_fStartDistanceSq = distanceSq;
    m_fSlowdownOffset = 0.0f;
    m_bSlowing = 1;
  }
  if (!(m_fSpeedFactor > 0.0f)) return;
  // The scaled velocity goes into a copy, so m_vVelocity keeps its full value and the factors do
  // not compound from frame to frame.
  float v[3] = {m_vVelocity[0] * m_fSpeedFactor, m_vVelocity[1] * m_fSpeedFactor, m_vVelocity[2] * m_fSpeedFactor};
  setMotion(v);
}

void CPropSlowdownLiftPlatform::FinishSegmentUpdate() {
  CPropLiftPlatform::FinishSegmentUpdate();
  m_bSlowing = 0;
  m_fSpeedFactor = 0.0f;
}
